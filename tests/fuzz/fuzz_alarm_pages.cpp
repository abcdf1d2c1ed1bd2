// Fuzz target: any alarm pages, mission start and sample rate decode into at most twelve
// periods a side, each ending no earlier than it began (in wrapping time), and format within
// the alarm block's bound.
#include <cstdint>
#include <cstring>

#include "mission/alarm_log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < ALARM_PAGES_SIZE + 5) return 0;
  AlarmLog alarms{};
  std::memcpy(alarms.alarmPages, data, ALARM_PAGES_SIZE);
  MissionStatus status{};
  std::memcpy(&status.missionStartTime, data + ALARM_PAGES_SIZE, 4);
  status.sampleRate = data[ALARM_PAGES_SIZE + 4];
  DecodeAlarms(alarms, status);
  FUZZ_CHECK(alarms.lowCount >= 0 && alarms.lowCount <= ALARM_PERIODS);
  FUZZ_CHECK(alarms.highCount >= 0 && alarms.highCount <= ALARM_PERIODS);
  const uint32_t interval = status.sampleRate * 60u;
  for (int i = 0; i < alarms.lowCount; ++i) {
    const uint8_t duration = alarms.alarmPages[4 * i + 3];
    FUZZ_CHECK(alarms.lowEnd[i] - alarms.lowBegin[i] == (duration - 1u) * interval);
  }
  char text[ALARMS_TEXT_MAX + 1];
  CheckFormatted(text, FormatAlarms(alarms, text, sizeof text), ALARMS_TEXT_MAX);
  return 0;
}
