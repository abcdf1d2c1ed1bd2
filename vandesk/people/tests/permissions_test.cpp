// The table of who may do what, asked as the commands and pages ask it: roles, the order of a
// mission's review, the texts a step needs, the account changes, and the state readers see.
#include "vandesk/people/permissions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts requests to MayAct and compares both the verdict and the exact refusal text, so rewording a
// message there fails here. Person and Signed build the accounts and signatures; a Case row
// carries them to Check, which fills an ActionRequest and asks. Account changes go through Change
// instead, since they depend on a target, new roles and a count of admins rather than on a review.
// The last test leaves MayAct aside and derives a mission's state from its signatures, then checks
// that names and meanings survive being written and read back.
constexpr int64_t NOW = 1800000000;

// Leaves the other fields at Account's defaults, so an account built here is refused for its own
// state only where a test changes enabled, lockedUntil or mustChangePassword. The name also turns
// up in the expected refusals ("rita has reviewer"), so renaming a person means changing those
// texts too.
Account Person(const char* name, uint8_t roles) {
  Account account;
  account.name = name;
  account.fullName = name;
  account.roles = roles;
  return account;
}

const Account OPERATOR = Person("olga", ROLE_OPERATOR);
const Account REVIEWER = Person("rita", ROLE_REVIEWER);
const Account APPROVER = Person("abel", ROLE_APPROVER);
// A second approver lets a row tell "this step is already done" from "this person already did it".
const Account APPROVER2 = Person("anna", ROLE_APPROVER);
// One person may hold both roles; the rules still keep review and approval apart.
const Account BOTH = Person("bert", ROLE_REVIEWER | ROLE_APPROVER);
const Account ADMIN = Person("root", ROLE_ADMIN);
// Holds the approver role as well, so when this account is refused an approval the cause can only
// be the admin role, not a missing one.
const Account ADMIN_APPROVER = Person("boss", ROLE_ADMIN | ROLE_APPROVER);

// With `current` false the signature was given on an earlier state of the mission and must count
// for nothing in the present one.
SignatureFact Signed(SignatureMeaning meaning, const Account& by, bool current = true) {
  return {meaning, by.name, current};
}

