// Signing in: the account read, its password asked and checked, every failure counted and
// recorded, the password changed where an admin set it.
#include "vandesk/command/sign_in.h"

#include <cstdlib>
#include <ctime>

#include <unistd.h>

#include "vandesk/archive/chain_text.h"
#include "vandesk/people/lockout.h"
#include "vandesk/people/password_hash.h"
#include "vandesk/people/people_limits.h"

namespace {

// Decides who acts on an archive and proves it by password. SignIn asks whether the archive has
// accounts: without them the operating system's user acts, with them SignInAccount checks the
// password, records failures through RecordFailure, raises an old hash and has an admin-set
// password changed. The ActingAccount it fills is what Permitted later gives to the rules, so
// SignIn comes first. This one text serves both an unknown name and a wrong password, so the
// answer does not tell which names exist.
constexpr const char* SIGN_IN_REFUSED = "wrong account name or password";

// Returns false so that callers can pass the message on and fail in one statement.
bool ArchiveFailed(const ArchiveMessage& message, std::string& why) {
  why = message.text;
  return false;
}

// The passwords of a sign-in in the terminal's order: the account's own (when one signs in),
// a new one for it (when it must change it), then the extra ones.
PasswordRead ReadAll(const SignInRequest& request, std::vector<PasswordAsk> asks,
                     ExtraPasswords& extra, std::vector<Password*> into, std::string& why) {
  // With nothing to ask, no terminal is needed, so a command without accounts or extra passwords
  // also runs where there is none.
  if (asks.empty()) return PASSWORD_READ;
  PasswordSource source;
  if (request.passwordFd >= 0) {
    source.fd = request.passwordFd;
  } else if (OpenPasswordTerminal(source, why) != PASSWORD_READ) {
    return PASSWORD_REFUSED;
  }
  std::unique_ptr<Password[]> read(new Password[asks.size()]);
  const PasswordRead result = ReadPasswords(source, asks.data(), asks.size(), read.get(), why);
  // Only a terminal opened here is closed. A descriptor from --password-fd stays open, because a
  // sign-in reads from it twice: first the account's own password, then the new and extra ones.
  if (source.terminal) close(source.fd);
  if (result != PASSWORD_READ) return result;
  // Each password into its place, the buffer it was read into wiped as it goes.
  for (std::size_t i = 0; i < asks.size(); ++i) {
    // The first into.size() answers go to `into`, the rest to `extra`: with one own password and
    // two asks, read[1] lands in extra.passwords[0]. The caller must have allocated
    // extra.passwords for its asks.
    Password& target = i < into.size() ? *into[i] : extra.passwords[i - into.size()];
    target.Clear();
    for (std::size_t b = 0; b < read[i].Size(); ++b)
      target.Append(read[i].Bytes()[b]);
    read[i].Clear();
  }
  return PASSWORD_READ;
}

// A failed sign-in in the trail, and counted on the account it names.
bool RecordFailure(Archive& archive, const StoredAccount* known, const std::string& what,
                   std::string& why) {
  ArchiveMessage message{};
  // For an unknown name the trail gets the words "unknown account" and not what was typed.
  ChainRow rows[2] = {AuditRow(known != nullptr ? known->account.name : "unknown account",
                               "failed sign-in", 0, "", what, ""),
                      {}};
  int32_t rowCount = 1;
  StoredAccount after;
  // Only a wrong password counts towards the lock; tries on a disabled or locked account leave
  // just their trail row.
  if (known != nullptr && what == "wrong password") {
    after = *known;
    after.account = AfterFailedSignIn(known->account, DeskNow());
    // Asked of the state after this failure, so the failure that reaches the limit writes its own
    // row and the lock's row in one commit.
    if (IsLocked(after.account, DeskNow())) {
      rows[1] = AuditRow(after.account.name, "lock", 0, "",
                         "for " + std::to_string(LockoutSeconds(after.account.failedInARow)) +
                             " s after " + std::to_string(after.account.failedInARow) +
                             " failed sign-ins",
                         "");
      rowCount = 2;
    }
  }
  const bool counted = known != nullptr && what == "wrong password";
  // Count and trail rows are committed together. When nothing is counted, zero accounts are passed
  // and `after` is not a state to store.
  if (CommitAccountChange(archive, &after, counted ? 1 : 0, rows, rowCount, message) !=
      ARCHIVE_OK) {
    return ArchiveFailed(message, why);
  }
  return true;
}

// A new password's hash into the account, the change recorded as "changed" only.
bool ChangeOwnPassword(Archive& archive, StoredAccount& stored, const Password& password,
                       std::string& why) {
  std::string hash;
  if (HashPassword(password, hash, why) != PASSWORD_MATCHES) return false;
  stored.passwordHash = hash;
  // Cleared in the same commit as the new hash, so the account is not asked again at its next
  // sign-in.
  stored.account.mustChangePassword = false;
  ChainRow rows[] = {StoredAccountRow(stored),
                     AuditRow(stored.account.name, "password change", 0, "", "changed", "")};
  ArchiveMessage message{};
  if (CommitAccountChange(archive, &stored, 1, rows, 2, message) != ARCHIVE_OK) {
    return ArchiveFailed(message, why);
  }
  return true;
}

bool SignInAccount(Archive& archive, const SignInRequest& request, ExtraPasswords& extra,
                   ActingAccount& acting, std::string& why) {
  if (request.user.empty()) {
    why = "the archive has accounts: name yours with --user or VANDESK_USER";
    return false;
  }
  ArchiveMessage message{};
  StoredAccount stored;
  // A name that is not found is no error yet: the password is asked all the same, and the refusal
  // comes after it.
  const ArchiveResult found = ReadAccount(archive, request.user, stored, message);
  if (found != ARCHIVE_OK && found != ARCHIVE_NOT_FOUND) return ArchiveFailed(message, why);
  const bool known = found == ARCHIVE_OK;
  // The account's own password first; a new one, and the passwords the command asks beside,
  // only once it has signed in.
  Password password;
  if (ReadAll(request, {{"Password for " + request.user + ": ", false}}, extra, {&password}, why) !=
      PASSWORD_READ) {
    return false;
  }
  const bool mustChange = known && stored.account.mustChangePassword;
  const int64_t now = DeskNow();
  std::string refusal;
  std::string what;
  if (!known) {
    VerifyUnknownAccount(password);  // the same work as for a known name
    what = "unknown account";
  } else if (!stored.account.enabled) {
    what = "disabled";
    refusal = "account " + stored.account.name + " is disabled";
  } else if (IsLocked(stored.account, now)) {
    // The password is not checked while the lock holds, so the right one is refused too.
    what = "locked";
    refusal = "account " + stored.account.name + " is locked after failed sign-ins";
  } else {
    const PasswordCheck check = VerifyPassword(stored.passwordHash, password);
    // A fault is not the person's mistake: it is neither counted nor recorded.
    if (check == PASSWORD_FAULT) {
      why = "the password cannot be checked (out of memory)";
      return false;
    }
    if (check == PASSWORD_WRONG) what = "wrong password";
  }
  if (!what.empty()) {
    if (!RecordFailure(archive, known ? &stored : nullptr, what, why)) return false;
    why = refusal.empty() ? SIGN_IN_REFUSED : refusal;
    return false;
  }
  std::vector<PasswordAsk> asks;
  Password fresh;
  std::vector<Password*> own;
  if (mustChange) {
    asks.push_back({"New password for " + request.user + " (set by an admin): ", true});
    own.push_back(&fresh);
  }
  // When the command itself is a change of this account's password, the forced new one already
  // serves, and asking for it again would want a third line of input.
  const bool ownNew = mustChange && extra.ownNewPasswordOf == request.user;
  if (!ownNew) asks.insert(asks.end(), extra.asks.begin(), extra.asks.end());
  // All remaining passwords are read before the account is written, so breaking off at a prompt
  // changes nothing.
  if (ReadAll(request, asks, extra, own, why) != PASSWORD_READ) return false;
  const bool raise = HashNeedsRaising(stored.passwordHash);
  // An account with no failures behind it and a current hash needs no write here.
  if (stored.account.failedInARow != 0 || raise) {
    stored.account = AfterGoodSignIn(stored.account);
    // The plain password is at hand only during a sign-in, so this is where an old hash can be
    // replaced. PASSWORD_MATCHES is also HashPassword's success.
    if (raise && HashPassword(password, stored.passwordHash, why) != PASSWORD_MATCHES) return false;
    // A hash made again is a new state of the account for the chain.
    ChainRow state = StoredAccountRow(stored);
    // Clearing the failure count alone adds no chain row; a new hash does.
    if (CommitAccountChange(archive, &stored, 1, &state, raise ? 1 : 0, message) != ARCHIVE_OK) {
      return ArchiveFailed(message, why);
    }
  }
  if (stored.account.mustChangePassword && !ChangeOwnPassword(archive, stored, fresh, why)) {
    return false;
  }
  acting.changedOwnPassword = mustChange;
  acting.signedIn = true;
  // Copied last, so it carries the cleared count and any new hash.
  acting.stored = stored;
  acting.actor = stored.account.name;
  SetArchiveActor(archive, acting.actor);
  return true;
}

}  // namespace

