// The process-wide records that the steps fill and the tools decode and report: the mission
// status with its register page, the raw alarm, histogram and log pages, and the state buffer
// handed to the sub-driver.
#pragma once

#include <cstdint>

#include "mission/alarm_log.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/temperature_log.h"

inline constexpr int STATE_BUFFER_SIZE = 5120;

extern MissionStatus TheMissionStatus;
extern AlarmLog TheAlarmLog;
extern Histogram TheHistogram;
extern TemperatureLog TheTemperatureLog;

// Handed to every sub-driver operation that takes a state buffer; nothing reads its contents.
extern uint8_t StateBuffer[STATE_BUFFER_SIZE];
