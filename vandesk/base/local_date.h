// Local dates and times as the desk reads them, on this machine's clock: a filter's date
// (YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS), or a report's time, as seconds since
// 1970 UTC. The calendar is vanchart's report reader's.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

#include "vanchart/report/local_minute.h"

// The seconds (UTC) of a local time in this machine's zone, the zone's own rule for that day;
// false when the fields name no real time or the clock cannot say.
bool LocalTimeSeconds(const LocalSecond& when, std::time_t& seconds);

// A local date, or date and time, from 1970 on: when it begins, and how long a span it names
// in seconds (a day, a minute or a second); false when it is none.
bool ReadLocalDate(std::string_view text, std::time_t& start, int64_t& span);
