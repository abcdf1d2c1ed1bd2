// The lockout's schedule.
#include "vandesk/people/lockout.h"

// Turns a run of failed sign-ins into a lock that grows with the run; each change comes back as a
// new Account, and the one passed in stays as it was.
int64_t LockoutSeconds(int32_t failedInARow) {
  if (failedInARow < LOCKOUT_FAILURES) return 0;
  int64_t seconds = LOCKOUT_FIRST_SECONDS;
  for (int32_t beyond = failedInARow - LOCKOUT_FAILURES; beyond > 0; --beyond) {
    seconds *= 2;
    // Returning here ends the loop after at most six doublings, however large the count: 10
    // failures give 1920 s, 11 reach 3840 and give 3600.
    if (seconds >= LOCKOUT_LONGEST_SECONDS) return LOCKOUT_LONGEST_SECONDS;
  }
  return seconds;
}

bool IsLocked(const Account& account, int64_t now) {
  return now < account.lockedUntil;
}

Account AfterFailedSignIn(const Account& account, int64_t now) {
  Account after = account;
  // Holds at INT32_MAX, where one more would overflow.
  if (after.failedInARow < INT32_MAX) ++after.failedInARow;
  const int64_t seconds = LockoutSeconds(after.failedInARow);
  after.lockedUntil = seconds > 0 ? now + seconds : 0;
  return after;
}

Account AfterGoodSignIn(const Account& account) {
  Account after = account;
  after.failedInARow = 0;
  after.lockedUntil = 0;
  return after;
}

Account Unlocked(const Account& account) {
  return AfterGoodSignIn(account);
}
