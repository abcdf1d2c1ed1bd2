// Bringing a bench forward to the PC's present: the logger lives the time that passed, unless
// its clock is stopped.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/bench/state.h"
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
  LoggerStore(state.logger, REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
  state.logger.clockRunning = 0;
  static BenchState later;
  later = state;
  BenchBringForward(later, 1000 + 86400);
  EXPECT_EQ(0, std::memcmp(state.logger.memory, later.logger.memory, LOGGER_MEMORY_SIZE));
  later.logger.clockRunning = 1;
  BenchBringForward(later, 1000 + 86400 + 120);
  EXPECT_EQ(LoggerCounter(later.logger, REG_MISSION_SAMPLES), 3u);
}

}  // namespace
}  // namespace sim
