// Seconds since 1970-01-01 00:00:00 (local time, no zone correction) to and from a DateTime,
// valid from 1970-01-01 to 2069-12-07, where every fourth year from 1968 is a leap year.
#include <cstdint>

#include "mission/date_time.h"

namespace {

// Days of a common year before the first of each month; index 0 and 13 are guards.
constexpr int16_t DaysBeforeMonth[14] = {0,   0,   31,  59,  90,  120, 151,
                                         181, 212, 243, 273, 304, 334, 365};

constexpr uint32_t SECONDS_PER_DAY = 86400;
constexpr uint32_t LAST_VALID_TIME = 3153600000u;  // 36 500 days: 2069-12-07 00:00:00
constexpr uint32_t DAYS_1968_TO_1970 = 731;
constexpr uint32_t DAYS_PER_FOUR_YEARS = 1461;

}  // namespace

void SecondsToDate(DateTime& destination, uint32_t time) {
  if (time > LAST_VALID_TIME) time = 0;
  destination.seconds = static_cast<uint16_t>(time % 60);
  destination.minutes = static_cast<uint16_t>((time / 60) % 60);
  destination.hours = static_cast<uint16_t>((time / 3600) % 24);
  const uint32_t days = time / SECONDS_PER_DAY;

  // Counted from 1968-01-01, in quarter days, so that each four-year block starts with a leap year.
  const uint32_t n = (days + DAYS_1968_TO_1970) * 4;
  const uint32_t yearsSince1968 = n / DAYS_PER_FOUR_YEARS;
  const uint32_t dayOfYear = (n - yearsSince1968 * DAYS_PER_FOUR_YEARS) / 4;
  const uint32_t leapYear = (yearsSince1968 % 4 == 0) ? 1 : 0;

  uint16_t month = 12;
  uint32_t threshold = 0;
  for (; month >= 1; --month) {
    const uint32_t leap = (month > 2) ? leapYear : 0;
    threshold = static_cast<uint32_t>(DaysBeforeMonth[month]) + leap;
    if (dayOfYear >= threshold) break;
  }
  destination.month = month;
  destination.day = static_cast<uint16_t>(dayOfYear - threshold + 1);
  destination.year = static_cast<uint16_t>(yearsSince1968 + 1968);
}

uint32_t DateToSeconds(const DateTime& source) {
  // A clock that was never set decodes to a year before 1970; such a date has no count of
  // seconds, and it is taken as 0 (1970-01-01 00:00:00), the same moment that SecondsToDate
  // shows for any time out of its range.
  if (source.year < 1970) return 0;

  // A corrupt month byte can decode up to 25; months past the table count as its last guard
  // (the end of the year), so the table is never read beyond index 13.
  const uint16_t month = source.month > 13 ? 13 : source.month;

  const uint32_t y = static_cast<uint32_t>(source.year) - 1968u;
  const uint32_t leap = (month > 2 && y % 4 == 0) ? 1 : 0;
  const uint32_t days = (y - 2) * 365u + (y - 1) / 4 +
                        static_cast<uint32_t>(DaysBeforeMonth[month]) +
                        static_cast<uint32_t>(source.day) + leap - 1u;
  const uint32_t hours = source.hours;
  const uint32_t minutes = source.minutes;
  return days * SECONDS_PER_DAY + (hours * 60u + minutes) * 60u +
         static_cast<uint32_t>(source.seconds);
}
