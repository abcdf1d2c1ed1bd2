// Reading the serial and the dates of a filter.
#include "vandesk/command/record_filter_options.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

// A local date and time and how long a span it names, in seconds; false when it is none.
bool ReadLocalDate(const std::string& text, std::time_t& start, int64_t& span) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int used = 0;
  const char* at = text.c_str();
  if (std::sscanf(at, "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10) {
    return false;
  }
  span = 86400;
  if (text.size() > 10) {
    int more = 0;
    if (std::sscanf(at + 10, "T%2d:%2d%n", &hour, &minute, &more) != 2 || more != 6) return false;
    span = 60;
    if (text.size() > 16) {
      if (std::sscanf(at + 16, ":%2d%n", &second, &more) != 1 || more != 3) return false;
      span = 1;
    }
    if (text.size() != static_cast<std::size_t>(10 + 6 + (span == 1 ? 3 : 0))) return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
      year < 1970) {
    return false;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  start = std::mktime(&local);
  // mktime moves a day that does not exist (February 30) into the next month: refused.
  return start != static_cast<std::time_t>(-1) && local.tm_mday == day && local.tm_mon == month - 1;
}

bool DateFailure(const char* option, const std::string& text, std::string& why) {
  why = std::string(option) + " '" + text +
        "': not a local date YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS";
  return false;
}

}  // namespace

bool ReadSerialFilter(const std::string& text, RecordFilter& filter, std::string& why) {
  bool hex = text.size() == 16;
  for (char c : text)
    hex = hex && std::isxdigit(static_cast<unsigned char>(c)) != 0;
  if (!hex) {
    why = "--serial '" + text + "': not a serial of 16 hexadecimal digits";
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    filter.serial[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  filter.serial[text.size()] = '\0';
  return true;
}

bool ReadSinceFilter(const std::string& text, RecordFilter& filter, std::string& why) {
  std::time_t start = 0;
  int64_t span = 0;
  if (!ReadLocalDate(text, start, span)) return DateFailure("--since", text, why);
  filter.hasSince = 1;
  filter.since = static_cast<int64_t>(start);
  return true;
}

bool ReadUntilFilter(const std::string& text, RecordFilter& filter, std::string& why) {
  std::time_t start = 0;
  int64_t span = 0;
  if (!ReadLocalDate(text, start, span)) return DateFailure("--until", text, why);
  filter.hasUntil = 1;
  filter.until = static_cast<int64_t>(start) + span;
  return true;
}
