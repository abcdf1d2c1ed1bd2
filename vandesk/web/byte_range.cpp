// Header lines are matched by name without regard to case, as HTTP names are.
#include "vandesk/web/byte_range.h"

#include <cctype>
#include <charconv>

namespace {

bool IsRangeLine(const std::string& bytes, std::size_t start, std::size_t end) {
  constexpr const char* NAME = "range:";
  if (end - start < 6) return false;
  for (std::size_t each = 0; each < 6; ++each) {
    if (std::tolower(static_cast<unsigned char>(bytes[start + each])) != NAME[each]) return false;
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A run of decimal digits as a number; false for anything else, or one too large.
bool ReadNumber(const std::string& text, std::size_t& number) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, fault] = std::from_chars(text.data(), end, number);
  return fault == std::errc{} && stop == end;
}

}  // namespace

std::string TakeRangeHeader(std::string& bytes) {
  if (bytes.find("\r\n\r\n") == std::string::npos) return "";
  std::string value;
  int found = 0;
  // The request line is no header; each header line starts after a line break, and the
  // blank line ends them.
  std::size_t line = bytes.find("\r\n") + 2;
  for (;;) {
    const std::size_t next = bytes.find("\r\n", line);
    if (next == std::string::npos || next == line) break;
    if (IsRangeLine(bytes, line, next)) {
      value = Trimmed(bytes.substr(line + 6, next - line - 6));
      found += 1;
      bytes.erase(line, next + 2 - line);
      continue;
    }
    line = next + 2;
  }
  return found == 1 ? value : "";
}

RangeAnswer ReadByteRange(const std::string& value, std::size_t size, std::size_t& first,
                          std::size_t& length) {
  constexpr const char* UNIT = "bytes=";
  if (value.rfind(UNIT, 0) != 0) return RANGE_WHOLE;
  const std::string spec = Trimmed(value.substr(6));
  const std::size_t dash = spec.find('-');
  if (dash == std::string::npos || spec.find(',') != std::string::npos) return RANGE_WHOLE;
  const std::string from = spec.substr(0, dash);
  const std::string to = spec.substr(dash + 1);
  std::size_t start = 0;
  std::size_t last = 0;
  if (from.empty()) {
    // The last `to` bytes.
    if (!ReadNumber(to, last)) return RANGE_WHOLE;
    if (last == 0 || size == 0) return RANGE_UNSATISFIABLE;
    length = last < size ? last : size;
    first = size - length;
    return RANGE_PART;
  }
  if (!ReadNumber(from, start)) return RANGE_WHOLE;
  if (to.empty()) {
    last = size == 0 ? 0 : size - 1;
  } else if (!ReadNumber(to, last) || last < start) {
    return RANGE_WHOLE;
  }
  if (start >= size) return RANGE_UNSATISFIABLE;
  if (last >= size) last = size - 1;
  first = start;
  length = last - start + 1;
  return RANGE_PART;
}
