// The lockout's schedule: nothing for four failures, a minute at five, doubling to an hour.
#include "vandesk/people/lockout.h"

#include <gtest/gtest.h>

namespace {

TEST(Lockout, LocksAtTheFifthFailureAndDoublesUpToAnHour) {
  const int64_t expected[] = {0, 0, 0, 0, 0, 60, 120, 240, 480, 960, 1920, 3600, 3600};
  for (int32_t failures = 0; failures <= 12; ++failures)
    EXPECT_EQ(LockoutSeconds(failures), expected[failures]) << failures;
  EXPECT_EQ(LockoutSeconds(INT32_MAX), 3600);
}

TEST(Lockout, FailuresInARowLockUntilTheirTimeAndAGoodSignInOrAnUnlockClearsThem) {
  const int64_t now = 1800000000;
  Account account{"alice", "Alice Smith", ROLE_REVIEWER};
  for (int i = 0; i < 4; ++i)
    account = AfterFailedSignIn(account, now);
  EXPECT_FALSE(IsLocked(account, now));
  account = AfterFailedSignIn(account, now);
  EXPECT_EQ(account.failedInARow, 5);
  EXPECT_TRUE(IsLocked(account, now + 59));
  EXPECT_FALSE(IsLocked(account, now + 60));
  // The next failure after the lock ran out counts on from five.
  account = AfterFailedSignIn(account, now + 60);
  EXPECT_EQ(account.lockedUntil, now + 60 + 120);
  const Account signedIn = AfterGoodSignIn(account);
  EXPECT_EQ(signedIn.failedInARow, 0);
  EXPECT_FALSE(IsLocked(signedIn, now + 61));
  const Account unlocked = Unlocked(account);
  EXPECT_FALSE(IsLocked(unlocked, now + 61));
  // After an unlock it takes five failures again.
  EXPECT_FALSE(IsLocked(AfterFailedSignIn(unlocked, now + 62), now + 62));
  EXPECT_EQ(unlocked.name, "alice");
  EXPECT_EQ(unlocked.roles, ROLE_REVIEWER);
}

}  // namespace
