// Reading, writing and counting calendar dates, on the report reader's calendar.
#include "vandesk/fleet/calendar_date.h"

#include <cstdio>

#include "vanchart/report/local_minute.h"

namespace {

// Parsing tests the shape, then the digits, then whether the calendar has such a day, and hands
// the date over after the last check. Counting goes through the report reader's minute functions:
// a date is taken at 00:00 and its minutes divided down to days, and LocalDateOf runs the other
// way from seconds.
constexpr int64_t MINUTES_PER_DAY = 24 * 60;
constexpr int64_t SECONDS_PER_DAY = 24 * 3600;

bool Digits(std::string_view text, int& value) {
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool ParseCalendarDate(std::string_view text, CalendarDate& date) {
  // The length test comes first, so the indexing and the substr calls below stay inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  CalendarDate read;
  if (!Digits(text.substr(0, 4), read.year) || !Digits(text.substr(5, 2), read.month) ||
      !Digits(text.substr(8, 2), read.day) || read.year < 1970) {
    return false;
  }
  if (!IsValidMinute({read.year, read.month, read.day, 0, 0})) return false;
  date = read;
  return true;
}

std::string FormatCalendarDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

int64_t DayNumber(const CalendarDate& date) {
  return MinutesSince1970({date.year, date.month, date.day, 0, 0}) / MINUTES_PER_DAY;
}

CalendarDate LocalDateOf(int64_t utcSeconds, int64_t offsetSeconds) {
  const int64_t local = utcSeconds + offsetSeconds;
  // Whole days down, before 1970 as after.
  const int64_t day = local >= 0 ? local / SECONDS_PER_DAY : -((-local - 1) / SECONDS_PER_DAY) - 1;
  const LocalMinute minute = MinuteFromCount(day * MINUTES_PER_DAY);
  return {minute.year, minute.month, minute.day};
}
