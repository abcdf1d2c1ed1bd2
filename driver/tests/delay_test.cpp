// The millisecond clock and the delay on the BIOS tick count, driven through the tick seam:
// whole ticks, and an end once the time has passed even when the count goes back to 0.
#include <gtest/gtest.h>

#include "driver/driver_gate.h"
#include "platform/bios_ticks.h"

namespace {

// A tick count that advances one tick with every reading; `resetAt` readings in, it is set
// back to `resetTo` and counts on from there.
uint32_t realTicks;  // ticks that have truly passed since the source was set
uint32_t firstCount;
uint32_t resetAt;
uint32_t resetTo;

uint32_t ScriptedTicks() {
  uint32_t passed = realTicks++;
  if (passed < resetAt) return firstCount + passed;
  return resetTo + (passed - resetAt);
}

class DelayTest : public ::testing::Test {
 protected:
  void Script(uint32_t first, uint32_t resetAfter, uint32_t resetValue) {
    realTicks = 0;
    firstCount = first;
    resetAt = resetAfter;
    resetTo = resetValue;
    SetBiosTickSource(ScriptedTicks);
  }
  void TearDown() override { SetBiosTickSource(nullptr); }
};

TEST_F(DelayTest, ClockCountsFiftyFiveMillisecondsATick) {
  Script(BIOS_TICKS_PER_DAY - 1, UINT32_MAX, 0);
  EXPECT_EQ(ClockMs(), (BIOS_TICKS_PER_DAY - 1) * 55);
}

TEST_F(DelayTest, WaitsWholeTicksPlusOne) {
  struct Row {
    uint32_t ms;
    uint32_t ticks;
  };
  const Row rows[] = {{0, 1}, {3, 2}, {55, 2}, {56, 3}, {110, 3}, {111, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ms);
    Script(1000, UINT32_MAX, 0);
    EXPECT_EQ(DelayMs(row.ms), (1000 + row.ticks) * 55);
    EXPECT_EQ(realTicks, row.ticks + 1) << "one reading a tick";
  }
}

TEST_F(DelayTest, EndsOnceTheTimeHasPassedWhenTheCountGoesBack) {
  struct Row {
    const char* name;
    uint32_t first;
    uint32_t resetAfter;
    uint32_t resetTo;
  };
  const Row rows[] = {
      {"midnight", BIOS_TICKS_PER_DAY - 2, 2, 0},
      {"set back during the day", 5000, 3, 10},
      {"set back to 0 right away", 70000, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Script(row.first, row.resetAfter, row.resetTo);
    DelayMs(220);  // five ticks
    uint32_t passed = realTicks - 1;
    EXPECT_GE(passed, 5u) << "ended early";
    EXPECT_LE(passed, 6u) << "at most one tick late across the reset";
  }
}

TEST_F(DelayTest, VeryLongWaitDoesNotWrapIntoAShortOne) {
  Script(BIOS_TICKS_PER_DAY - 5, UINT32_MAX, 0);
  // ~4.29e9 ms: a target reading in 32 bits would wrap past zero and end at once.
  uint32_t ms = 0xFFFFFFF0u;
  resetAt = 4;  // midnight comes along the way
  DelayMs(ms);
  EXPECT_GE(static_cast<uint64_t>(realTicks - 1) * 55, static_cast<uint64_t>(ms));
}

}  // namespace
