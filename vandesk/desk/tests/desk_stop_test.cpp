// The desk's stop requests: the wait deadline runs only while a wait is under way, a caught
// signal stops at once unless held, and a held one stops when its grace is over.
#include "vandesk/desk/desk_stop.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

namespace {

// Polls StopRequested until it answers `wanted` or `seconds` pass.
bool AnswersWithin(uint8_t wanted, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (StopRequested() == wanted) return true;
    PauseMs(5);
  }
  return false;
}

TEST(DeskStop, TheDeadlineCountsOnlyWhileAWaitIsUnderWay) {
  SetWaitLimit(0.05);
  PauseMs(100);
  EXPECT_EQ(StopRequested(), DESK_GO_ON);  // no wait began
  StartWaitClock();
  EXPECT_TRUE(AnswersWithin(DESK_STOP_TIMEOUT, 30));
  StopWaitClock();
  EXPECT_EQ(StopRequested(), DESK_GO_ON);
  SetWaitLimit(0);
  StartWaitClock();
  PauseMs(100);
  EXPECT_EQ(StopRequested(), DESK_GO_ON);  // no limit set
  StopWaitClock();
}

TEST(DeskStop, ASignalStopsAtOnceUnlessHeldForItsGrace) {
  CatchStopSignals();
  HoldSignals(0.1);
  raise(SIGTERM);
  EXPECT_EQ(CaughtSignal(), SIGTERM);
  EXPECT_EQ(StopRequested(), DESK_GO_ON);
  EXPECT_TRUE(AnswersWithin(DESK_STOP_SIGNAL, 30));
  HoldSignals(1000);
  EXPECT_EQ(StopRequested(), DESK_GO_ON);
  ReleaseSignals();
  EXPECT_EQ(StopRequested(), DESK_STOP_SIGNAL);
  EXPECT_TRUE(DeskKeyTest());
  EXPECT_EQ(LastStop(), DESK_STOP_SIGNAL);
  ForgetCaughtSignal();
  EXPECT_EQ(StopRequested(), DESK_GO_ON);
}

}  // namespace
