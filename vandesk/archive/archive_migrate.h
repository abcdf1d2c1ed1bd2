// Moving a folder's archive onto a server: the whole chain in its order, every record with its
// files read from the folder into the server's database and every other row as it is, then the
// accounts, so that the server's chain is the folder's, position for position (the same ids,
// names, files, times and digests). The folder's records and files are only read.
#pragma once

#include <cstdint>

#include "vandesk/archive/archive.h"

struct MigrateSummary {
  int64_t records;
  int64_t files;
  int64_t rows;      // the chain's other rows: accounts' states, the trail, signatures ...
  int64_t accounts;  // the accounts' present state
};

// Copies `source` (a folder's archive, checked first: a damaged one is refused) into `target`
// (a server archive with no record yet). On a fault part of the records may already be on the
// server; the message says so, and the target must be emptied before the next attempt.
ArchiveResult MigrateArchive(Archive& source, Archive& target, MigrateSummary& summary,
                             ArchiveMessage& message);
