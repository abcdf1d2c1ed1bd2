// Reading a local date, checked against the calendar, and its seconds from the C library's
// zone rules.
#include "vandesk/base/local_date.h"

#include <cstdio>
#include <string>

bool LocalTimeSeconds(const LocalSecond& when, std::time_t& seconds) {
  if (!IsValidMinute(when.minute) || when.second < 0 || when.second > 59) return false;
  std::tm local{};
  local.tm_year = when.minute.year - 1900;
  local.tm_mon = when.minute.month - 1;
  local.tm_mday = when.minute.day;
  local.tm_hour = when.minute.hour;
  local.tm_min = when.minute.minute;
  local.tm_sec = when.second;
  local.tm_isdst = -1;  // the zone's own rule for that day, as the PC's clock kept it
  seconds = std::mktime(&local);
  return seconds != static_cast<std::time_t>(-1);
}

bool ReadLocalDate(std::string_view view, std::time_t& start, int64_t& span) {
  const std::string text(view);
  LocalSecond when{{0, 0, 0, 0, 0}, 0};
  int used = 0;
  const char* at = text.c_str();
  if (std::sscanf(at, "%4d-%2d-%2d%n", &when.minute.year, &when.minute.month, &when.minute.day,
                  &used) != 3 ||
      used != 10) {
    return false;
  }
  span = 86400;
  if (text.size() > 10) {
    int more = 0;
    if (std::sscanf(at + 10, "T%2d:%2d%n", &when.minute.hour, &when.minute.minute, &more) != 2 ||
        more != 6) {
      return false;
    }
    span = 60;
    if (text.size() > 16) {
      if (std::sscanf(at + 16, ":%2d%n", &when.second, &more) != 1 || more != 3) return false;
      span = 1;
    }
    if (text.size() != static_cast<std::size_t>(10 + 6 + (span == 1 ? 3 : 0))) return false;
  }
  return when.minute.year >= 1970 && LocalTimeSeconds(when, start);
}
