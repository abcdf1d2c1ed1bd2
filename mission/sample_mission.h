// A plausible mission's raw pages, for tests, fuzz corpora and demonstrations: a refrigerator
// watched every 10 minutes since 03/14/2001 09:30, still running, its log rolled over, with low
// and high alarm periods. Only raw pages are filled; decoding is left to the caller.
#pragma once

#include <cstdint>

#include "mission/alarm_log.h"
#include "mission/device_id.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/temperature_log.h"

// The sample logger's identity, entry 0 the family code. DecodeStatus takes the identity from
// CurrentDeviceId, so a caller that decodes copies this there first.
inline constexpr uint16_t SAMPLE_DEVICE_ID[DEVICE_ID_LENGTH] = {0x21, 0x2C, 0x1B, 0x0A,
                                                                0x00, 0x00, 0x00, 0x5E};
inline constexpr uint32_t SAMPLE_MISSION_SAMPLES = 2500;

// Zeroes the four records, then fills their raw pages (and status.id with SAMPLE_DEVICE_ID).
void BuildSampleMission(MissionStatus& status, AlarmLog& alarms, Histogram& histogram,
                        TemperatureLog& log);

// The raw temperature byte of mission sample k (counted from 0) of the sample mission.
uint8_t SampleMissionRaw(uint32_t k);
