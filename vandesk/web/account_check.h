// A person proving who they are on the web: an account name and a password checked against the
// archive's account, in the same time whether the name is known or not, with the lockout and
// the audit row that the archive's rules ask for a failure.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/people/account.h"
#include "vandesk/people/password.h"
#include "vandesk/web/review_source.h"

enum SignInOutcome : int16_t {
  SIGN_IN_OK = 0,
  SIGN_IN_REFUSED = 1,      // a wrong name or password, a locked or disabled account
  SIGN_IN_MUST_CHANGE = 2,  // right, but the password an admin set must be changed first
  SIGN_IN_FAILED = 3,       // the archive could not answer or record it; `message` says why
};

// The one answer to a refused sign-in: it does not tell which of its causes it was, so that it
// cannot be used to learn which names exist.
inline constexpr const char* SIGN_IN_REFUSED_TEXT =
    "The account name or the password is wrong, or the account is locked after failed "
    "sign-ins or disabled.";

// `text` as a Password; false when it is longer than any password (it is then empty).
bool PasswordFromText(const std::string& text, Password& password);

// Checks `name` and `password` at `now` (seconds since 1970 UTC). A failure is recorded (the
// account's failures and lock, an audit row); a good check clears the account's failures. On
// SIGN_IN_OK `account` is the account as the archive has it now.
SignInOutcome CheckAccountPassword(ReviewSource& source, const std::string& name,
                                   const Password& password, int64_t now, Account& account,
                                   std::string& message);
