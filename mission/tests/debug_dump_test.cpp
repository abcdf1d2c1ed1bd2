// The hexadecimal dump's log section: as many stored bytes as were decoded, in storage order.
#include <gtest/gtest.h>

#include <string>

#include "mission/temperature_log.h"
#include "test_support.h"

namespace {

// The other records stay zeroed, as only the log varies. The result runs from the heading to the
// end of the dump, so anything printed after the log would fail the comparison.
std::string LogSection(const TemperatureLog& log) {
  static MissionStatus status{};
  static AlarmLog alarms{};
  static Histogram histogram{};
  const std::string dump = TextOf([&](char* t, std::size_t n) {
    return FormatDebugDump(status, alarms, histogram, log, t, n);
  });
  return dump.substr(dump.find("Log:\n"));
}

}  // namespace

TEST(FormatDebugDump, BreaksTheLogSectionAfterEverySixteenthByte) {
  TemperatureLog log{};
  // The whole ring is filled, so bytes printed beyond sampleCount would show up.
  for (int i = 0; i < LOG_SAMPLES; ++i)
    log.logPages[i] = static_cast<uint8_t>(0xA0 + i);
  log.sampleCount = 20;
  EXPECT_EQ(LogSection(log),
            "Log:\n"
            "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF \n"
            "B0 B1 B2 B3 ");
  // A full row gets its line break even when no byte follows.
  log.sampleCount = 16;
  EXPECT_EQ(LogSection(log), "Log:\nA0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF \n");
  log.sampleCount = 0;
  EXPECT_EQ(LogSection(log), "Log:\n");
}
