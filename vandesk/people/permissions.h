// Who may do what: one table of every action the desk knows (the roles it needs, whether it is a
// signature, the comment or reason it needs, the step of a mission's review it belongs to) and
// the one function every command and every page asks before it acts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vandesk/people/account.h"
#include "vandesk/people/review_state.h"

enum PeopleAction : uint8_t {
  ACTION_DOWNLOAD = 0,
  ACTION_IMPORT,
  ACTION_REARM,
  ACTION_REVIEW,  // the signatures, one action a meaning
  ACTION_APPROVE,
  ACTION_RELEASE,
  ACTION_QUARANTINE,
  ACTION_REJECT,
  ACTION_REFERENCE,  // a mission's reference set or changed
  ACTION_ACCOUNT_ADD,
  ACTION_ACCOUNT_DISABLE,
  ACTION_ACCOUNT_ROLES,
  ACTION_ACCOUNT_PASSWORD,  // an admin sets another account's password
  ACTION_ACCOUNT_UNLOCK,
  ACTION_OWN_PASSWORD,  // an account changes its own password
  ACTION_ANCHOR,
  ACTION_CALIBRATION,
  ACTION_PRODUCT,
  ACTION_BACKUP,
};

enum PermitResult : int16_t {
  PERMIT_ALLOWED = 0,
  PERMIT_REFUSED = 1,
};

// What is asked: the action, who acts and on what. Fields an action does not concern are left
// as they are.
struct ActionRequest {
  PeopleAction action = ACTION_DOWNLOAD;
  bool archiveHasAccounts = false;        // as the chain says (an "account added" event)
  const Account* actor = nullptr;         // the account signed in; nullptr: none named
  int64_t now = 0;                        // seconds since 1970 UTC, for the actor's lock
  const MissionReview* review = nullptr;  // the mission's signatures, for a signature
  std::string_view text;                  // the comment (signatures) or reason (references)
  // Whether the action may be offered now, its comment or reason left out of the question (a
  // page's form for the meanings an account may give); asked again with the text to act.
  bool offerOnly = false;
  const Account* target = nullptr;  // the account changed as the archive has it; for an add,
                                    // the account already holding that name, if any
  uint8_t newRoles = 0;             // the roles an add or a role change gives
  int32_t enabledAdmins = 0;        // enabled admins in the archive now
};

// PERMIT_ALLOWED, or PERMIT_REFUSED with one line in `why` saying which rule refused it.
PermitResult MayAct(const ActionRequest& request, std::string& why);

// The action a signature of `meaning` is.
PeopleAction SigningAction(SignatureMeaning meaning);

// The action's name in messages and the trail ("download", "approve", "account add", ...).
const char* ActionName(PeopleAction action);
