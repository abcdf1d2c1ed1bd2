// Checking the whole archive: the one chain position by position (every row against its digest
// and the position before it, none missing, none moved to another record), every record against
// its digest, the chain's end, every file against its SHA-256, the accounts against the states
// the chain recorded, and the leftovers of interrupted downloads.
#pragma once

#include <cstdint>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/record_check.h"

struct VerifyNote {
  int64_t id;       // the record concerned; 0 when none
  int16_t finding;  // VerifyFinding
  bool problem;     // 1 when it counts against the archive (a leftover removed does not)
  char text[768];   // one line that names it
};

using VerifyVisitor = void (*)(const VerifyNote& note, void* context);

struct VerifyOptions {
  // Remove them (named, not problems) rather than count them; never on an archive opened
  // read-only.
  bool removeLeftovers = 1;
};

struct VerifySummary {
  int64_t records;
  int64_t rows;  // positions of the chain, records among them
  int64_t files;
  int64_t problems;
  int64_t leftovers;         // found
  int64_t leftoversRemoved;  // of those, removed
};

// ARCHIVE_OK when the check could run; what it found is in the summary and was handed, one
// note at a time, to `visit`.
ArchiveResult VerifyArchive(Archive& archive, const VerifyOptions& options, VerifyVisitor visit,
                            void* context, VerifySummary& summary, ArchiveMessage& message);
