// Dates and times as people read them on every page and line the companions make: ISO 8601 with
// a blank between date and time ("2027-01-05 02:47"), an offset as "+01:00", and a zone named
// one way ("UTC" for every name the zone database gives it). Machine forms (the JSON and the
// spreadsheets' "2027-01-05T02:47") and the report's own text keep theirs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vanchart/report/local_minute.h"

// "2027-01-05 02:47".
std::string FormatReadableTime(const LocalMinute& when);

// "2027-01-05 02:47:09".
std::string FormatReadableTime(const LocalSecond& when);

// "+01:00", "-05:30", "+00:00": an offset from UTC in seconds, to the minute.
std::string FormatReadableOffset(int64_t offsetSeconds);

// A moment given as seconds since 1970-01-01 00:00:00 UTC, in the local time `offsetSeconds`
// east of UTC, with that offset: "2027-01-05 03:47:09 +01:00".
std::string FormatReadableMoment(int64_t utcSeconds, int64_t offsetSeconds);

// The zone's name for a reader: "UTC" for "Etc/UTC", "UCT", "Zulu", "UTC0" and the other names
// of it; any other name as given.
std::string ReadableZoneName(std::string_view zone);
