// Files in an archive's folder that no record names: what is left when records were lost (a
// database restored from a copy older than its folder, a record deleted behind the archive's
// back). They are named, never removed: only the records that named them could say what they
// are.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "vandesk/archive/archive_result.h"
#include "vandesk/archive/store/store_backend.h"

// Called with each file no record names, by its name in the archive.
using UnnamedVisitor = void (*)(const std::string& name, void* context);

// Finds, under the whole folder, every regular file but the database's own and the temporary
// files of downloads that no name in `named` holds (a link is none of the desk's files: the
// record that names one finds it); a file linked to a temporary file (a download
// still at work), or whose download name a record took since `named` was gathered, is left
// out. Each one is handed to `visit`, and counted in `found`.
ArchiveResult FindUnnamedFiles(int archiveFd, const StoreBackend& backend, StoreHandle* store,
                               const std::unordered_set<std::string>& named, UnnamedVisitor visit,
                               void* context, int64_t& found, ArchiveMessage& message);
