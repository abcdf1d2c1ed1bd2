// Moving a folder's archive onto a server: every record, oldest first, with its files read from
// the folder into the server's database, so that the server's chain is the folder's, record for
// record (the same ids, names, files and digests). The folder's records and files are only read.
#pragma once

#include <cstdint>

#include "vandesk/archive/archive.h"

struct MigrateSummary {
  int64_t records;
  int64_t files;
};

// Copies `source` (a folder's archive, checked first: a damaged one is refused) into `target`
// (a server archive with no record yet). On a fault part of the records may already be on the
// server; the message says so, and the target must be emptied before the next attempt.
ArchiveResult MigrateArchive(Archive& source, Archive& target, MigrateSummary& summary,
                             ArchiveMessage& message);
