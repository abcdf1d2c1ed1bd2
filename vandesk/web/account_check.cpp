// Every path through the check does one Argon2id verification, whether the name is known, the
// account locked or disabled, or the password of the wrong length: only the archive's answers
// differ, and those take the same time for every name.
#include "vandesk/web/account_check.h"

#include "vandesk/people/lockout.h"
#include "vandesk/people/password_hash.h"
#include "vandesk/people/people_limits.h"

namespace {

// A failure recorded; SIGN_IN_REFUSED unless the archive could not record it.
SignInOutcome Refuse(ReviewSource& source, const std::string& name, const Account& after,
                     std::string& message) {
  // An empty `name` stands for an account that was not found. The failure is still recorded, and a
  // failure the archive cannot record becomes SIGN_IN_FAILED rather than an ordinary refusal.
  std::string error;
  if (source.RecordSignIn(name, false, after, error) != ANSWER_OK) {
    message = "the failed sign-in could not be recorded: " + error;
    return SIGN_IN_FAILED;
  }
  message = SIGN_IN_REFUSED_TEXT;
  return SIGN_IN_REFUSED;
}

}  // namespace

bool PasswordFromText(const std::string& text, Password& password) {
  password.Clear();
  for (const char byte : text) {
    // Text that does not fit clears what was already taken, so a cut-off password is never left to
    // be checked.
    if (!password.Append(byte)) {
      password.Clear();
      return false;
    }
  }
  return true;
}

SignInOutcome CheckAccountPassword(ReviewSource& source, const std::string& name,
                                   const Password& password, int64_t now, Account& account,
                                   std::string& message) {
  std::string why;
  std::string hash;
  // A name that breaks the naming rules is not looked up. It keeps ANSWER_NOT_FOUND and so takes
  // the same path as an unknown one.
  ReviewAnswer found = ANSWER_NOT_FOUND;
  if (CheckAccountName(name, why)) found = source.FindAccount(name, account, hash, why);
  if (found == ANSWER_FAILED) {
    message = "the archive could not be read for the sign-in: " + why;
    return SIGN_IN_FAILED;
  }
  const bool sized = password.Size() >= PASSWORD_MIN && password.Size() <= PASSWORD_MAX;
  // `found` is tested first because `account` holds the archive's answer only after ANSWER_OK. A
  // locked account is refused here even with the right password.
  if (found != ANSWER_OK || !account.enabled || IsLocked(account, now) || !sized) {
    VerifyUnknownAccount(password);
    // An open account given a password of the wrong length counts as one more failure. A locked or
    // disabled account is passed on unchanged, so attempts against it add nothing to its failures.
    return Refuse(source, found == ANSWER_OK ? name : "",
                  found == ANSWER_OK && account.enabled && !IsLocked(account, now)
                      ? AfterFailedSignIn(account, now)
                      : account,
                  message);
  }
  const PasswordCheck check = VerifyPassword(hash, password);
  if (check == PASSWORD_FAULT) {
    message = "the password could not be checked (the machine lacks the memory for it)";
    return SIGN_IN_FAILED;
  }
  if (check != PASSWORD_MATCHES)
    return Refuse(source, name, AfterFailedSignIn(account, now), message);
  // A good sign-in is written only when there are failures or a lock to clear. If that write fails
  // the sign-in fails too.
  if (account.failedInARow != 0 || account.lockedUntil != 0) {
    account = AfterGoodSignIn(account);
    if (source.RecordSignIn(name, true, account, why) != ANSWER_OK) {
      message = "the sign-in could not be recorded: " + why;
      return SIGN_IN_FAILED;
    }
  }
  // This comes after the password matched, so only someone who knows it learns that it must be
  // changed. The failures are already cleared by then.
  if (account.mustChangePassword) {
    message =
        "The password an admin set must be changed before its first use: vandesk user "
        "password ARCHIVE " +
        name + " at the desk.";
    return SIGN_IN_MUST_CHANGE;
  }
  return SIGN_IN_OK;
}
