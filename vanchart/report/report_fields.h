// Parsers for the fields that a report's lines hold: whole numbers, one-decimal temperatures,
// dates in the report's month-first form, and the "%02X " byte groups of the debug dump. Each
// takes the whole field and fails on anything left over.
#pragma once

#include <string_view>

#include "vanchart/report/local_minute.h"

// An optionally signed decimal whole number, as "%d" prints it.
bool ParseWhole(std::string_view text, long& value);

// A decimal number with leading blanks, as "%6.1f" prints it.
bool ParseDecimal(std::string_view text, double& value);

// "MM/DD/YYYY  HH:MM", two blanks between date and time; the date must exist.
bool ParseDateMinute(std::string_view text, LocalMinute& when);

// "MM/DD/YYYY  HH:MM:SS"; the seconds land in `seconds`.
bool ParseDateSeconds(std::string_view text, LocalMinute& when, int& seconds);

// A dump line of exactly `count` groups "XX " (two upper-case hexadecimal digits and a blank).
bool IsHexByteLine(std::string_view text, int count);
