// Opening the archive a command names, as every command that reads or adds records opens it.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/command/archive_location.h"

// What a command does with the archive it opens.
enum ArchiveUse : uint8_t {
  ARCHIVE_TO_READ = 0,  // read only: nothing written, not even to open it (list, show, export)
  ARCHIVE_TO_CHECK,     // written where it can be (verify's leftovers), read-only where not
  ARCHIVE_TO_WRITE,     // made when it is not there (the commands that add records)
  ARCHIVE_TO_CHANGE,    // written, never made: it must be there (accounts, signatures)
};

// The archive opened for `use`; false with one line in `why`.
bool OpenArchiveAt(const ArchiveLocation& location, ArchiveUse use, Archive& archive,
                   std::string& why, int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);
