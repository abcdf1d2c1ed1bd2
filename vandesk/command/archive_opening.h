// Opening the archive a command names, as every command that reads or adds records opens it.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/command/archive_location.h"

// The archive opened (`create` makes it, for the commands that add records); false with one
// line in `why`.
bool OpenArchiveAt(const ArchiveLocation& location, bool create, Archive& archive, std::string& why,
                   int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);
