// Putting the log ring back in time order, and the "Log Data" block.
#include "mission/temperature_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mission/date_time.h"
#include "test_support.h"

namespace {

// Checks that the log ring is unrolled oldest sample first and that each sample is printed with
// its own time. The ring tests hand DecodeLog a status with a sample count, a roll-over flag, this
// start time and a sample rate, then compare its output with the raw bytes at the expected
// indexes. The formatting test skips the decoder and fills in the log itself.
const uint32_t T = Seconds(2001, 3, 14, 9, 30);

// Log pages of varied bytes, so that a sample taken from the wrong index shows.
void FillLogPages(TemperatureLog& log) {
  // A fixed seed makes the bytes the same in every run. They are taken from bits 16 to 23 because
  // the low bits of such a generator repeat after short cycles.
  uint32_t x = 12345;
  for (uint8_t& byte : log.logPages) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(x >> 16);
  }
}

}  // namespace

TEST(DecodeLog, PutsTheRingInTimeOrder) {
  struct Case {
    uint32_t missionSamples;
    uint8_t rollOverOccurred;
    int count;
    uint32_t oldestIndex;
    uint32_t firstAfter;  // intervals after the mission start
  };
  // After a roll-over the oldest sample sits at the count modulo 2048, and count - 2048 samples
  // are gone: 5000 gives index 904 and a first time 2952 intervals after the start. Without a
  // roll-over the first 2048 samples are the ones kept, so 5000 starts at index 0 and at the
  // mission start.
  const Case cases[] = {{0, 0, 0, 0, 0},
                        {100, 0, 100, 0, 0},
                        {2048, 0, 2048, 0, 0},
                        {5000, 0, 2048, 0, 0},
                        {5000, 1, 2048, 904, 2952},
                        {4096, 1, 2048, 0, 2048},
                        {2049, 1, 2048, 1, 1},
                        {16777215, 1, 2048, 2047, 16775167}};
  for (const Case& c : cases) {
    TemperatureLog log{};
    FillLogPages(log);
    for (float& t : log.temperatures)
      t = 999.0f;
    MissionStatus s{};
    s.missionSamples = c.missionSamples;
    s.rollOverOccurred = c.rollOverOccurred;
    s.missionStartTime = T;
    s.sampleRate = 10;
    DecodeLog(log, s);
    ASSERT_EQ(log.sampleCount, c.count) << c.missionSamples;
    EXPECT_EQ(log.interval, 600);
    // In the last case the product, 10065100200, does not fit 32 bits; unsigned arithmetic wraps,
    // and the expected time is the wrapped one.
    EXPECT_EQ(log.firstSampleTime, T + c.firstAfter * 600u) << c.missionSamples;
    for (int k = 0; k < c.count; ++k) {
      const uint8_t raw = log.logPages[(c.oldestIndex + static_cast<uint32_t>(k)) % 2048];
      ASSERT_EQ(log.temperatures[k], RawToTemperature(raw, 0)) << c.missionSamples << " " << k;
    }
    if (c.count < LOG_SAMPLES) {
      // The first entry past the count still holds its filler, so the decoder wrote no further
      // than the samples it reports.
      EXPECT_EQ(log.temperatures[c.count], 999.0f);
    }
  }
}

// 255 minutes are 255 * 60 = 15300 seconds, far more than a byte can hold.
TEST(DecodeLog, KeepsTheLongestInterval) {
  TemperatureLog log{};
  MissionStatus s{};
  s.sampleRate = 255;
  DecodeLog(log, s);
  EXPECT_EQ(log.interval, 15300);
}

TEST(FormatLog, WritesOneLinePerSampleAnIntervalApart) {
  TemperatureLog log{};
  log.sampleCount = 3;
  // Ten-minute steps from 23:40:30 cross into the new year at the third sample. The seconds are
  // kept in the time but not printed.
  log.firstSampleTime = Seconds(2001, 12, 31, 23, 40, 30);
  log.interval = 600;
  log.temperatures[0] = RawToTemperature(0x82, 0);
  log.temperatures[1] = RawToTemperature(0, 0);
  log.temperatures[2] = RawToTemperature(255, 0);
  log.temperatures[3] = 50.0f;  // past the count: never shown
  const auto text = [&](int16_t f) {
    return TextOf([&](char* t, std::size_t n) { return FormatLog(log, f, t, n); });
  };
  EXPECT_EQ(text(0),
            "Log Data\n--------\nFormat: [Time/Date , Temperature] (Celsius)\n"
            "12/31/2001  23:40 ,  25.0\n"
            "12/31/2001  23:50 , -40.0\n"
            "01/01/2002  00:00 ,  87.5\n");
  EXPECT_EQ(text(1),
            "Log Data\n--------\nFormat: [Time/Date , Temperature] (Fahrenheit)\n"
            "12/31/2001  23:40 ,  77.0\n"
            "12/31/2001  23:50 , -40.0\n"
            "01/01/2002  00:00 , 189.5\n");
  // With no samples the heading is still written, with no lines after it.
  log.sampleCount = 0;
  EXPECT_EQ(text(0), "Log Data\n--------\nFormat: [Time/Date , Temperature] (Celsius)\n");
}
