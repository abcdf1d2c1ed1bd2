// The tray: loggers added up to its size and found by identity, the reader holding at most one
// of them, and the identities given to loggers added without one.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/bench/tray.h"

namespace sim {
namespace {

const uint8_t SECOND[8] = {0x21, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

TEST(Tray, AddedLoggersWaitOffTheBusUntilOneIsInserted) {
  static BenchState state;
  BenchInit(state, 1000, 2000);
  ASSERT_EQ(ReaderLogger(state), &state.loggers[0]);
  Logger* added = TrayAdd(state, SECOND, 5000);
  ASSERT_EQ(added, &state.loggers[1]);
  EXPECT_EQ(LoggerClock(*added), 5000);
  EXPECT_EQ(ReaderLogger(state), &state.loggers[0]);  // adding leaves the reader as it was
  EXPECT_EQ(TrayFind(state, SECOND), 1);
  EXPECT_EQ(TrayFind(state, DEFAULT_IDENTITY), 0);

  state.loggers[1].attached = 0;
  TrayInsert(state, 1);
  EXPECT_EQ(ReaderLogger(state), &state.loggers[1]);
  EXPECT_EQ(state.loggers[1].attached, 1);  // put in the reader is put on the bus
  TrayTakeOut(state);
  EXPECT_EQ(ReaderLogger(state), nullptr);
  TrayInsert(state, 5);  // no such logger: the reader stays empty
  EXPECT_EQ(ReaderLogger(state), nullptr);
}

TEST(Tray, AFullTrayTakesNoMore) {
  static BenchState state;
  BenchInit(state, 1000, 2000);
  uint8_t identity[8];
  while (state.loggerCount < TRAY_MAX) {
    TrayFreeIdentity(state, identity);
    ASSERT_NE(TrayAdd(state, identity, 2000), nullptr);
  }
  TrayFreeIdentity(state, identity);
  EXPECT_EQ(TrayFind(state, identity), TRAY_NOT_FOUND);
  EXPECT_EQ(TrayAdd(state, identity, 2000), nullptr);
  EXPECT_EQ(state.loggerCount, TRAY_MAX);
}

// The default series counts the serial number up from the default identity, passing over the
// numbers in use, whichever logger holds them.
TEST(Tray, FreeIdentitiesFollowTheDefaultSeries) {
  static BenchState state;
  BenchInit(state, 1000, 2000);
  uint8_t identity[8];
  TrayFreeIdentity(state, identity);
  const uint8_t next[8] = {0x21, 0x6C, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
  EXPECT_EQ(0, std::memcmp(identity, next, 8));
  const uint8_t after[8] = {0x21, 0x6D, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
  TrayAdd(state, after, 2000);
  TrayAdd(state, next, 2000);
  TrayFreeIdentity(state, identity);
  const uint8_t third[8] = {0x21, 0x6E, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
  EXPECT_EQ(0, std::memcmp(identity, third, 8));
  std::memcpy(state.loggers[0].identity, SECOND, 8);  // the default itself is free again
  TrayFreeIdentity(state, identity);
  EXPECT_EQ(0, std::memcmp(identity, DEFAULT_IDENTITY, 8));
}

}  // namespace
}  // namespace sim
