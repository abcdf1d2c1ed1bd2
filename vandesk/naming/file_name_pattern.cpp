// Checking and expanding a file-name pattern.
#include "vandesk/naming/file_name_pattern.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

enum class Placeholder { kSerial, kStart, kDownloaded, kFirst, kLast, kSamples };

struct PlaceholderName {
  const char* word;
  Placeholder placeholder;
};

constexpr PlaceholderName PLACEHOLDERS[] = {
    {"serial", Placeholder::kSerial},
    {"start", Placeholder::kStart},
    {"downloaded", Placeholder::kDownloaded},
    {"first", Placeholder::kFirst},
    {"last", Placeholder::kLast},
    {"samples", Placeholder::kSamples},
};

bool FindPlaceholder(std::string_view word, Placeholder& placeholder) {
  for (const PlaceholderName& known : PLACEHOLDERS) {
    if (word == known.word) {
      placeholder = known.placeholder;
      return true;
    }
  }
  return false;
}

int16_t Refuse(NameMessage& message, int16_t result, const char* text, std::string_view detail) {
  std::snprintf(message.text, sizeof message.text, "%s%.*s", text, static_cast<int>(detail.size()),
                detail.data());
  return result;
}

// The parts of the pattern's own text between slashes: none may leave the archive.
int16_t CheckParts(const char* pattern, NameMessage& message) {
  if (pattern[0] == '/')
    return Refuse(message, NAME_BAD_PATTERN, "name pattern is absolute: ", pattern);
  std::string_view rest(pattern);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty())
      return Refuse(message, NAME_BAD_PATTERN, "name pattern has an empty part: ", pattern);
    if (part == "." || part == "..") {
      return Refuse(message, NAME_BAD_PATTERN,
                    "name pattern leaves its folder with . or ..: ", pattern);
    }
    if (slash == std::string_view::npos) return NAME_OK;
    rest.remove_prefix(slash + 1);
  }
}

// The bytes a value or literal may keep in a file name.
bool SafeInName(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '+';
}

// Appends to a bounded name; `keepSlash` for the pattern's own separators.
struct NameWriter {
  char* out;
  std::size_t size;
  std::size_t length = 0;
  std::size_t partLength = 0;
  bool overflow = false;

  void Put(char c) {
    if (length + 1 >= size || length >= static_cast<std::size_t>(NAME_TEXT_MAX)) {
      overflow = true;
      return;
    }
    if (c == '/') {
      partLength = 0;
    } else {
      if (partLength == 0 && c == '.') c = '_';
      if (++partLength > static_cast<std::size_t>(NAME_PART_MAX)) overflow = true;
    }
    out[length++] = c;
  }

  // Unsafe bytes become '_', one for each character of a multi-byte UTF-8 sequence.
  void PutText(std::string_view text, bool keepSlash) {
    for (const char raw : text) {
      const auto c = static_cast<unsigned char>(raw);
      if (c >= 0x80 && c < 0xC0) continue;
      Put((SafeInName(c) || (keepSlash && c == '/')) ? raw : '_');
    }
  }
};

void FormatTime(const NameTime& time, char* text, std::size_t size) {
  if (time.known == 0) {
    std::snprintf(text, size, "na");
    return;
  }
  std::snprintf(text, size, "%04d%02d%02dT%02d%02d%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
}

void FormatValue(Placeholder placeholder, const NameFields& fields, char* text, std::size_t size) {
  switch (placeholder) {
    case Placeholder::kSerial:
      std::snprintf(text, size, "%.16s", fields.serial);
      return;
    case Placeholder::kStart:
      return FormatTime(fields.start, text, size);
    case Placeholder::kDownloaded:
      return FormatTime(fields.downloaded, text, size);
    case Placeholder::kFirst:
      return FormatTime(fields.first, text, size);
    case Placeholder::kLast:
      return FormatTime(fields.last, text, size);
    case Placeholder::kSamples:
      std::snprintf(text, size, "%ld", static_cast<long>(fields.samples));
      return;
  }
}

// Walks the pattern: literal runs and placeholders, each handed to `take`; the first fault
// ends the walk with its result.
template <typename Take>
int16_t WalkPattern(const char* pattern, NameMessage& message, Take take) {
  std::string_view rest(pattern);
  while (!rest.empty()) {
    const std::size_t brace = rest.find_first_of("{}");
    take(rest.substr(0, brace), nullptr);
    if (brace == std::string_view::npos) break;
    if (rest[brace] == '}')
      return Refuse(message, NAME_BAD_PATTERN, "name pattern has a '}' without '{': ", pattern);
    const std::size_t close = rest.find_first_of("{}", brace + 1);
    if (close == std::string_view::npos || rest[close] == '{') {
      return Refuse(message, NAME_BAD_PATTERN, "name pattern has a '{' without '}': ", pattern);
    }
    const std::string_view word = rest.substr(brace + 1, close - brace - 1);
    Placeholder placeholder{};
    if (!FindPlaceholder(word, placeholder)) {
      std::snprintf(message.text, sizeof message.text,
                    "name pattern has an unknown placeholder {%.*s} (known: {serial} {start} "
                    "{downloaded} {first} {last} {samples})",
                    static_cast<int>(word.size() > 40 ? 40 : word.size()), word.data());
      return NAME_BAD_PATTERN;
    }
    take(std::string_view(), &placeholder);
    rest.remove_prefix(close + 1);
  }
  return NAME_OK;
}

}  // namespace

int16_t CheckNamePattern(const char* pattern, NameMessage& message) {
  if (pattern[0] == '\0') return Refuse(message, NAME_BAD_PATTERN, "name pattern is empty", "");
  const int16_t parts = CheckParts(pattern, message);
  if (parts != NAME_OK) return parts;
  return WalkPattern(pattern, message, [](std::string_view, const Placeholder*) {});
}

int16_t ExpandNamePattern(const char* pattern, const NameFields& fields, char* name,
                          std::size_t size, NameMessage& message) {
  if (size == 0) return Refuse(message, NAME_TOO_LONG, "no room for a name", "");
  name[0] = '\0';
  const int16_t checked = CheckNamePattern(pattern, message);
  if (checked != NAME_OK) return checked;
  NameWriter writer{name, size};
  WalkPattern(pattern, message, [&](std::string_view literal, const Placeholder* placeholder) {
    if (placeholder == nullptr) return writer.PutText(literal, true);
    char value[64];
    FormatValue(*placeholder, fields, value, sizeof value);
    writer.PutText(value, false);
  });
  if (writer.overflow) {
    name[0] = '\0';
    std::snprintf(message.text, sizeof message.text,
                  "name from the pattern is too long (at most %d bytes, %d between slashes): %s",
                  NAME_TEXT_MAX, NAME_PART_MAX, pattern);
    return NAME_TOO_LONG;
  }
  name[writer.length] = '\0';
  return NAME_OK;
}