// One row of a table. `refusal` sets both expectations: null wants PERMIT_ALLOWED, a string wants
// PERMIT_REFUSED with exactly that text. The actor is only pointed at, so the account must outlive
// the row; a null actor is a request that names nobody.
struct Case {
  const char* what;
  PeopleAction action;
  const Account* actor;
  std::vector<SignatureFact> signatures;
  std::string text;
  const char* refusal;  // nullptr: allowed
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; `what` tells
// which row failed.
void Check(const Case& c) {
  // The request keeps a pointer to this review, so it has to live until MayAct returns.
  MissionReview review{c.signatures};
  ActionRequest request;
  request.action = c.action;
  // Fixed to true for the tables: without accounts a different set of rules applies, which has its
  // own test below.
  request.archiveHasAccounts = true;
  request.actor = c.actor;
  request.now = NOW;
  request.review = &review;
  request.text = c.text;
  std::string why;
  const PermitResult result = MayAct(request, why);
  if (c.refusal == nullptr) {
    EXPECT_EQ(result, PERMIT_ALLOWED) << c.what << ": " << why;
  } else {
    EXPECT_EQ(result, PERMIT_REFUSED) << c.what;
    EXPECT_EQ(why, c.refusal) << c.what;
  }
}

// No row carries a signature, so roles and the reason text decide alone. Admin does not include
// the operator's rights: root is refused a re-arm, yet may anchor, because that action accepts
// either role. A reason of only a space and a line break counts as none.
TEST(Permissions, RolesDecideTheDesksOwnActions) {
  const Case cases[] = {
      {"operator downloads", ACTION_DOWNLOAD, &OPERATOR, {}, "", nullptr},
      {"operator imports", ACTION_IMPORT, &OPERATOR, {}, "", nullptr},
      {"operator re-arms", ACTION_REARM, &OPERATOR, {}, "", nullptr},
      {"reviewer downloads",
       ACTION_DOWNLOAD,
       &REVIEWER,
       {},
       "",
       "download needs the operator role; rita has reviewer"},
      {"admin re-arms",
       ACTION_REARM,
       &ADMIN,
       {},
       "",
       "re-arm needs the operator role; root has admin"},
      {"operator anchors", ACTION_ANCHOR, &OPERATOR, {}, "", nullptr},
      {"admin anchors", ACTION_ANCHOR, &ADMIN, {}, "", nullptr},
      {"reviewer anchors",
       ACTION_ANCHOR,
       &REVIEWER,
       {},
       "",
       "anchor needs the operator or admin role; rita has reviewer"},
      {"admin backs up", ACTION_BACKUP, &ADMIN, {}, "", nullptr},
      {"operator adds a product",
       ACTION_PRODUCT,
       &OPERATOR,
       {},
       "",
       "product needs the admin role; olga has operator"},
      {"approver calibrates",
       ACTION_CALIBRATION,
       &APPROVER,
       {},
       "",
       "calibration needs the admin role; abel has approver"},
      {"operator sets a reference", ACTION_REFERENCE, &OPERATOR, {}, "as on the waybill", nullptr},
      {"reviewer sets a reference", ACTION_REFERENCE, &REVIEWER, {}, "typo", nullptr},
      {"reference without reason",
       ACTION_REFERENCE,
       &REVIEWER,
       {},
       " \n",
       "reference change needs a reason"},
      {"approver sets a reference",
       ACTION_REFERENCE,
       &APPROVER,
       {},
       "typo",
       "reference change needs the operator or reviewer role; abel has approver"},
  };
  for (const Case& c : cases)
    Check(c);
}

// A mission goes from review to approval to disposition, and whoever reviewed it may neither
// approve it nor give its disposition. The approver who approved may also release, as the
// "release" row shows with abel doing both.
TEST(Permissions, SignaturesKeepTheOrderAndTheFourEyes) {
  // These facts are current, as Signed makes them by default; the rows that need an outdated
  // signature build it in place with false.
  const SignatureFact reviewed = Signed(MEANING_REVIEWED, REVIEWER);
  // Bert holds the approver role too, so his refusals below come from having reviewed the mission
  // himself and not from a role he lacks.
  const SignatureFact reviewedByBoth = Signed(MEANING_REVIEWED, BOTH);
  const SignatureFact approved = Signed(MEANING_APPROVED, APPROVER);
  const SignatureFact released = Signed(MEANING_RELEASED, APPROVER);
  // Several rows also fix which refusal wins. Root has no reviewer role, but "admin reviews"
  // expects the admin text, so that rule is asked before the role. In "a disposition after one on
  // an earlier state" the old release is not current, so the reject is a first disposition and
  // gets the plain "needs a comment" text, not the one about superseding. The limit row uses 4097
  // bytes, one more than the 4096 allowed.
  const Case cases[] = {
      {"review", ACTION_REVIEW, &REVIEWER, {}, "", nullptr},
      {"review twice",
       ACTION_REVIEW,
       &BOTH,
       {reviewed},
       "",
       "the mission is already reviewed in its current state"},
      {"review again after a change",
       ACTION_REVIEW,
       &REVIEWER,
       {Signed(MEANING_REVIEWED, REVIEWER, false)},
       "",
       nullptr},
      {"operator reviews",
       ACTION_REVIEW,
       &OPERATOR,
       {},
       "",
       "review needs the reviewer role; olga has operator"},
      {"approve unreviewed",
       ACTION_APPROVE,
       &APPROVER,
       {},
       "",
       "the mission must be reviewed before it is approved"},
      {"approve after a review of an earlier state",
       ACTION_APPROVE,
       &APPROVER,
       {Signed(MEANING_REVIEWED, REVIEWER, false)},
       "",
       "the mission must be reviewed before it is approved"},
      {"approve", ACTION_APPROVE, &APPROVER, {reviewed}, "", nullptr},
      {"reviewer approves",
       ACTION_APPROVE,
       &BOTH,
       {reviewedByBoth},
       "",
       "bert reviewed the mission and may not approve it"},
      {"approve twice",
       ACTION_APPROVE,
       &APPROVER2,
       {reviewed, approved},
       "",
       "the mission is already approved in its current state"},
      {"reviewer role approves",
       ACTION_APPROVE,
       &REVIEWER,
       {reviewed},
       "",
       "approve needs the approver role; rita has reviewer"},
      {"admin approves",
       ACTION_APPROVE,
       &ADMIN_APPROVER,
       {reviewed},
       "",
       "account boss is an admin, and an admin signs nothing"},
      {"admin reviews",
       ACTION_REVIEW,
       &ADMIN,
       {},
       "",
       "account root is an admin, and an admin signs nothing"},
      {"release before approval",
       ACTION_RELEASE,
       &APPROVER,
       {reviewed},
       "",
       "the mission must be approved before its disposition"},
      {"release", ACTION_RELEASE, &APPROVER, {reviewed, approved}, "", nullptr},
      {"another approver releases", ACTION_RELEASE, &APPROVER2, {reviewed, approved}, "", nullptr},
      {"reviewer gives the disposition",
       ACTION_RELEASE,
       &BOTH,
       {reviewedByBoth, Signed(MEANING_APPROVED, APPROVER)},
       "",
       "bert reviewed the mission and may not give its disposition"},
      {"quarantine without comment",
       ACTION_QUARANTINE,
       &APPROVER,
       {reviewed, approved},
       "",
       "quarantine needs a comment"},
      {"quarantine", ACTION_QUARANTINE, &APPROVER, {reviewed, approved}, "box 3 warm", nullptr},
      {"reject without comment",
       ACTION_REJECT,
       &APPROVER,
       {reviewed, approved},
       "  ",
       "reject needs a comment"},
      {"reject", ACTION_REJECT, &APPROVER, {reviewed, approved}, "seal broken", nullptr},
      {"a later disposition without comment",
       ACTION_RELEASE,
       &APPROVER2,
       {reviewed, approved, Signed(MEANING_QUARANTINED, APPROVER)},
       "",
       "a later disposition needs a comment: it supersedes the earlier one"},
      {"a later disposition",
       ACTION_RELEASE,
       &APPROVER2,
       {reviewed, approved, Signed(MEANING_QUARANTINED, APPROVER)},
       "stability data checked",
       nullptr},
      {"a disposition after one on an earlier state",
       ACTION_REJECT,
       &APPROVER,
       {Signed(MEANING_REVIEWED, REVIEWER, false), Signed(MEANING_APPROVED, APPROVER, false),
        Signed(MEANING_RELEASED, APPROVER, false), reviewed, approved},
       "",
       "reject needs a comment"},
      {"release again after a release",
       ACTION_RELEASE,
       &APPROVER,
       {reviewed, approved, released},
       "",
       "a later disposition needs a comment: it supersedes the earlier one"},
      {"a comment past its limit",
       ACTION_REJECT,
       &APPROVER,
       {reviewed, approved},
       std::string(4097, 'x'),
       "a comment is at most 4096 bytes, this one has 4097"},
  };
  for (const Case& c : cases)
    Check(c);
}

// Each account has the reviewer role the action needs, so only its own state can refuse it.
TEST(Permissions, TheActorMustBeAbleToActAtAll) {
  Account disabled = Person("dora", ROLE_REVIEWER);
  disabled.enabled = false;
  Account locked = Person("lena", ROLE_REVIEWER);
  // One past NOW is the smallest value that still locks; together with the check at NOW itself
  // below, it pins down the boundary.
  locked.lockedUntil = NOW + 1;
  Account fresh = Person("finn", ROLE_REVIEWER);
  fresh.mustChangePassword = true;
  // The rows point at the local accounts instead of copying them, so a change to an account before
  // the loop would change what its row tests.
  const Case cases[] = {
      {"nobody named",
       ACTION_DOWNLOAD,
       nullptr,
       {},
       "",
       "the archive has accounts: download needs an account named with --user"},
      {"disabled", ACTION_REVIEW, &disabled, {}, "", "account dora is disabled"},
      {"locked", ACTION_REVIEW, &locked, {}, "", "account lena is locked after failed sign-ins"},
      {"password to change",
       ACTION_REVIEW,
       &fresh,
       {},
       "",
       "account finn must change its password first"},
  };
  for (const Case& c : cases)
    Check(c);
  // A lock ends at the very moment it names: lockedUntil equal to NOW no longer holds. This must
  // stay after the loop, because the "locked" row points at the same account.
  locked.lockedUntil = NOW;
  Check({"lock run out", ACTION_REVIEW, &locked, {}, "", nullptr});
  // An account whose password an admin set may do one thing: change it.
  ActionRequest own;
  own.action = ACTION_OWN_PASSWORD;
  own.archiveHasAccounts = true;
  own.actor = &fresh;
  // Actor and target are the same account, which is what makes the password change its own.
  own.target = &fresh;
  std::string why;
  EXPECT_EQ(MayAct(own, why), PERMIT_ALLOWED) << why;
  // Finn still has to change his password, yet the expected text is about whose password it is:
  // for this action the target decides.
  own.target = &REVIEWER;
  EXPECT_EQ(MayAct(own, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "an account changes only its own password");
}

// A page has to know whether to show a step before the user has typed the comment. offerOnly lifts
// the demand for the comment and nothing else.
TEST(Permissions, AFormOffersAStepWhoseCommentIsStillToCome) {
  // Both signatures are current and no disposition exists yet, so a reject is the next step in
  // order.
  MissionReview review{{Signed(MEANING_REVIEWED, REVIEWER), Signed(MEANING_APPROVED, APPROVER)}};
  ActionRequest request;
  request.action = ACTION_REJECT;
  request.archiveHasAccounts = true;
  request.actor = &APPROVER2;
  request.review = &review;
  // The text stays empty here; without this flag the same reject would be refused with "reject
  // needs a comment".
  request.offerOnly = true;
  std::string why;
  EXPECT_EQ(MayAct(request, why), PERMIT_ALLOWED) << why;
  // The same request, still offerOnly, now asks for a step already taken: the order of the review
  // holds for offers too.
  request.action = ACTION_APPROVE;
  EXPECT_EQ(MayAct(request, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "the mission is already approved in its current state");
}

// An account change as the user commands ask it.
PermitResult Change(PeopleAction action, bool hasAccounts, const Account* actor,
                    const Account* target, uint8_t newRoles, int32_t enabledAdmins,
                    std::string& why) {
  // Review, text and time stay at their defaults, because the actions asked through here are
  // decided without them.
  ActionRequest request;
  request.action = action;
  request.archiveHasAccounts = hasAccounts;
  request.actor = actor;
  request.target = target;
  // The whole set of roles the account would have afterwards, not roles to add: passing only
  // ROLE_OPERATOR for an admin takes the admin role away.
  request.newRoles = newRoles;
  // Counted before the change and including the target, so 1 with an enabled admin as target means
  // that this is the last one.
  request.enabledAdmins = enabledAdmins;
  return MayAct(request, why);
}

// With no accounts there is nobody to name, so the actor is null throughout. The desk's own work
// stays open, while signing and changes to existing accounts are refused.
TEST(Permissions, WithoutAccountsTheDeskWorksAsBeforeAndTheFirstAccountIsAnAdmin) {
  std::string why;
  for (PeopleAction action :
       {ACTION_DOWNLOAD, ACTION_IMPORT, ACTION_REARM, ACTION_ANCHOR, ACTION_BACKUP}) {
    // No roles and no actor: these actions must pass before anyone has been added.
    EXPECT_EQ(Change(action, false, nullptr, nullptr, 0, 0, why), PERMIT_ALLOWED)
        << ActionName(action) << ": " << why;
  }
  // If an operator could come first, the archive would have accounts but no admin able to add or
  // change any.
  EXPECT_EQ(Change(ACTION_ACCOUNT_ADD, false, nullptr, nullptr, ROLE_OPERATOR, 0, why),
            PERMIT_REFUSED);
  EXPECT_EQ(why, "the first account of an archive must be an admin");
  EXPECT_EQ(Change(ACTION_ACCOUNT_ADD, false, nullptr, nullptr, ROLE_ADMIN, 0, why), PERMIT_ALLOWED)
      << why;
  // No review is passed either, but the refusal expected is the one about accounts.
  EXPECT_EQ(Change(ACTION_APPROVE, false, nullptr, nullptr, 0, 0, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "signing needs accounts: add an admin first");
  EXPECT_EQ(Change(ACTION_ACCOUNT_UNLOCK, false, nullptr, nullptr, 0, 0, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "the archive has no accounts");
  // A reference still needs its reason.
  ActionRequest reference;
  // Only the action is set, so actor and text are both missing; the refusal must name the reason,
  // not an account.
  reference.action = ACTION_REFERENCE;
  EXPECT_EQ(MayAct(reference, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "reference change needs a reason");
}

// Two rules meet here: only an admin changes accounts, and no change may leave the archive without
// an enabled admin.
TEST(Permissions, AccountsAreTheAdminsAndTheLastEnabledAdminStays) {
  std::string why;
  // For an add, a null target means that the name is still free.
  EXPECT_EQ(Change(ACTION_ACCOUNT_ADD, true, &ADMIN, nullptr, ROLE_OPERATOR, 1, why),
            PERMIT_ALLOWED)
      << why;
  EXPECT_EQ(Change(ACTION_ACCOUNT_ADD, true, &REVIEWER, nullptr, ROLE_OPERATOR, 1, why),
            PERMIT_REFUSED);
  EXPECT_EQ(why, "account add needs the admin role; rita has reviewer");
  // A target on an add is the account that already bears the name, and its existence alone refuses
  // the request.
  EXPECT_EQ(Change(ACTION_ACCOUNT_ADD, true, &ADMIN, &REVIEWER, ROLE_OPERATOR, 1, why),
            PERMIT_REFUSED);
  EXPECT_EQ(why, "the name rita is taken: accounts are never deleted nor their names reused");
  EXPECT_EQ(Change(ACTION_ACCOUNT_ADD, true, &ADMIN, nullptr, 0, 1, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "an account needs at least one role");

  EXPECT_EQ(Change(ACTION_ACCOUNT_DISABLE, true, &ADMIN, &ADMIN, 0, 1, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "account root is the last enabled admin and keeps enabled");
  // The new set lacks ROLE_ADMIN while the count is 1, so no admin would remain; the next call
  // keeps ROLE_ADMIN in the set and passes.
  EXPECT_EQ(Change(ACTION_ACCOUNT_ROLES, true, &ADMIN, &ADMIN, ROLE_OPERATOR, 1, why),
            PERMIT_REFUSED);
  EXPECT_EQ(why, "account root is the last enabled admin and keeps the role");
  EXPECT_EQ(Change(ACTION_ACCOUNT_ROLES, true, &ADMIN, &ADMIN, ROLE_ADMIN | ROLE_OPERATOR, 1, why),
            PERMIT_ALLOWED)
      << why;
  // With two enabled admins, disabling boss still leaves one.
  EXPECT_EQ(Change(ACTION_ACCOUNT_DISABLE, true, &ADMIN, &ADMIN_APPROVER, 0, 2, why),
            PERMIT_ALLOWED)
      << why;
  // The count is 1 again, but rita is no admin, so disabling her does not touch it.
  EXPECT_EQ(Change(ACTION_ACCOUNT_DISABLE, true, &ADMIN, &REVIEWER, 0, 1, why), PERMIT_ALLOWED)
      << why;
  // A copy, since REVIEWER is const and shared by the other tests.
  Account gone = REVIEWER;
  gone.enabled = false;
  EXPECT_EQ(Change(ACTION_ACCOUNT_DISABLE, true, &ADMIN, &gone, 0, 1, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "account rita is already disabled");
  // Here a null target means that the name was not found, the opposite of its meaning for an add.
  EXPECT_EQ(Change(ACTION_ACCOUNT_UNLOCK, true, &ADMIN, nullptr, 0, 1, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "no such account");
  EXPECT_EQ(Change(ACTION_ACCOUNT_PASSWORD, true, &ADMIN, &REVIEWER, 0, 1, why), PERMIT_ALLOWED)
      << why;
  EXPECT_EQ(Change(ACTION_ACCOUNT_PASSWORD, true, &APPROVER, &REVIEWER, 0, 1, why), PERMIT_REFUSED);
  EXPECT_EQ(why, "account password needs the admin role; abel has approver");
}

// The vector's order is the order of signing: among current dispositions the last one gives the
// state, so quarantined then released reads as released, and the reverse as quarantined.
// Signatures on an earlier state are passed over, and a mission with only those waits for review
// again.
TEST(ReviewState, FollowsTheSignaturesThatCoverTheCurrentState) {
  const SignatureFact reviewed = Signed(MEANING_REVIEWED, REVIEWER);
  const SignatureFact approved = Signed(MEANING_APPROVED, APPROVER);
  struct StateCase {
    std::vector<SignatureFact> signatures;
    ReviewState state;
  } cases[] = {
      {{}, REVIEW_AWAITING_REVIEW},
      {{reviewed}, REVIEW_AWAITING_APPROVAL},
      {{reviewed, approved}, REVIEW_AWAITING_DISPOSITION},
      {{reviewed, approved, Signed(MEANING_RELEASED, APPROVER)}, REVIEW_RELEASED},
      {{reviewed, approved, Signed(MEANING_REJECTED, APPROVER)}, REVIEW_REJECTED},
      // The later disposition supersedes; both stay.
      {{reviewed, approved, Signed(MEANING_QUARANTINED, APPROVER),
        Signed(MEANING_RELEASED, APPROVER2)},
       REVIEW_RELEASED},
      {{reviewed, approved, Signed(MEANING_RELEASED, APPROVER),
        Signed(MEANING_QUARANTINED, APPROVER2)},
       REVIEW_QUARANTINED},
      // A reference changed after the release: every signature covers an earlier state.
      {{Signed(MEANING_REVIEWED, REVIEWER, false), Signed(MEANING_APPROVED, APPROVER, false),
        Signed(MEANING_RELEASED, APPROVER, false)},
       REVIEW_AWAITING_REVIEW},
      {{Signed(MEANING_REVIEWED, REVIEWER, false), Signed(MEANING_APPROVED, APPROVER, false),
        reviewed},
       REVIEW_AWAITING_APPROVAL},
  };
  for (const StateCase& c : cases)
    EXPECT_EQ(MissionReviewState({c.signatures}), c.state)
        << ReviewStateText(MissionReviewState({c.signatures}));
  EXPECT_STREQ(ReviewStateText(REVIEW_AWAITING_DISPOSITION), "awaiting disposition");
  // Starts from a state that "approval" does not name, so the check after the call proves that
  // ParseAwaiting wrote its result.
  ReviewState state = REVIEW_RELEASED;
  EXPECT_TRUE(ParseAwaiting("approval", state));
  EXPECT_EQ(state, REVIEW_AWAITING_APPROVAL);
  // Only the awaiting states can be parsed this way; a finished one is refused.
  EXPECT_FALSE(ParseAwaiting("released", state));
  // Walks the meanings by number, which relies on their running from 0 without gaps and on
  // MEANING_REJECTED being the last; one added after it would go untested.
  for (uint8_t i = 0; i <= MEANING_REJECTED; ++i) {
    const auto meaning = static_cast<SignatureMeaning>(i);
    SignatureMeaning read = MEANING_REVIEWED;
    EXPECT_TRUE(ParseMeaning(MeaningName(meaning), read));
    EXPECT_EQ(read, meaning);
    // Ties the order of PeopleAction to the meanings: the actions that sign a disposition must be
    // numbered from ACTION_RELEASE up, and those for review and approval below it.
    EXPECT_EQ(IsDisposition(meaning), SigningAction(meaning) >= ACTION_RELEASE);
  }
}

}  // namespace
