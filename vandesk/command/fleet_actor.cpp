// Signing in for a warehouse command.
#include "vandesk/command/fleet_actor.h"

bool SignInFor(Archive& archive, const ParsedCommand& parsed, PeopleAction action,
               FleetActor& actor, std::string& why) {
  SignInRequest request;
  ActingAccount acting;
  // 0 and 1 are the places of --user and --password-fd, so a command's option table must begin
  // with FLEET_ACTOR_OPTIONS.
  if (!ReadSignInRequest(parsed, 0, 1, request, why) ||
      !SignInToAct(archive, request, action, acting, why)) {
    return false;
  }
  actor.name = acting.actor;
  return true;
}
