// The lockout after failed sign-ins, as pure functions of the account and the time: five
// failures in a row lock the account for a minute, each further failure doubles that, up to an
// hour; a good sign-in or an admin's unlock clears it.
#pragma once

#include <cstdint>

#include "vandesk/people/account.h"

inline constexpr int32_t LOCKOUT_FAILURES = 5;  // in a row, before the first lock
inline constexpr int64_t LOCKOUT_FIRST_SECONDS = 60;
inline constexpr int64_t LOCKOUT_LONGEST_SECONDS = 3600;

// How long `failedInARow` failures lock an account: 0 below five, then 60 s, 120 s, ... at most
// an hour.
int64_t LockoutSeconds(int32_t failedInARow);

// Whether the account is locked at `now` (seconds since 1970 UTC). A sign-in to a locked
// account is refused before its password is looked at, and changes nothing here.
bool IsLocked(const Account& account, int64_t now);

// The account after a wrong password at `now`: one more failure, locked for as long as that
// many failures lock it.
Account AfterFailedSignIn(const Account& account, int64_t now);

// The account after a good sign-in, and after an admin's unlock: no failure, not locked.
Account AfterGoodSignIn(const Account& account);
Account Unlocked(const Account& account);
