// The logger's real-time clock as the register page holds it: BCD bytes read into local seconds
// and written back, keeping the 12- or 24-hour form that the hours byte shows.
#include <cstring>

#include "sim/logger/civil_time.h"
#include "sim/logger/internal.h"
#include "sim/logger/logger.h"

namespace sim {

namespace {

int32_t DecodeHours(uint8_t byte) {
  if (byte & 0x40) return FromBcdByte(byte & 0x1F) % 12 + ((byte & 0x20) ? 12 : 0);
  return FromBcdByte(byte & 0x3F);
}

uint8_t EncodeHours(int32_t hours, bool twelveHour) {
  if (!twelveHour) return ToBcdByte(hours);
  const int32_t shown = hours % 12 == 0 ? 12 : hours % 12;
  return static_cast<uint8_t>(0x40 | (hours >= 12 ? 0x20 : 0) | ToBcdByte(shown));
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

int64_t DecodeClockBytes(const uint8_t* bytes) {
  CivilTime time{};
  time.second = FromBcdByte(bytes[0] & 0x7F);
  time.minute = FromBcdByte(bytes[1] & 0x7F);
  time.hour = DecodeHours(bytes[2]);
  time.day = Clamp(FromBcdByte(bytes[4] & 0x3F), 1, 31);
  time.month = Clamp(FromBcdByte(bytes[5] & 0x1F), 1, 12);
  time.year = FromBcdByte(bytes[6]) + ((bytes[5] & 0x80) ? 2000 : 1900);
  return CivilToSeconds(time);
}

void EncodeClockBytes(int64_t seconds, bool twelveHour, uint8_t* bytes) {
  const CivilTime time = SecondsToCivil(seconds);
  bytes[0] = ToBcdByte(time.second);
  bytes[1] = ToBcdByte(time.minute);
  bytes[2] = EncodeHours(time.hour, twelveHour);
  bytes[3] = ToBcdByte(WeekdayOfSeconds(seconds));
  bytes[4] = ToBcdByte(time.day);
  const int32_t yearInCentury = ((time.year % 100) + 100) % 100;
  // The century bit toggles as a century passes: set in the 2000s, clear in the 1900s and
  // again in the 2100s, which then read back as the 1900s.
  const bool century = time.year >= 0 && (time.year / 100) % 2 == 0;
  bytes[5] = static_cast<uint8_t>(ToBcdByte(time.month) | (century ? 0x80 : 0));
  bytes[6] = ToBcdByte(yearInCentury);
}

int64_t LoggerClock(const Logger& logger) {
  return DecodeClockBytes(logger.memory + REGISTER_PAGE);
}

void LoggerSetClock(Logger& logger, int64_t localSeconds) {
  uint8_t* clock = logger.memory + REGISTER_PAGE;
  EncodeClockBytes(localSeconds, (clock[2] & 0x40) != 0, clock);
}

void WriteMissionStamp(Logger& logger, int64_t localSeconds) {
  uint8_t clock[7];
  EncodeClockBytes(localSeconds, (logger.memory[REGISTER_PAGE + 2] & 0x40) != 0, clock);
  uint8_t* stamp = logger.memory + REGISTER_PAGE + REG_STAMP;
  stamp[0] = clock[1];
  stamp[1] = clock[2];
  stamp[2] = clock[4];
  stamp[3] = clock[5];
  stamp[4] = clock[6];
}

}  // namespace sim
