// Parsers for the fields that a report's lines hold: counters as "%u" prints them, dates in the
// report's month-first form, the range of times the logger's clock and vanfetch can show, and
// the "%02X " byte groups of the debug dump. Each takes the whole field and fails on anything
// left over. Temperatures have their own parser (logger_temperatures.h).
#pragma once

#include <string_view>

#include "vanchart/report/local_minute.h"

// A number of at most `most` in decimal digits, as "%u" prints it: no sign, no leading zero.
bool ParseCounter(std::string_view text, long most, long& value);

// "MM/DD/YYYY  HH:MM", two blanks between date and time; the date must exist.
bool ParseDateMinute(std::string_view text, LocalMinute& when);

// "MM/DD/YYYY  HH:MM:SS"; the seconds land in `seconds`.
bool ParseDateSeconds(std::string_view text, LocalMinute& when, int& seconds);

// Whether a time (with its seconds) lies within what vanfetch shows of the logger's clock:
// from 01/01/1970 00:00:00 to 12/07/2069 00:00:00, the span its 32-bit count of seconds is
// converted over. The clock itself holds the years 1900 to 2099, but a time outside the span is
// shown as 01/01/1970 00:00:00.
bool IsLoggerTime(const LocalMinute& when, int seconds);

// The span IsLoggerTime accepts, as messages name it.
inline constexpr const char* LOGGER_TIME_RANGE = "01/01/1970  00:00 to 12/07/2069  00:00";

// A dump line of exactly `count` groups "XX " (two upper-case hexadecimal digits and a blank).
bool IsHexByteLine(std::string_view text, int count);
