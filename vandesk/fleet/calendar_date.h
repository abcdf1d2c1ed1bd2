// A calendar date as calibrations carry them, YYYY-MM-DD, and the day it falls on, so that dates
// compare and count days without a clock or a zone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Exactly YYYY-MM-DD naming a real day from 1970-01-01 to 9999-12-31; false for anything else.
bool ParseCalendarDate(std::string_view text, CalendarDate& date);

// "2026-11-30".
std::string FormatCalendarDate(const CalendarDate& date);

// Days since 1970-01-01.
int64_t DayNumber(const CalendarDate& date);

// The local date of a moment: `utcSeconds` since 1970 in the zone `offsetSeconds` east of UTC.
CalendarDate LocalDateOf(int64_t utcSeconds, int64_t offsetSeconds);
