// Signing in for a command: the account read, its password asked once and checked, and the
// account's state after it (failures in a row, a lock) written with its audit row.
#include "vandesk/command/acting_account.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/people/lockout.h"
#include "vandesk/people/password_hash.h"
#include "vandesk/people/password_input.h"

namespace {

// Writes the account's state after a sign-in with its audit row; false with `why`.
bool RecordSignIn(Archive& archive, const StoredAccount& stored, const std::string& event,
                  const std::string& newValue, std::string& why) {
  // The row is handed over together with the account, so the state and its audit entry go through
  // one commit call.
  ChainRow row = AuditRow(stored.account.name, event, 0, "", newValue, "");
  ArchiveMessage message{};
  if (CommitAccountChange(archive, &stored, 1, &row, 1, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  return true;
}

bool ReadOnePassword(const SignInOptions& options, const std::string& name, Password& password,
                     std::string& why) {
  PasswordSource source;
  // A descriptor from the command line takes the terminal's place; the terminal is opened only
  // when there is none.
  if (options.passwordFd >= 0) {
    source.fd = options.passwordFd;
  } else if (OpenPasswordTerminal(source, why) != PASSWORD_READ) {
    return false;
  }
  const PasswordAsk ask{"Password for " + name + ": ", false};
  return ReadPasswords(source, &ask, 1, &password, why) == PASSWORD_READ;
}

}  // namespace

bool ReadPasswordFd(const std::string& text, int& fd, std::string& why) {
  // strtol reports overflow through errno and does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // "7x" leaves `end` at the x. Empty text leaves it at the NUL, hence its own test. The upper
  // bound also keeps the cast to int from losing anything.
  if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value > 1024 * 1024) {
    why = "--password-fd '" + text + "': not a descriptor number";
    return false;
  }
  fd = static_cast<int>(value);
  return true;
}

bool SignIn(Archive& archive, const SignInOptions& options, ActingAccount& acting,
            std::string& why) {
  ArchiveMessage message{};
  if (ArchiveHasAccounts(archive, acting.archiveHasAccounts, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  // Without accounts there is no password to ask, and `acting.account` is left as the caller gave
  // it.
  if (!acting.archiveHasAccounts) {
    acting.name = ArchiveActor(archive);
    return true;
  }
  // The option wins; the environment is used only when the option is empty.
  std::string name = options.user;
  const char* fromEnvironment = std::getenv("VANDESK_USER");
  if (name.empty() && fromEnvironment != nullptr) name = fromEnvironment;
  if (name.empty()) {
    why = "the archive has accounts: name yours with --user NAME (or VANDESK_USER)";
    return false;
  }
  Password password;
  // Asked before the account is looked up, so an unknown name gets the same prompt as a known one.
  if (!ReadOnePassword(options, name, password, why)) return false;
  StoredAccount stored;
  const ArchiveResult found = ReadAccount(archive, name, stored, message);
  if (found == ARCHIVE_NOT_FOUND) {
    // As long as a known account's check, so that the time does not tell which names exist.
    VerifyUnknownAccount(password);
    ChainRow row = AuditRow("unknown account", "sign-in failed", 0, "", "", "");
    AppendChainRows(archive, &row, 1, message);
    // The same words as for a wrong password below, so the text does not tell the two apart.
    why = "sign-in refused: unknown account or wrong password";
    return false;
  }
  if (found != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  // Tested before the password: a locked account is refused even with the right one, and the try
  // adds no failure to its count.
  if (IsLocked(stored.account, now)) {
    why = "account " + name + " is locked after failed sign-ins";
    return false;
  }
  if (VerifyPassword(stored.passwordHash, password) != PASSWORD_MATCHES) {
    const bool wasLocked = stored.account.lockedUntil > now;
    // The new state must be in `stored` before RecordSignIn, which writes what it finds there.
    stored.account = AfterFailedSignIn(stored.account, now);
    // The sign-in is refused whether or not the write succeeds, so the write's error text is not
    // passed on.
    std::string ignored;
    RecordSignIn(archive, stored, "sign-in failed", "", ignored);
    // The failure that brings on the lock gets a second row of its own.
    if (!wasLocked && IsLocked(stored.account, now)) {
      RecordSignIn(archive, stored, "account locked", "", ignored);
    }
    why = "sign-in refused: unknown account or wrong password";
    return false;
  }
  // With no failures to reset, a good sign-in writes nothing. With some, the reset must be stored
  // or the sign-in fails.
  if (stored.account.failedInARow != 0) {
    stored.account = AfterGoodSignIn(stored.account);
    if (!RecordSignIn(archive, stored, "sign-in", "", why)) return false;
  }
  acting.account = stored.account;
  acting.name = name;
  // Reached only after the password matched, so a refused name never becomes the archive's actor
  // here.
  SetArchiveActor(archive, name);
  return true;
}
