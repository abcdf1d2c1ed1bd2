// Fuzz target: any log pages with any register page decode into at most 2048 samples, and the
// log block (both units) and the debug dump format within their bounds.
#include <cstdint>
#include <cstring>

#include "mission/temperature_log.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PAGE_SIZE) return 0;
  static MissionStatus status;
  static AlarmLog alarms;
  static Histogram histogram;
  static TemperatureLog log;
  status = MissionStatus{};
  log = TemperatureLog{};
  std::memcpy(status.registerPage, data, PAGE_SIZE);
  // The rest of the input fills the ring from its start, repeated, so short inputs still reach
  // every index.
  const size_t rest = size - PAGE_SIZE;
  for (size_t i = 0; i < LOG_SAMPLES && rest > 0; ++i)
    log.logPages[i] = data[PAGE_SIZE + i % rest];
  DecodeStatus(status);
  DecodeLog(log, status);
  FUZZ_CHECK(log.sampleCount >= 0 && log.sampleCount <= LOG_SAMPLES);
  FUZZ_CHECK(log.interval == status.sampleRate * 60);
  CheckDateInRange(log.firstSampleTime);

  static char text[LOG_TEXT_MAX + 1];
  for (int16_t fahrenheit = 0; fahrenheit <= 1; ++fahrenheit) {
    CheckFormatted(text, FormatLog(log, fahrenheit, text, sizeof text), LOG_TEXT_MAX);
  }
  static char dump[DEBUG_DUMP_TEXT_MAX + 1];
  CheckFormatted(dump, FormatDebugDump(status, alarms, histogram, log, dump, sizeof dump),
                 DEBUG_DUMP_TEXT_MAX);
  return 0;
}