int64_t DeskNow() {
  return static_cast<int64_t>(std::time(nullptr));
}

bool ReadSignInRequest(const ParsedCommand& parsed, int userIndex, int fdIndex,
                       SignInRequest& request, std::string& why) {
  request = SignInRequest{};
  request.named = OptionGiven(parsed, userIndex, &request.user);
  if (!request.named) {
    // Leaves `named` false, which lets SignIn ignore the variable where the archive has no
    // accounts.
    const char* fromEnvironment = std::getenv("VANDESK_USER");
    if (fromEnvironment != nullptr) request.user = fromEnvironment;
  }
  std::string fd;
  if (OptionGiven(parsed, fdIndex, &fd)) {
    char* end = nullptr;
    const long number = std::strtol(fd.c_str(), &end, 10);
    // "3x" stops before its end and is refused. A number too big for long comes back as LONG_MAX
    // and fails the upper bound, so the cast below loses nothing.
    if (fd.empty() || *end != '\0' || number < 0 || number > 65535) {
      why = "--password-fd '" + fd + "': not a descriptor number";
      return false;
    }
    request.passwordFd = static_cast<int>(number);
  }
  if (!request.user.empty()) {
    std::string nameWhy;
    if (!CheckAccountName(request.user, nameWhy)) {
      why = "--user: " + nameWhy;
      return false;
    }
  }
  return true;
}

