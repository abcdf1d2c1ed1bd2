// A local date and time to the minute, as the report prints it (no seconds, no zone), and its
// count of minutes since 1970-01-01 00:00, which the chart uses for its time axis.
#pragma once

#include <cstdint>
#include <string>

struct LocalMinute {
  int year;
  int month;
  int day;
  int hour;
  int minute;
};

// A local date and time to the second, as the report gives the two clocks at download.
struct LocalSecond {
  LocalMinute minute;
  int second;
};

// True when the fields name a real calendar minute (month length and leap years checked).
bool IsValidMinute(const LocalMinute& when);

// Minutes since 1970-01-01 00:00 (negative before it), in the proleptic Gregorian calendar.
int64_t MinutesSince1970(const LocalMinute& when);

// Seconds since 1970-01-01 00:00:00 (negative before it).
int64_t SecondsSince1970(const LocalSecond& when);

// The inverse of MinutesSince1970.
LocalMinute MinuteFromCount(int64_t minutes);

// "YYYY-MM-DDTHH:MM", the ISO 8601 form the spreadsheets get.
std::string FormatIsoMinute(const LocalMinute& when);

// "YYYY-MM-DDTHH:MM:SS", for the one time the report gives to the second (the mission start).
std::string FormatIsoSeconds(const LocalMinute& when, int seconds);

// "MM/DD/YYYY  HH:MM", the report's own way of writing a time, for what a person reads.
std::string FormatReportMinute(const LocalMinute& when);

// "MM/DD/YYYY  HH:MM:SS", the same to the second.
std::string FormatReportSecond(const LocalSecond& when);
