// Local calendar arithmetic: days from a civil date and back (proleptic Gregorian), weekdays.
#include "sim/logger/civil_time.h"

namespace sim {

namespace {

// Converts between calendar dates and a running count of seconds by way of whole days, with years
// starting on 1 March so that a leap day falls at a year's end. Both directions work in 400-year
// eras of 146097 days and share the offset 719468, which puts day 0 at 1970-01-01. Dates before
// 1970 give negative counts.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  // Integer division truncates toward zero, so an inexact negative quotient loses one more: second
  // -1 belongs to day -1, not day 0.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int64_t CivilToSeconds(const CivilTime& time) {
  return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
         time.minute * 60 + time.second;
}

CivilTime SecondsToCivil(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t inDay = seconds - days * 86400;
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Leap days are taken out before dividing by 365, so day 1460, the last of a four-year cycle,
  // stays in year 3 instead of spilling into year 4.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  CivilTime time{};
  time.year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2));
  time.month = static_cast<int32_t>(month);
  time.day = static_cast<int32_t>(day);
  time.hour = static_cast<int32_t>(inDay / 3600);
  time.minute = static_cast<int32_t>(inDay / 60 % 60);
  time.second = static_cast<int32_t>(inDay % 60);
  return time;
}

int32_t WeekdayOfSeconds(int64_t seconds) {
  // 1970-01-01 was a Thursday.
  const int64_t days = FloorDiv(seconds, 86400);
  // The second modulo keeps days before 1970 in 0-6: day -5 gives -1, then 6, a Saturday.
  return static_cast<int32_t>(((days + 4) % 7 + 7) % 7);
}

}  // namespace sim
