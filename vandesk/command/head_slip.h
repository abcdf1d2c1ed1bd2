// The chain's head as a one-page slip to print and keep apart from the archive: the head's line
// as `verify --head` takes it back, its position, time and digest, and where the archive is.
#pragma once

#include <string>

#include "vandesk/anchor/kept_head.h"

// Writes the slip to `target` (`position` as PositionText gives it) (a file, written whole then
// named, or - for standard output); false with one line in `why`.
bool WriteHeadSlip(const KeptHead& head, const std::string& position, const std::string& archive,
                   const std::string& target, std::string& why);
