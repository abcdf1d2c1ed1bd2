// Local calendar arithmetic for the logger's clock and the bench: broken-down dates and seconds
// since 1970 in local time (no zone), BCD bytes.
#pragma once

#include <cstdint>

namespace sim {

struct CivilTime {
  int32_t year;
  int32_t month;  // 1-12
  int32_t day;    // 1-31
  int32_t hour, minute, second;
};

int64_t CivilToSeconds(const CivilTime& time);
CivilTime SecondsToCivil(int64_t seconds);
// 0 = Sunday.
int32_t WeekdayOfSeconds(int64_t seconds);

inline uint8_t ToBcdByte(int32_t value) {
  return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}
inline int32_t FromBcdByte(uint8_t value) {
  return (value >> 4) * 10 + (value & 0x0F);
}

}  // namespace sim
