// The anchor asked of people's table of who may do what.
#include "vandesk/command/anchor_permission.h"

#include <ctime>

#include "vandesk/people/permissions.h"

bool MayAnchor(Archive&, const std::string& user, bool userGiven, std::string& why) {
  ActionRequest request;
  request.action = ACTION_ANCHOR;
  request.archiveHasAccounts = false;
  request.now = static_cast<int64_t>(std::time(nullptr));
  if (userGiven && !user.empty()) {
    why = "the archive has no accounts: --user " + user + " names none";
    return false;
  }
  return MayAct(request, why) == PERMIT_ALLOWED;
}
