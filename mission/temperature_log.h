// The log pages (128-191, 0x1000-0x17FF): a ring of 2048 one-byte samples put back in time
// order, the "Log Data" report block, and the hexadecimal debug dump of all raw pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mission/alarm_log.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"

inline constexpr int LOG_SAMPLES = 2048;
inline constexpr int LOG_TEXT_MAX = 53313;
inline constexpr int DEBUG_DUMP_TEXT_MAX = 7117;

struct TemperatureLog {
  int16_t sampleCount;
  float temperatures[LOG_SAMPLES];
  uint32_t firstSampleTime;
  int16_t interval;
  uint8_t logPages[LOG_SAMPLES];
};

void DecodeLog(TemperatureLog& log, const MissionStatus& status);
int FormatLog(const TemperatureLog& log, int16_t fahrenheit, char* text, std::size_t textSize);
int FormatDebugDump(const MissionStatus& status, const AlarmLog& alarms, const Histogram& histogram,
                    const TemperatureLog& log, char* text, std::size_t textSize);
