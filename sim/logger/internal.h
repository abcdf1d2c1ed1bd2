// Helpers shared by the logger model's own files; not part of its faces.
#pragma once

#include <cstdint>

#include "sim/logger/logger.h"

namespace sim {

int64_t DecodeClockBytes(const uint8_t* bytes);
void EncodeClockBytes(int64_t seconds, bool twelveHour, uint8_t* bytes);
void WriteMissionStamp(Logger& logger, int64_t localSeconds);

void SetCounter(Logger& logger, uint8_t offset, uint32_t value);
// Empties the mission record: time stamp, mission samples, alarms, histogram, log.
void EmptyMissionRecord(Logger& logger);
// The number of entries in use on one alarm side (entries after the first empty one are unused).
uint8_t AlarmEntries(const Logger& logger, uint16_t side);

inline constexpr uint16_t LOW_ALARMS = ALARM_AREA;
inline constexpr uint16_t HIGH_ALARMS = ALARM_AREA + 48;

}  // namespace sim
