// Files of the archive written so that a crash leaves either nothing or a whole file: written
// under a temporary name, synced, then linked to their name without ever replacing a file, and
// their folder synced. Every name is relative to the archive's folder, opened once.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "vandesk/archive/archive_result.h"

// Every temporary file begins so, followed by the writer's process id: ".vandesk-tmp-PID-XXXX".
inline constexpr const char* TEMP_PREFIX = ".vandesk-tmp-";
inline constexpr int ARCHIVE_PATH_SIZE = 512;

// A temporary file being written: open, locked against removal by another program's clean-up.
struct TempFile {
  int fd = -1;
  char name[ARCHIVE_PATH_SIZE] = {};
};

// The folder part of a name ("." for a name at the archive's top), into `folder`.
void FolderOf(const char* name, char (&folder)[ARCHIVE_PATH_SIZE]);

// Makes the folders that hold `name`, syncing each parent a new folder is added to.
ArchiveResult MakeFolders(int archiveFd, const char* name, ArchiveMessage& message);

// A new temporary file in `folder` with `bytes` written and synced; it ends in `extension`.
ArchiveResult WriteTempFile(int archiveFd, const char* folder, const char* extension,
                            const char* bytes, std::size_t size, TempFile& temp,
                            ArchiveMessage& message);

// Gives the file `from` the name `to` as well; ARCHIVE_NAME_TAKEN (and no message) when `to`
// exists, which is never replaced.
ArchiveResult LinkNoReplace(int archiveFd, const char* from, const char* to,
                            ArchiveMessage& message);

ArchiveResult SyncFolder(int archiveFd, const char* folder, ArchiveMessage& message);

// Removes the name, closing the temporary file's descriptor when there is one.
void RemoveTemp(int archiveFd, TempFile& temp);
// Removes a file's name; false when it could not be removed (a folder, no permission).
bool RemoveName(int archiveFd, const char* name);

// Test seam: the write(2) the files are written with; nullptr puts it back.
using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t size);
void SetWriteFunction(WriteFunction write);
