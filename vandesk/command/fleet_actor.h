// Who acts in the commands that keep the warehouse's facts (products, calibrations, backups):
// signed in as every command that acts signs in, and the one table of who may do what asked
// before anything is written.
#pragma once

#include <string>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/sign_in.h"

// The options every such command takes, first in its table: --user NAME, --password-fd N.
inline const std::vector<OptionSpec> FLEET_ACTOR_OPTIONS = {{USER_OPTION, true},
                                                            {PASSWORD_FD_OPTION, true}};

struct FleetActor {
  std::string name;  // the account, or the operating system's user
};

// Signs in as `parsed` asks and asks whether `action` is allowed; false with one line in `why`.
bool SignInFor(Archive& archive, const ParsedCommand& parsed, PeopleAction action,
               FleetActor& actor, std::string& why);