bool SignIn(Archive& archive, const SignInRequest& request, ExtraPasswords& extra,
            ActingAccount& acting, std::string& why) {
  acting = ActingAccount{};
  ArchiveMessage message{};
  if (ArchiveHasAccounts(archive, acting.archiveHasAccounts, message) != ARCHIVE_OK) {
    return ArchiveFailed(message, why);
  }
  if (acting.archiveHasAccounts) return SignInAccount(archive, request, extra, acting, why);
  // Refused so that nobody believes the action was recorded under that name.
  if (request.named) {
    why = "--user " + request.user + ": the archive has no accounts";
    return false;
  }
  acting.actor = ArchiveActor(archive);
  if (ReadAll(request, extra.asks, extra, {}, why) != PASSWORD_READ) return false;
  return true;
}

bool Permitted(const ActingAccount& acting, ActionRequest request, std::string& why) {
  request.archiveHasAccounts = acting.archiveHasAccounts;
  // Null tells the rules that no account is signed in. The pointer reaches into `acting`, which
  // outlives the call.
  request.actor = acting.signedIn ? &acting.stored.account : nullptr;
  request.now = DeskNow();
  return MayAct(request, why) == PERMIT_ALLOWED;
}

bool SignInToAct(Archive& archive, const SignInRequest& request, PeopleAction action,
                 ActingAccount& acting, std::string& why) {
  ExtraPasswords none;
  if (!SignIn(archive, request, none, acting, why)) return false;
  ActionRequest asked;
  asked.action = action;
  return Permitted(acting, asked, why);
}
