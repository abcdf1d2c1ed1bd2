// Whether the one acting may anchor the archive: asked of the one table of who may do what
// (vandesk/people), with the account named by --user when the archive has accounts.
#pragma once

#include <string>

#include "vandesk/archive/archive.h"

// True when the anchor may be taken; false with one line in `why` saying which rule refused it.
bool MayAnchor(Archive& archive, const std::string& user, bool userGiven, std::string& why);
