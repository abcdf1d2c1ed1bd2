// Helpers shared by the mission tests: a fixed PC moment in UTC and local seconds of a date.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "mission/pc_clock.h"

// Seconds since 1970 of a calendar date, from the C library (the zone does not enter).
inline uint32_t Seconds(int year, int month, int day, int hours = 0, int minutes = 0,
                        int seconds = 0) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = hours;
  date.tm_min = minutes;
  date.tm_sec = seconds;
  return static_cast<uint32_t>(timegm(&date));
}

inline std::time_t& FixedMoment() {
  static std::time_t moment = 0;
  return moment;
}

inline std::time_t ReadFixedMoment() {
  return FixedMoment();
}

// Sets the PC clock to `moment` in a UTC zone for the life of the object, so that the local
// time of the PC is the moment's calendar date.
class FixedPcClock {
 public:
  explicit FixedPcClock(std::time_t moment) {
    setenv("TZ", "UTC", 1);
    tzset();
    Set(moment);
    SetPcClockSource(ReadFixedMoment);
  }
  ~FixedPcClock() { SetPcClockSource(nullptr); }
  FixedPcClock(const FixedPcClock&) = delete;
  FixedPcClock& operator=(const FixedPcClock&) = delete;
  void Set(std::time_t moment) { FixedMoment() = moment; }
};

// The formatter's text as a string, from a buffer large enough for any block.
template <typename Format>
std::string TextOf(Format format) {
  static char buffer[60000];
  format(buffer, sizeof buffer);
  return std::string(buffer);
}
