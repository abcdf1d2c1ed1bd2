// Signing in for a warehouse command and asking the table of who may do what.
#include "vandesk/command/fleet_actor.h"

#include <pwd.h>
#include <unistd.h>

#include "vandesk/archive/archive_accounts.h"

namespace {

std::string SystemUser() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name
                                                       : "uid " + std::to_string(geteuid());
}

}  // namespace

bool SignInFor(Archive& archive, const ParsedCommand& parsed, PeopleAction action,
               FleetActor& actor, std::string& why) {
  bool hasAccounts = false;
  ArchiveMessage message{};
  if (ArchiveHasAccounts(archive, hasAccounts, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  ActionRequest request;
  request.action = action;
  request.archiveHasAccounts = hasAccounts;
  if (!hasAccounts) {
    if (OptionGiven(parsed, 0)) {
      why = "--user: this archive has no accounts";
      return false;
    }
    actor.name = SystemUser();
    return MayAct(request, why) == PERMIT_ALLOWED;
  }
  why = std::string(ActionName(action)) + ": this archive has accounts; sign in with --user NAME";
  return false;
}
