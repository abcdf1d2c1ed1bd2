// What an interrupted write leaves in the archive: temporary files, and a file named from one
// whose record was never committed. Both are found by the temporary file's name and its writer:
// a writer still running (its process alive, or its lock held) is left alone.
#pragma once

#include <cstdint>

#include "vandesk/archive/archive_result.h"
#include "vandesk/archive/store/store_backend.h"

// The writer's process id when `entry` (a name without folder) is one of the archive's
// temporary files; 0 otherwise.
long TempFileWriter(const char* entry);

// Called with each leftover: its name in the archive, and whether it was removed.
using LeftoverVisitor = void (*)(const char* name, bool removed, void* context);

// Finds the leftovers of writers no longer running, under the whole archive. With `remove`,
// each is removed: the temporary file, and a file sharing its contents (linked to it before the
// writer stopped) that no record names. Every leftover is handed to `visit`.
ArchiveResult FindLeftovers(int archiveFd, const StoreBackend& backend, StoreHandle* store,
                            bool remove, LeftoverVisitor visit, void* context, int64_t& found,
                            ArchiveMessage& message);
