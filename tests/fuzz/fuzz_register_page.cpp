// Fuzz target: any register page (and identity) decodes, reports in both units within its
// bound, and re-encodes into an image that carries the decoded settings.
#include <cstdint>
#include <cstring>

#include "mission/mission_status.h"
#include "tests/fuzz/fuzz_check.h"

// Turns arbitrary bytes into a register page and a device identity, decodes the page, formats the
// result in both units and encodes it again, with checks after each stage. Inputs too short for
// both parts are skipped rather than padded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PAGE_SIZE + DEVICE_ID_LENGTH) return 0;
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = data[PAGE_SIZE + i];
  MissionStatus status{};
  std::memcpy(status.registerPage, data, PAGE_SIZE);
  DecodeStatus(status);
  FUZZ_CHECK(status.missionSamples <= 0xFFFFFF && status.deviceSamples <= 0xFFFFFF);
  // Exactly 2048 samples fill the log without rolling over; 2049 is the first count that does, and
  // only with roll-over enabled.
  FUZZ_CHECK(status.rollOverOccurred == (status.rollOverEnabled && status.missionSamples > 2048));
  CheckDateInRange(status.deviceClock);
  CheckDateInRange(status.missionStartTime);

  char text[MISSION_STATUS_TEXT_MAX + 1];
  for (int16_t fahrenheit = 0; fahrenheit <= 1; ++fahrenheit) {
    CheckFormatted(text, FormatMissionStatus(status, fahrenheit, text, sizeof text),
                   MISSION_STATUS_TEXT_MAX);
  }

  EncodeMissionStart(status);
  const uint8_t* image = status.registerPage;
  FUZZ_CHECK(image[0x0B] == status.lowThreshold && image[0x0C] == status.highThreshold);
  FUZZ_CHECK(image[REG_SAMPLE_RATE] == status.sampleRate);
  FUZZ_CHECK(image[REG_CONTROL] == (status.rollOverEnabled ? 0x48 : 0x40));
  // Low byte first: 0x2C then 0x01 is 44 + 256 = 300.
  FUZZ_CHECK(image[0x12] + 256 * image[0x13] == status.startDelay);
  for (int offset = 0x14; offset < PAGE_SIZE; ++offset)
    FUZZ_CHECK(image[offset] == 0);
  return 0;
}
