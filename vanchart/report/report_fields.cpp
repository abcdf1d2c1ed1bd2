// Field parsers for the report reader; strict, because the report is machine-written.
#include "vanchart/report/report_fields.h"

#include <cstdint>

namespace {

// A plain comparison does not depend on the locale, and a negative char is simply no digit.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsUpperHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// Exactly `width` decimal digits starting at `at`.
bool FixedDigits(std::string_view text, std::size_t at, std::size_t width, int& value) {
  // Tested before any character is read. After this point `value` is overwritten even when a later
  // character fails.
  if (at + width > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "MM/DD/YYYY  HH:MM" at the start of text; the rest is the caller's.
bool ParseDatePrefix(std::string_view text, LocalMinute& when) {
  // Ten characters of date, two blanks and five of time make 17, so the fixed positions used below
  // all exist.
  if (text.size() < 17) return false;
  if (text[2] != '/' || text[5] != '/' || text.substr(10, 2) != "  " || text[14] != ':') {
    return false;
  }
  // Filled field by field and copied out at the end, so a bad date leaves `when` untouched.
  LocalMinute parsed{};
  if (!FixedDigits(text, 0, 2, parsed.month) || !FixedDigits(text, 3, 2, parsed.day) ||
      !FixedDigits(text, 6, 4, parsed.year) || !FixedDigits(text, 12, 2, parsed.hour) ||
      !FixedDigits(text, 15, 2, parsed.minute) || !IsValidMinute(parsed)) {
    return false;
  }
  when = parsed;
  return true;
}

}  // namespace

bool ParseCounter(std::string_view text, long most, long& value) {
  // "0" passes and "07" does not. Ten digits are enough for 4294967295, the largest 32-bit "%u"
  // value.
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == '0')) return false;
  long parsed = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed > most) return false;
  value = parsed;
  return true;
}

bool ParseDateMinute(std::string_view text, LocalMinute& when) {
  return text.size() == 17 && ParseDatePrefix(text, when);
}

// The length is checked before text[17] is looked at. `seconds` may already be changed when the
// date then fails, so use it only on success.
bool ParseDateSeconds(std::string_view text, LocalMinute& when, int& seconds) {
  return text.size() == 20 && text[17] == ':' && FixedDigits(text, 18, 2, seconds) &&
         seconds < 60 && ParseDatePrefix(text, when);
}

bool IsLoggerTime(const LocalMinute& when, int seconds) {
  // The end itself is included, but just its first second: 12/06/2069 23:59:59 and 12/07/2069
  // 00:00:00 pass, 12/07/2069 00:00:01 does not.
  static constexpr int64_t kLastMinute = 36500LL * 1440;  // 12/07/2069 00:00
  const int64_t minutes = MinutesSince1970(when);
  return minutes >= 0 && (minutes < kLastMinute || (minutes == kLastMinute && seconds == 0));
}

bool IsHexByteLine(std::string_view text, int count) {
  // A negative count is refused before the conversion to an unsigned size. Sixteen groups need 48
  // characters, the blank after the last one included.
  if (count < 0 || text.size() != static_cast<std::size_t>(count) * 3) return false;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    if (!IsUpperHexDigit(text[i]) || !IsUpperHexDigit(text[i + 1]) || text[i + 2] != ' ') {
      return false;
    }
  }
  return true;
}
