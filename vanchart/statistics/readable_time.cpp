// The readable forms of dates, times, offsets and zone names.
#include "vanchart/statistics/readable_time.h"

#include <array>
#include <cstdio>

namespace {

// The names the zone database and POSIX give UTC itself (a leading ':' already taken off).
constexpr std::array<std::string_view, 12> kUtcNames = {
    "UTC",  "Etc/UTC",  "UCT",  "Etc/UCT", "Universal", "Etc/Universal",
    "Zulu", "Etc/Zulu", "UTC0", "UTC+0",   "UTC-0",     "Etc/UTC+0"};

}  // namespace

// Fields are padded with zeros to a fixed width, so month 1 and hour 2 print as "01" and "02".
std::string FormatReadableTime(const LocalMinute& when) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", when.year, when.month, when.day,
                when.hour, when.minute);
  return text;
}

std::string FormatReadableTime(const LocalSecond& when) {
  char text[8];
  std::snprintf(text, sizeof text, ":%02d", when.second);
  return FormatReadableTime(when.minute) + text;
}

std::string FormatReadableOffset(int64_t offsetSeconds) {
  // The sign is printed separately, so the division works on the magnitude: -19800 seconds become
  // 330 minutes, then "-05:30". Seconds short of a full minute are dropped.
  const int64_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
  char text[24];
  std::snprintf(text, sizeof text, "%c%02lld:%02lld", offsetSeconds < 0 ? '-' : '+',
                static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
  return text;
}

std::string FormatReadableMoment(int64_t utcSeconds, int64_t offsetSeconds) {
  const int64_t local = utcSeconds + offsetSeconds;
  int64_t minutes = local / 60;
  int64_t seconds = local % 60;
  // Division in C++ truncates toward zero, so a local time before 1970 leaves a negative
  // remainder. A count of -1 gives minute 0 and second -1; borrowing one minute turns that into
  // minute -1 and second 59.
  if (seconds < 0) {
    seconds += 60;
    minutes -= 1;
  }
  const LocalSecond when = {MinuteFromCount(minutes), static_cast<int>(seconds)};
  return FormatReadableTime(when) + " " + FormatReadableOffset(offsetSeconds);
}

std::string ReadableZoneName(std::string_view zone) {
  // One leading ':' is dropped before the comparison, and stays dropped for a name not in the
  // table. The match is exact, upper and lower case included.
  if (zone.starts_with(':')) zone.remove_prefix(1);
  for (std::string_view name : kUtcNames) {
    if (zone == name) return "UTC";
  }
  return std::string(zone);
}
