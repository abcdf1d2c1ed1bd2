// The table of who may do what, and the one function that reads it. Each rule is a column of
// the table, checked in one order for every action, so no command writes a rule of its own.
#include "vandesk/people/permissions.h"

#include "vandesk/people/lockout.h"
#include "vandesk/people/people_limits.h"

namespace {

// What an action needs beyond the role.
enum TextRule : uint8_t {
  TEXT_NONE = 0,
  TEXT_COMMENT = 1,           // a comment is required
  TEXT_COMMENT_IF_LATER = 2,  // a comment is required when a disposition was given before
  TEXT_REASON = 3,            // a reason is required
};

// The step of a mission's review a signature takes.
enum ReviewStep : uint8_t {
  STEP_NONE = 0,
  STEP_REVIEW = 1,       // while no review covers the current state
  STEP_APPROVAL = 2,     // after a review, by someone other than its reviewer
  STEP_DISPOSITION = 3,  // after an approval, by someone other than the reviewer
};

// Which accounts an account change concerns.
enum AccountRule : uint8_t {
  ACCOUNTS_NONE = 0,
  ACCOUNTS_ADD = 1,         // the name is new; the first account is an admin
  ACCOUNTS_LAST_ADMIN = 2,  // the last enabled admin keeps the role and stays enabled
  ACCOUNTS_TARGET = 3,      // an account that exists
  ACCOUNTS_OWN = 4,         // the actor's own account
};

// One row holds all the rules of one action; the Check functions below each read their own
// columns, so changing a rule means changing a row.
struct ActionRow {
  PeopleAction action;
  const char* name;
  uint8_t roles;  // any one of them will do
  bool signs;     // a signature: never by an admin, never without accounts
  TextRule text;
  ReviewStep step;
  AccountRule accounts;
};

constexpr uint8_t OPERATOR = ROLE_OPERATOR;
constexpr uint8_t REVIEWER = ROLE_REVIEWER;
constexpr uint8_t APPROVER = ROLE_APPROVER;
constexpr uint8_t ADMIN = ROLE_ADMIN;

// Indexed by the action.
constexpr ActionRow ACTION_TABLE[] = {
    {ACTION_DOWNLOAD, "download", OPERATOR, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
    {ACTION_IMPORT, "import", OPERATOR, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
    {ACTION_REARM, "re-arm", OPERATOR, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
    {ACTION_REVIEW, "review", REVIEWER, true, TEXT_NONE, STEP_REVIEW, ACCOUNTS_NONE},
    {ACTION_APPROVE, "approve", APPROVER, true, TEXT_NONE, STEP_APPROVAL, ACCOUNTS_NONE},
    {ACTION_RELEASE, "release", APPROVER, true, TEXT_COMMENT_IF_LATER, STEP_DISPOSITION,
     ACCOUNTS_NONE},
    {ACTION_QUARANTINE, "quarantine", APPROVER, true, TEXT_COMMENT, STEP_DISPOSITION,
     ACCOUNTS_NONE},
    {ACTION_REJECT, "reject", APPROVER, true, TEXT_COMMENT, STEP_DISPOSITION, ACCOUNTS_NONE},
    {ACTION_REFERENCE, "reference change", OPERATOR | REVIEWER, false, TEXT_REASON, STEP_NONE,
     ACCOUNTS_NONE},
    {ACTION_ACCOUNT_ADD, "account add", ADMIN, false, TEXT_NONE, STEP_NONE, ACCOUNTS_ADD},
    {ACTION_ACCOUNT_DISABLE, "account disable", ADMIN, false, TEXT_NONE, STEP_NONE,
     ACCOUNTS_LAST_ADMIN},
    {ACTION_ACCOUNT_ROLES, "account roles", ADMIN, false, TEXT_NONE, STEP_NONE,
     ACCOUNTS_LAST_ADMIN},
    {ACTION_ACCOUNT_PASSWORD, "account password", ADMIN, false, TEXT_NONE, STEP_NONE,
     ACCOUNTS_TARGET},
    {ACTION_ACCOUNT_UNLOCK, "account unlock", ADMIN, false, TEXT_NONE, STEP_NONE, ACCOUNTS_TARGET},
    {ACTION_OWN_PASSWORD, "password change", ROLES_ALL, false, TEXT_NONE, STEP_NONE, ACCOUNTS_OWN},
    {ACTION_ANCHOR, "anchor", OPERATOR | ADMIN, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
    {ACTION_CALIBRATION, "calibration", ADMIN, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
    {ACTION_PRODUCT, "product", ADMIN, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
    {ACTION_BACKUP, "backup", ADMIN, false, TEXT_NONE, STEP_NONE, ACCOUNTS_NONE},
};

// Taken from the table itself, so it follows when a row is added; MayAct and ActionName use it as
// their bound.
constexpr std::size_t ACTION_COUNT = sizeof ACTION_TABLE / sizeof ACTION_TABLE[0];

// Evaluated at compile time. The loop catches rows out of place, and the final count catches
// missing or extra rows at the end. A row added after ACTION_BACKUP fails the build until this
// line names the new last action.
constexpr bool TableInOrder() {
  for (std::size_t i = 0; i < ACTION_COUNT; ++i) {
    if (ACTION_TABLE[i].action != i) return false;
  }
  return ACTION_COUNT == ACTION_BACKUP + 1;
}

static_assert(TableInOrder(), "the table has one row an action, in the enum's order");

PermitResult Refuse(std::string& why, std::string line) {
  why = std::move(line);
  return PERMIT_REFUSED;
}

// "the operator or reviewer role"
std::string RolesNeeded(uint8_t roles) {
  // Only the last separator is replaced: all four roles become "the operator, reviewer, approver
  // or admin role", and a single role has no separator to replace.
  std::string text = RolesText(roles);
  const std::size_t last = text.rfind(", ");
  if (last != std::string::npos) text.replace(last, 2, " or ");
  return "the " + text + " role";
}

// Without accounts the desk works as it always has: every action but the signatures, and the
// first account, which must be an admin.
PermitResult WithoutAccounts(const ActionRow& row, const ActionRequest& request, std::string& why) {
  if (row.signs) return Refuse(why, "signing needs accounts: add an admin first");
  if (row.accounts == ACCOUNTS_ADD) {
    // Tests the one bit, so a first account with admin and other roles passes as well.
    if ((request.newRoles & ROLE_ADMIN) == 0)
      return Refuse(why, "the first account of an archive must be an admin");
    return PERMIT_ALLOWED;
  }
  // What is left here are the changes to an existing account: disable, roles, password, unlock and
  // the actor's own password.
  if (row.accounts != ACCOUNTS_NONE) return Refuse(why, "the archive has no accounts");
  return PERMIT_ALLOWED;
}

// The first test that fails gives the message, so a disabled account hears that before anything
// about its lock or roles. Passing also means `actor` is not null, which CheckAccounts and
// CheckStep rely on.
PermitResult CheckActor(const ActionRow& row, const ActionRequest& request, std::string& why) {
  const Account* actor = request.actor;
  if (actor == nullptr)
    return Refuse(why, std::string("the archive has accounts: ") + row.name +
                           " needs an account named with --user");
  if (!actor->enabled) return Refuse(why, "account " + actor->name + " is disabled");
  if (IsLocked(*actor, request.now))
    return Refuse(why, "account " + actor->name + " is locked after failed sign-ins");
  // Changing its own password is the one action left open; without that exception the account
  // could not meet the very demand made here.
  if (actor->mustChangePassword && row.accounts != ACCOUNTS_OWN)
    return Refuse(why, "account " + actor->name + " must change its password first");
  // Kept apart from the role test below, which an account with roles 12 (approver and admin) would
  // pass for an approval.
  if (row.signs && HasRole(*actor, ROLE_ADMIN))
    return Refuse(why, "account " + actor->name + " is an admin, and an admin signs nothing");
  // One shared bit is enough: a reference change takes 3 (operator or reviewer), so a reviewer's 2
  // gives 2 and passes.
  if ((actor->roles & row.roles) == 0)
    return Refuse(why, std::string(row.name) + " needs " + RolesNeeded(row.roles) + "; " +
                           actor->name + " has " + RolesText(actor->roles));
  return PERMIT_ALLOWED;
}

// Looks at every signature in the review, without asking whether it covers the current state, so a
// disposition given on an earlier state still counts.
bool DispositionBefore(const MissionReview& review) {
  for (const SignatureFact& signature : review.signatures) {
    if (IsDisposition(signature.meaning)) return true;
  }
  return false;
}

// The order of a mission's review, on the signatures that cover its current state.
PermitResult CheckStep(const ActionRow& row, const ActionRequest& request, std::string& why) {
  if (row.step == STEP_NONE) return PERMIT_ALLOWED;
  static const MissionReview NO_SIGNATURES;
  // A request without a review is treated as a mission nobody has signed.
  const MissionReview& review = request.review != nullptr ? *request.review : NO_SIGNATURES;
  // MayAct calls this only after CheckActor has passed, so the pointer is set.
  const std::string& actor = request.actor->name;
  switch (row.step) {
    case STEP_REVIEW:
      if (HasCurrent(review, MEANING_REVIEWED))
        return Refuse(why, "the mission is already reviewed in its current state");
      break;
    case STEP_APPROVAL:
      if (!HasCurrent(review, MEANING_REVIEWED))
        return Refuse(why, "the mission must be reviewed before it is approved");
      if (HasCurrent(review, MEANING_APPROVED))
        return Refuse(why, "the mission is already approved in its current state");
      // Reviewer and approver are told apart by account name, which holds because names are never
      // reused.
      if (SignedCurrent(review, MEANING_REVIEWED, actor))
        return Refuse(why, actor + " reviewed the mission and may not approve it");
      break;
    // An earlier disposition is no obstacle here; a later one may replace it, and CheckText
    // decides whether it needs a comment. The approver may also give the disposition, as only the
    // reviewer is barred.
    case STEP_DISPOSITION:
      if (!HasCurrent(review, MEANING_APPROVED))
        return Refuse(why, "the mission must be approved before its disposition");
      if (SignedCurrent(review, MEANING_REVIEWED, actor))
        return Refuse(why, actor + " reviewed the mission and may not give its disposition");
      break;
    case STEP_NONE:
      break;
  }
  return PERMIT_ALLOWED;
}

PermitResult CheckText(const ActionRow& row, const ActionRequest& request, std::string& why) {
  const std::string text(request.text);
  const char* what = row.text == TEXT_REASON ? "reason" : "comment";
  // The limits hold for every action, even one that needs no text: an overlong or malformed text
  // is refused there too.
  if (!CheckComment(text, what, why)) return PERMIT_REFUSED;
  // With `offerOnly` set, the text's limits have been checked but a missing comment or reason is
  // not held against the request.
  if (request.offerOnly) return PERMIT_ALLOWED;
  bool needed = row.text == TEXT_COMMENT || row.text == TEXT_REASON;
  // Without a review there is no earlier disposition to find, and the comment stays optional.
  if (row.text == TEXT_COMMENT_IF_LATER && request.review != nullptr)
    needed = DispositionBefore(*request.review);
  // Blank text counts as missing. Space, tab and line feed are the blanks to look for, since
  // CheckComment has already refused other control characters such as CR.
  if (needed && text.find_first_not_of(" \t\n") == std::string::npos) {
    if (row.text == TEXT_REASON) return Refuse(why, std::string(row.name) + " needs a reason");
    if (row.text == TEXT_COMMENT_IF_LATER)
      return Refuse(why, "a later disposition needs a comment: it supersedes the earlier one");
    return Refuse(why, std::string(row.name) + " needs a comment");
  }
  return PERMIT_ALLOWED;
}

bool IsEnabledAdmin(const Account& account) {
  return account.enabled && HasRole(account, ROLE_ADMIN);
}

PermitResult CheckAccounts(const ActionRow& row, const ActionRequest& request, std::string& why) {
  const Account* target = request.target;
  switch (row.accounts) {
    case ACCOUNTS_NONE:
      return PERMIT_ALLOWED;
    case ACCOUNTS_ADD:
      // For an addition `target` is the account that already has the name, so here null is the
      // good case, unlike in the other account rules.
      if (target != nullptr)
        return Refuse(why, "the name " + target->name +
                               " is taken: accounts are never deleted nor their names reused");
      // Zero means no role, and the mask finds bits that are no role: 0x11 leaves 0x10 and is
      // refused, although its low bit is a valid role.
      if (request.newRoles == 0 || (request.newRoles & ~ROLES_ALL) != 0)
        return Refuse(why, "an account needs at least one role");
      return PERMIT_ALLOWED;
    case ACCOUNTS_OWN:
      // Compared by name, so `target` and `actor` may be two separate copies of the same account.
      if (target == nullptr || target->name != request.actor->name)
        return Refuse(why, "an account changes only its own password");
      return PERMIT_ALLOWED;
    case ACCOUNTS_TARGET:
    case ACCOUNTS_LAST_ADMIN:
      // Both rules need an existing target and share the tests below the switch.
      break;
  }
  if (target == nullptr) return Refuse(why, "no such account");
  if (row.action == ACTION_ACCOUNT_ROLES &&
      (request.newRoles == 0 || (request.newRoles & ~ROLES_ALL) != 0))
    return Refuse(why, "an account needs at least one role");
  if (row.action == ACTION_ACCOUNT_DISABLE && !target->enabled)
    return Refuse(why, "account " + target->name + " is already disabled");
  // `target` is itself an enabled admin at this point, so a count of 1 means there is no other to
  // take over.
  if (row.accounts == ACCOUNTS_LAST_ADMIN && IsEnabledAdmin(*target) &&
      request.enabledAdmins <= 1) {
    // With one enabled admin left, new roles 3 (operator, reviewer) lack bit 8 and are refused,
    // while 9 keeps it and passes. Disabling always loses the admin, whatever `newRoles` holds.
    const bool losesAdmin =
        row.action == ACTION_ACCOUNT_DISABLE || (request.newRoles & ROLE_ADMIN) == 0;
    if (losesAdmin)
      return Refuse(why, "account " + target->name + " is the last enabled admin and keeps " +
                             (row.action == ACTION_ACCOUNT_DISABLE ? "enabled" : "the role"));
  }
  return PERMIT_ALLOWED;
}

}  // namespace

// Finds the action's row and runs its checks until one refuses; `why` is set by the check that
// refuses.
PermitResult MayAct(const ActionRequest& request, std::string& why) {
  // Must come before the table is indexed, or an action out of range would read past its end.
  if (request.action >= ACTION_COUNT) return Refuse(why, "no such action");
  const ActionRow& row = ACTION_TABLE[request.action];
  PermitResult result = PERMIT_ALLOWED;
  if (!request.archiveHasAccounts) {
    result = WithoutAccounts(row, request, why);
  } else {
    // CheckActor has to run first: the two checks after it read `request.actor` without testing
    // for null.
    result = CheckActor(row, request, why);
    if (result == PERMIT_ALLOWED) result = CheckAccounts(row, request, why);
    if (result == PERMIT_ALLOWED) result = CheckStep(row, request, why);
  }
  // Text comes last, so a missing comment is reported only when nothing else stands in the way. It
  // applies without accounts too: a reference change still needs its reason.
  if (result == PERMIT_ALLOWED) result = CheckText(row, request, why);
  return result;
}

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new meaning. A value outside the five listed gives ACTION_REVIEW.
PeopleAction SigningAction(SignatureMeaning meaning) {
  switch (meaning) {
    case MEANING_REVIEWED:
      return ACTION_REVIEW;
    case MEANING_APPROVED:
      return ACTION_APPROVE;
    case MEANING_RELEASED:
      return ACTION_RELEASE;
    case MEANING_QUARANTINED:
      return ACTION_QUARANTINE;
    case MEANING_REJECTED:
      return ACTION_REJECT;
  }
  return ACTION_REVIEW;
}

const char* ActionName(PeopleAction action) {
  // The bound is tested before the row is read, so a value outside the table still gets a
  // printable name.
  return action < ACTION_COUNT ? ACTION_TABLE[action].name : "unknown";
}
