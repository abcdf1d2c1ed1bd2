// Backups of a folder archive, and putting one back: the database copied through SQLite's
// online backup (one consistent moment of it, whatever a desk writes meanwhile) and every file
// its records name, each checked against its SHA-256 on the way, into a folder beside the
// destination that takes the destination's name only once it is whole and synced. A backup or a
// restore ended at any moment leaves no destination at all, or a whole one; the source is only
// read. A backup is a folder archive itself: it opens, verifies and serves as one.
#pragma once

#include <cstdint>

#include "vandesk/archive/archive.h"

struct BackupSummary {
  int64_t records = 0;
  int64_t files = 0;
};

// Writes the backup of `source` (a folder archive) to `destination`, which must not exist and
// whose parent folder must. On any fault nothing is left at `destination`.
ArchiveResult BackupArchive(Archive& source, const char* destination, BackupSummary& summary,
                            ArchiveMessage& message);

// Puts the backup in the folder `backup` back as the folder archive `target`: a folder that
// does not exist yet or is empty. The backup is only read; on any fault `target` is as it was.
ArchiveResult RestoreArchive(const char* backup, const char* target, BackupSummary& summary,
                             ArchiveMessage& message);
