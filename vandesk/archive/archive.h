// The archive of a returns desk: a folder with every download's files and one database of their
// records. This is the room's interface: open and close, archive a download (its files first,
// then its record, which is the point of truth), list, show and export records. Checking the
// whole archive is in archive_verify.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vandesk/archive/archive_result.h"
#include "vandesk/archive/mission_record.h"
#include "vandesk/archive/store_backend.h"

inline constexpr int32_t DEFAULT_BUSY_TIMEOUT_MS = 10000;
inline constexpr int ARCHIVE_FOLDER_SIZE = 1024;

struct Archive {
  const StoreBackend* backend = nullptr;
  StoreHandle* store = nullptr;
  int folderFd = -1;
  char folder[ARCHIVE_FOLDER_SIZE] = {};
};

struct ArchiveOptions {
  int16_t create = 0;  // make the folder and the database when they are not there
  int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS;
};

int16_t OpenArchive(const char* folder, const ArchiveOptions& options, Archive& archive,
                    ArchiveMessage& message);
void CloseArchive(Archive& archive);

// One file of a download, as bytes in memory.
struct DownloadFile {
  int16_t kind;  // FileKind
  const char* bytes;
  std::size_t size;
};

// Archives a download under `name` (relative, without extension; see vandesk/naming), or under
// "name-2", "name-3" ... when a file or a record holds it already: never over an earlier file.
// The files are written and synced, named, their folder synced, and then the record commits;
// on any fault nothing of it stays. `record` gives the download's facts; the archive fills in
// its id, name, files, digests and excursion mark.
int16_t ArchiveDownload(Archive& archive, const char* name, const DownloadFile* files,
                        int32_t count, MissionRecord& record, ArchiveMessage& message);

// Appends records whose files are in the archive already, in one transaction.
int16_t AppendRecords(Archive& archive, MissionRecord* records, int32_t count,
                      ArchiveMessage& message);

// The records the filter takes, newest first.
int16_t ListRecords(Archive& archive, const RecordFilter& filter, RecordVisitor visit,
                    void* context, ArchiveMessage& message);

// One record; ARCHIVE_NOT_FOUND when none has the id.
int16_t ShowRecord(Archive& archive, int64_t id, MissionRecord& record, ArchiveMessage& message);

// Every record, oldest first.
int16_t ExportRecords(Archive& archive, RecordVisitor visit, void* context,
                      ArchiveMessage& message);

// The check of a record's facts before it is archived: a 16-digit serial, a unit, texts
// that end within their fields and hold no line breaks.
int16_t CheckRecordFacts(const MissionRecord& record, ArchiveMessage& message);
