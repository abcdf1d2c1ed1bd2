// Bringing a bench forward to the PC's present: every logger of the tray lives the time that
// passed, in the reader or not, unless its clock is stopped.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/bench/state.h"
#include "sim/bench/tray.h"
#include "sim/logger/civil_time.h"

namespace sim {
namespace {

int64_t At(int year, int month, int day, int hour, int minute, int second) {
  return CivilToSeconds(CivilTime{year, month, day, hour, minute, second});
}

TEST(BenchTime, AStoppedClockLeavesTheBytesAsStored) {
  static BenchState state;
  BenchInit(state, 1000, At(2026, 1, 1, 0, 0, 0));
  const uint8_t rate = 1;
  LoggerStore(state.loggers[0], REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
  state.loggers[0].clockRunning = 0;
  static BenchState later;
  later = state;
  BenchBringForward(later, 1000 + 86400);
  EXPECT_EQ(0, std::memcmp(state.loggers[0].memory, later.loggers[0].memory, LOGGER_MEMORY_SIZE));
  later.loggers[0].clockRunning = 1;
  BenchBringForward(later, 1000 + 86400 + 120);
  EXPECT_EQ(LoggerCounter(later.loggers[0], REG_MISSION_SAMPLES), 3u);
}

// A logger off the bus keeps sampling; one in the tray with its clock stopped does not.
TEST(BenchTime, EveryLoggerOfTheTrayLivesOn) {
  static BenchState state;
  BenchInit(state, 1000, At(2026, 1, 1, 0, 0, 0));
  const uint8_t second[8] = {0x21, 1, 0, 0, 0, 0, 0, 0};
  const uint8_t third[8] = {0x21, 2, 0, 0, 0, 0, 0, 0};
  const uint8_t rate = 1;
  for (const uint8_t* identity : {second, third}) {
    Logger& logger = *TrayAdd(state, identity, At(2026, 1, 1, 0, 0, 0));
    LoggerStore(logger, REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
  }
  state.loggers[2].clockRunning = 0;
  TrayTakeOut(state);
  BenchBringForward(state, 1000 + 600);
  EXPECT_EQ(LoggerClock(state.loggers[0]), At(2026, 1, 1, 0, 10, 0));
  EXPECT_EQ(LoggerCounter(state.loggers[1], REG_MISSION_SAMPLES), 11u);
  EXPECT_EQ(LoggerCounter(state.loggers[2], REG_MISSION_SAMPLES), 1u);
  EXPECT_EQ(LoggerClock(state.loggers[2]), At(2026, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace sim
