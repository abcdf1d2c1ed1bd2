// The BIOS tick count: the test seam, and the monotonic count's range and direction.
#include "platform/bios_ticks.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

uint32_t FixedTicks() {
  return 0x1800AF;
}

TEST(BiosTicks, SeamReplacesTheClockUntilReset) {
  SetBiosTickSource(FixedTicks);
  EXPECT_EQ(BiosTickCount(), 0x1800AFu);
  SetBiosTickSource(nullptr);
  EXPECT_LT(BiosTickCount(), BIOS_TICKS_PER_DAY);
}

TEST(BiosTicks, CountsAboutEighteenTicksASecond) {
  uint32_t before = BiosTickCount();
  usleep(250000);  // 4.55 ticks
  uint32_t after = BiosTickCount();
  if (after < before) GTEST_SKIP() << "the count went back to 0 at midnight meanwhile";
  EXPECT_GE(after - before, 4u);
}

}  // namespace
