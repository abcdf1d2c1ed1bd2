// The alarm pages (17-19, 0x0220-0x027F): twelve low and twelve high alarm periods, decoded into
// begin and end times, and the "Temperature Alarms" report block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mission/mission_status.h"

inline constexpr int ALARM_PERIODS = 12;
inline constexpr int ALARM_PAGES_SIZE = 96;
inline constexpr int ALARMS_TEXT_MAX = 1276;

struct AlarmLog {
  int16_t lowCount;
  uint32_t lowBegin[ALARM_PERIODS];
  uint32_t lowEnd[ALARM_PERIODS];
  int16_t highCount;
  uint32_t highBegin[ALARM_PERIODS];
  uint32_t highEnd[ALARM_PERIODS];
  uint8_t alarmPages[ALARM_PAGES_SIZE];
};

void DecodeAlarms(AlarmLog& alarms, const MissionStatus& status);
int FormatAlarms(const AlarmLog& alarms, char* text, std::size_t textSize);
