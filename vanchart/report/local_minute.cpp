// Calendar arithmetic for LocalMinute: validity, minutes since 1970 and back, its texts.
#include "vanchart/report/local_minute.h"

#include <cstdio>

namespace {

// Converts between calendar fields and a running count of minutes, and formats the fields as text.
// The conversions and formatters do not check their input, so IsValidMinute has to come first for
// fields of unknown origin. Time zones play no part: every day has 1440 minutes.
bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a civil date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day at the very end of a year.
  const int64_t y = month <= 2 ? year - 1 : year;
  // Rounds down for negative years too, so yearOfEra stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t monthIndex = month > 2 ? month - 3 : month + 9;
  const int64_t dayOfYear = (153 * monthIndex + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and dayOfEra 135080, so
  // 584388 + 135080 - 719468 gives 0.
  return era * 146097 + dayOfEra - 719468;
}

// The civil date of a count of days since 1970-01-01 (civil_from_days).
void CivilFromDays(int64_t days, LocalMinute& when) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Leap days are taken out before dividing by 365; otherwise the last day of a leap year would
  // fall into the next.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  when.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  when.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February belong to the March-based year before, hence the added 1.
  when.year = static_cast<int>(yearOfEra + era * 400 + (when.month <= 2 ? 1 : 0));
}

}  // namespace

bool IsValidMinute(const LocalMinute& when) {
  // The month must be checked first, since DaysInMonth uses it as an array index.
  if (when.month < 1 || when.month > 12) return false;
  if (when.day < 1 || when.day > DaysInMonth(when.year, when.month)) return false;
  return when.hour >= 0 && when.hour < 24 && when.minute >= 0 && when.minute < 60;
}

int64_t MinutesSince1970(const LocalMinute& when) {
  return DaysFromCivil(when.year, when.month, when.day) * 1440 + when.hour * 60 + when.minute;
}

int64_t SecondsSince1970(const LocalSecond& when) {
  return MinutesSince1970(when.minute) * 60 + when.second;
}

LocalMinute MinuteFromCount(int64_t minutes) {
  int64_t days = minutes / 1440;
  int64_t rest = minutes % 1440;
  // C++ division rounds toward zero, so times before 1970 need a step back: -1 becomes day -1 and
  // minute 1439, which is 1969-12-31 23:59.
  if (rest < 0) {
    rest += 1440;
    days -= 1;
  }
  LocalMinute when{};
  CivilFromDays(days, when);
  when.hour = static_cast<int>(rest / 60);
  when.minute = static_cast<int>(rest % 60);
  return when;
}

std::string FormatIsoMinute(const LocalMinute& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", when.year, when.month, when.day,
                when.hour, when.minute);
  return text;
}

std::string FormatIsoSeconds(const LocalMinute& when, int seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", when.year, when.month, when.day,
                when.hour, when.minute, seconds);
  return text;
}

std::string FormatReportMinute(const LocalMinute& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d", when.month, when.day, when.year,
                when.hour, when.minute);
  return text;
}

std::string FormatReportSecond(const LocalSecond& when) {
  char text[8];
  std::snprintf(text, sizeof text, ":%02d", when.second);
  // The seconds follow the minute's text directly, as in "03/14/2001  10:31:12".
  return FormatReportMinute(when.minute) + text;
}
