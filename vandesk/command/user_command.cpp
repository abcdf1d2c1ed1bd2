// vandesk user: the archive's accounts added, listed, disabled, given roles, a password or
// unlocked. The first account of an archive must be an admin and needs no --user; after that an
// admin signs in for every change, and the one table of who may do what decides.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "vandesk/archive/chain_text.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/sign_in.h"
#include "vandesk/people/lockout.h"
#include "vandesk/people/password_hash.h"
#include "vandesk/people/people_limits.h"

namespace {

// Turns "user VERB ARCHIVE [NAME]" into a checked UserRequest, then either prints the accounts or
// makes one change to one account. A change passes through a Change record in a fixed order:
// SignIn fills the acting account, ReadTargets adds the account concerned and the number of
// enabled admins, Permitted decides, Apply builds the new account with its chain rows, and
// CommitAccountChange stores them. Each step reads what the ones before it filled in. Failures
// travel as a text in why or message and end in CommandFailure.
enum UserOption : uint8_t { OPT_FULL_NAME, OPT_ROLE, OPT_USER, OPT_PASSWORD_FD };

// The order must be that of UserOption: a parsed option carries its index in this table, and that
// index is compared with OPT_ROLE and the other constants.
const std::vector<OptionSpec> USER_OPTIONS = {
    {"--full-name", true}, {"--role", true}, {USER_OPTION, true}, {PASSWORD_FD_OPTION, true}};

enum UserAction : uint8_t {
  USER_ADD,
  USER_LIST,
  USER_DISABLE,
  USER_PASSWORD,
  USER_ROLES,
  USER_UNLOCK
};

struct UserVerb {
  const char* name;
  UserAction action;
};

// Searched by name, so the order is free, but a new verb also needs its place in ReadUserRequest's
// checks, in ActionOf and in Apply, and in the two messages that list the verbs.
constexpr UserVerb USER_VERBS[] = {{"add", USER_ADD},         {"list", USER_LIST},
                                   {"disable", USER_DISABLE}, {"password", USER_PASSWORD},
                                   {"roles", USER_ROLES},     {"unlock", USER_UNLOCK}};

// What the command line asks.
struct UserRequest {
  UserAction action = USER_LIST;
  ArchiveLocation archive;
  std::string name;  // the account concerned
  std::string fullName;
  // A set of AccountRole bits, one for each role given.
  uint8_t roles = 0;
  bool rolesGiven = false;
  SignInRequest signIn;
};

// Collects the roles by OR, so --role may be repeated: reviewer and admin together set both bits,
// and the same role twice changes nothing. The first unknown role ends the reading. The cast is
// needed because | on small integers yields an int.
bool ReadRoles(const ParsedCommand& parsed, UserRequest& request, std::string& why) {
  for (const ParsedOption& option : parsed.options) {
    if (option.index != OPT_ROLE) continue;
    AccountRole role = ROLE_OPERATOR;
    if (!ParseRole(option.value, role)) {
      why = "--role '" + option.value + "': not operator, reviewer, approver or admin";
      return false;
    }
    request.roles = static_cast<uint8_t>(request.roles | role);
    request.rolesGiven = true;
  }
  return true;
}

// Checks the whole command line before any archive is opened, so a mistyped command changes
// nothing. On false, why holds the message and request may be half filled; the caller must not use
// it.
bool ReadUserRequest(int argc, char** argv, int first, UserRequest& request, std::string& why) {
  if (first >= argc) {
    why = "add, list, disable, password, roles or unlock";
    return false;
  }
  const std::string verb = argv[first];
  bool known = false;
  for (const UserVerb& entry : USER_VERBS) {
    if (verb == entry.name) {
      request.action = entry.action;
      known = true;
    }
  }
  if (!known) {
    why = "unknown 'user " + verb + "' (add, list, disable, password, roles or unlock)";
    return false;
  }
  ParsedCommand parsed;
  // Starts one past the verb, so the verb is not counted among the operands.
  if (!ParseCommandLine(argc, argv, first + 1, USER_OPTIONS, parsed, why)) return false;
  // The archive alone for list; the archive and an account's name for every other verb.
  const std::size_t operands = request.action == USER_LIST ? 1 : 2;
  if (parsed.operands.size() != operands) {
    why = request.action == USER_LIST ? "user list: one archive"
                                      : "user " + verb +
                                            ": an archive and an "
                                            "account's name";
    return false;
  }
  if (!ReadArchiveLocation(parsed.operands[0], request.archive, why)) return false;
  if (operands == 2) {
    request.name = parsed.operands[1];
    if (!CheckAccountName(request.name, why)) return false;
  }
  if (!ReadRoles(parsed, request, why) ||
      !ReadSignInRequest(parsed, OPT_USER, OPT_PASSWORD_FD, request.signIn, why)) {
    return false;
  }
  // Whether the option was given is kept apart from its value, because add demands it and every
  // other verb refuses it, whatever the text.
  const bool fullNameGiven = OptionGiven(parsed, OPT_FULL_NAME, &request.fullName);
  if (request.action == USER_ADD) {
    if (!fullNameGiven || !request.rolesGiven) {
      why = "user add: --full-name and at least one --role";
      return false;
    }
    if (!CheckFullName(request.fullName, why)) return false;
  } else if (fullNameGiven) {
    why = "--full-name: only for user add";
    return false;
  }
  if (request.action == USER_ROLES && !request.rolesGiven) {
    why = "user roles: at least one --role";
    return false;
  }
  // An option that would have no effect is refused, not ignored, so that nobody takes "user
  // disable NAME --role admin" for a role change.
  if (request.action != USER_ADD && request.action != USER_ROLES && request.rolesGiven) {
    why = "--role: only for user add and user roles";
    return false;
  }
  return true;
}

// ---- Listing --------------------------------------------------------------------------------

std::string StateText(const Account& account) {
  std::string state = account.enabled ? "enabled" : "disabled";
  if (IsLocked(account, DeskNow())) {
    // A time in this format takes 23 characters and the closing null, so 32 bytes are enough; a
    // longer format needs a larger buffer.
    char until[32];
    const std::time_t when = static_cast<std::time_t>(account.lockedUntil);
    struct tm utc {};
    gmtime_r(&when, &utc);
    std::strftime(until, sizeof until, "%Y-%m-%d %H:%M:%S UTC", &utc);
    state += std::string(", locked until ") + until;
  }
  if (account.mustChangePassword) state += ", password to change";
  return state;
}

int ListUsers(Archive& archive) {
  std::vector<StoredAccount> accounts;
  ArchiveMessage message{};
  if (ListAccounts(archive, accounts, message) != ARCHIVE_OK) {
    return CommandFailure("user", message.text);
  }
  for (const StoredAccount& stored : accounts) {
    const Account& account = stored.account;
    std::printf("%s\t%s\t%s\t%s\n", account.name.c_str(), account.fullName.c_str(),
                RolesText(account.roles).c_str(), StateText(account).c_str());
  }
  // Output is buffered, so a full disk or a closed pipe may show only at the flush; without the
  // check the command could report success for a list that was never written.
  return std::fflush(stdout) != 0 ? 1 : 0;
}

// ---- Changes --------------------------------------------------------------------------------

struct Change {
  Archive& archive;
  const UserRequest& request;
  ActingAccount acting;
  bool hasTarget = false;
  StoredAccount target;
  int32_t enabledAdmins = 0;
};

// Maps the verb to the action the rules know. Password is the one verb with two answers, depending
// on who is acting, so SignIn must have filled acting before this is called.
PeopleAction ActionOf(const Change& change) {
  switch (change.request.action) {
    case USER_ADD:
      return ACTION_ACCOUNT_ADD;
    case USER_DISABLE:
      return ACTION_ACCOUNT_DISABLE;
    case USER_ROLES:
      return ACTION_ACCOUNT_ROLES;
    case USER_UNLOCK:
      return ACTION_ACCOUNT_UNLOCK;
    default:
      break;
  }
  // A password changed by its own account, or set by an admin; without accounts there is none.
  return change.acting.signedIn && change.acting.actor == change.request.name
             ? ACTION_OWN_PASSWORD
             : ACTION_ACCOUNT_PASSWORD;
}

// The accounts as the rules need them: the one concerned, and the enabled admins.
bool ReadTargets(Change& change, std::string& why) {
  std::vector<StoredAccount> accounts;
  ArchiveMessage message{};
  if (ListAccounts(change.archive, accounts, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  for (const StoredAccount& stored : accounts) {
    // The account concerned is counted too when it is an enabled admin: with a single admin,
    // disabling that very account is judged with a count of 1.
    if (stored.account.enabled && HasRole(stored.account, ROLE_ADMIN)) ++change.enabledAdmins;
    // A name that is not found is no error here: hasTarget stays false and the rules get a null
    // target to judge.
    if (stored.account.name == change.request.name) {
      change.hasTarget = true;
      change.target = stored;
    }
  }
  return true;
}

// The account after the change, and the trail's row of it.
bool Apply(Change& change, const Password* password, StoredAccount& after,
           std::vector<ChainRow>& rows, std::string& why) {
  const UserRequest& request = change.request;
  const std::string& actor = change.acting.actor;
  // Starting from the stored account keeps whatever the verb does not touch, such as the password
  // hash during a role change. For add the account and the hash are both replaced below.
  after = change.target;
  std::string hash;
  // PASSWORD_MATCHES is the success result here as well. Hashing comes before the switch, so a
  // failure leaves no rows behind; disable, roles and unlock pass null and skip it.
  if (password != nullptr && HashPassword(*password, hash, why) != PASSWORD_MATCHES) return false;
  switch (request.action) {
    case USER_ADD:
      // Filled by position, so the values must follow the order in which Account declares its
      // fields.
      after.account = Account{request.name,
                              request.fullName,
                              request.roles,
                              true,
                              change.acting.archiveHasAccounts,
                              0,
                              0};
      after.passwordHash = hash;
      rows.push_back(AuditRow(
          actor, "account added", 0, "",
          request.name + " (" + request.fullName + "; " + RolesText(request.roles) + ")", ""));
      break;
    case USER_DISABLE:
      after.account.enabled = false;
      rows.push_back(AuditRow(actor, "account disabled", 0, "enabled", "disabled", ""));
      break;
    case USER_ROLES:
      // The roles given replace the old ones and are not added to them: an operator given "--role
      // reviewer" ends as reviewer only. The row below takes the old roles from change.target,
      // since after already holds the new ones.
      after.account.roles = request.roles;
      rows.push_back(AuditRow(actor, "role change", 0, RolesText(change.target.account.roles),
                              RolesText(request.roles), ""));
      break;
    case USER_UNLOCK:
      after.account = Unlocked(after.account);
      rows.push_back(AuditRow(actor, "unlock", 0, "", request.name, ""));
      break;
    case USER_PASSWORD:
      after.passwordHash = hash;
      // Set by an admin, it is changed at its first use.
      after.account.mustChangePassword = actor != request.name;
      rows.push_back(AuditRow(actor, "password change", 0, "", "changed", ""));
      break;
    case USER_LIST:
      break;
  }
  // Needs a row to work on, and USER_LIST adds none, so Apply must not be called for a listing;
  // RunUserCommand sends that verb elsewhere. The account's name goes in behind the row's first
  // field.
  rows.back().fields.insert(rows.back().fields.begin() + 1, {"concerns", request.name});
  // The account's row goes in front, which leaves the audit row last, where ChangeUser looks for
  // it. An unlock records its audit row alone.
  if (request.action != USER_UNLOCK) rows.insert(rows.begin(), StoredAccountRow(after));
  return true;
}

int ChangeUser(Archive& archive, const UserRequest& request) {
  Change change{archive, request, {}, false, {}, 0};
  // A new password is asked after the acting account's own: for the account added, and for
  // the account whose password is set.
  const bool asksNew = request.action == USER_ADD || request.action == USER_PASSWORD;
  ExtraPasswords extra;
  if (asksNew) {
    extra.asks.push_back({"New password for " + request.name + ": ", true});
    // One password for the one question asked above; the two must stay equal in number.
    extra.passwords.reset(new Password[1]);
    if (request.action == USER_PASSWORD) extra.ownNewPasswordOf = request.name;
  }
  std::string why;
  // SignIn comes first because the rules need to know who acts, and short-circuiting keeps the
  // accounts unread when it fails.
  if (!SignIn(archive, request.signIn, extra, change.acting, why) || !ReadTargets(change, why)) {
    return CommandFailure("user", why);
  }
  // SignIn may already have changed the acting account's own password. When that was the change
  // asked for, the work is done, and going on would record a second one. The text printed matches
  // the event name Apply uses for a password.
  if (change.acting.changedOwnPassword && request.action == USER_PASSWORD &&
      change.acting.actor == request.name) {
    std::printf("%s: password change\n", request.name.c_str());
    return std::fflush(stdout) != 0 ? 1 : 0;
  }
  ActionRequest asked;
  asked.action = ActionOf(change);
  // Points into change, which outlives the call to Permitted; null when no account has that name,
  // as is usual for add.
  asked.target = change.hasTarget ? &change.target.account : nullptr;
  asked.newRoles = request.roles;
  asked.enabledAdmins = change.enabledAdmins;
  // Asked before Apply, so a refused change costs no hashing and leaves nothing to store.
  if (!Permitted(change.acting, asked, why)) return CommandFailure("user", why);
  StoredAccount after;
  std::vector<ChainRow> rows;
  // Without a question asked, extra.passwords was never allocated, so the element may be touched
  // only when asksNew is true.
  if (!Apply(change, asksNew ? &extra.passwords[0] : nullptr, after, rows, why)) {
    return CommandFailure("user", why);
  }
  ArchiveMessage message{};
  // The account and its rows go over in a single call, so that the change and its trail are stored
  // through the same step.
  if (CommitAccountChange(archive, &after, 1, rows.data(), static_cast<int32_t>(rows.size()),
                          message) != ARCHIVE_OK) {
    return CommandFailure("user", message.text);
  }
  std::printf("%s: %s\n", request.name.c_str(), ChainFieldValue(rows.back(), "event").c_str());
  return std::fflush(stdout) != 0 ? 1 : 0;
}

}  // namespace

// Opens the archive, runs the verb and closes it again. ListUsers and ChangeUser return a code
// instead of exiting, so CloseArchive is reached on their failures as well.
int RunUserCommand(int argc, char** argv, int first) {
  UserRequest request;
  std::string why;
  if (!ReadUserRequest(argc, argv, first, request, why)) return CommandFailure("user", why);
  Archive archive;
  // The first account makes the archive where there is none yet, once the rules allow it;
  // listing only reads.
  if (!OpenArchiveAt(request.archive, ARCHIVE_TO_CHANGE, archive, why)) {
    ActionRequest firstAdd;
    firstAdd.action = ACTION_ACCOUNT_ADD;
    firstAdd.newRoles = request.roles;
    // The order of the tests matters. Any verb but add stops at the first, with why still holding
    // the reason the archive did not open. For add, the roles asked for are judged with an empty
    // acting account before the second open may create anything, so a first account the rules
    // refuse leaves no new archive behind.
    if (request.action != USER_ADD || !Permitted(ActingAccount{}, firstAdd, why) ||
        !OpenArchiveAt(request.archive, ARCHIVE_TO_WRITE, archive, why)) {
      return CommandFailure("user", why);
    }
  }
  const int code = request.action == USER_LIST ? ListUsers(archive) : ChangeUser(archive, request);
  CloseArchive(archive);
  return code;
}
