// The archive of a returns desk: a folder with every download's files and one SQLite database of
// their records, or one PostgreSQL database on a server that holds both (the archive named by a
// postgresql:// or postgres:// URI). This is the room's interface: open and close, archive a
// download (its files first, then its record, which is the point of truth), list, show and export
// records, and read or look for an archived file by the name its record holds. Checking the
// whole archive is in archive_verify.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vandesk/archive/archive_result.h"
#include "vandesk/archive/archive_terms.h"
#include "vandesk/archive/mission_record.h"

inline constexpr int32_t DEFAULT_BUSY_TIMEOUT_MS = 10000;

// What an open archive holds is the archive's own; callers reach it only through the functions
// below. Null until OpenArchive succeeds, and again after CloseArchive.
struct ArchiveState;
struct Archive {
  ArchiveState* state = nullptr;
};

struct ArchiveOptions {
  bool create = 0;  // make the folder and the database when they are not there
  int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS;
  // Open the database read-only (a reader such as the web view): nothing can be written through
  // it, nothing is written to open it (no switch of the journal, no schema step), and the schema
  // must be the current one, since a reader does not upgrade it.
  bool readOnly = 0;
  // Open it for writing where the archive can be written, and read-only where it cannot (a
  // checker such as verify, which removes leftovers only where it may).
  bool readWhenUnwritable = 0;
};

// Opens the archive in `folder`, or on the server a URI names (`create` then makes the schema
// in its database, which must exist).
ArchiveResult OpenArchive(const char* folder, const ArchiveOptions& options, Archive& archive,
                          ArchiveMessage& message);
void CloseArchive(Archive& archive);

// Whether the archive was opened read-only: nothing is written or removed through it.
bool ArchiveIsReadOnly(const Archive& archive);

// Where the archive is, for messages: its folder, or its server's URI with the password masked.
const char* ArchiveLocationText(const Archive& archive);

// How reading an archived file went.
enum FileReading : int16_t {
  FILE_READ = 0,
  FILE_MISSING = 1,
  FILE_REFUSED = 2,      // a symbolic link along its name, or a name that leads out of the archive
  FILE_NOT_REGULAR = 3,  // a folder, a device, a pipe
  FILE_TOO_LARGE = 4,    // larger than any file the desk writes
  FILE_UNOPENED = 5,     // any other fault opening it
  FILE_UNREADABLE = 6,   // a fault reading it, or the server's fault; the reason in `why`
  FILE_DISAGREES = 7,    // a server keeps bytes that no longer match the SHA-256 kept beside
                         // them; that SHA-256 in `why`
};

// The largest file the archive reads back: more than any report, PDF or JSON the desk writes.
inline constexpr std::size_t ARCHIVED_FILE_MAX = 16 * 1024 * 1024;

// Reads the file a record names, from wherever the archive keeps it: beneath its folder, never
// through a symbolic link anywhere along the name, only a regular file; or from its server's
// database. The name is checked first (vandesk/naming), never taken from outside unchecked.
FileReading ReadArchiveFile(Archive& archive, const char* name, std::string& bytes,
                            std::string& why);

// Whether the file a record names is there, as ReadArchiveFile would find it, without reading
// it (a server archive keeps its files in the record's own transaction: always true).
bool ArchiveFileIsThere(Archive& archive, const char* name);

// Whether reading the archive's files goes through its database connection (a server archive),
// which serves one call at a time like every other call of the archive; a folder's files may be
// read from several threads at once.
bool ArchiveFilesShareTheStore(const Archive& archive);

// Whether a download could take `name` (relative, without extension): no record holds it, nor
// a report file in the archive's folder. A hint only (another desk may take it meanwhile);
// ArchiveDownload has the last word.
bool ArchiveNameLooksFree(const Archive& archive, const char* name);

// Archives a download under `name` (relative, without extension; see vandesk/naming), or under
// "name-2", "name-3" ... when a file or a record holds it already: never over an earlier file.
// The files are written and synced, named, their folder synced, and then the record commits;
// on any fault nothing of it stays. `record` gives the download's facts; the archive fills in
// its id, name, files, digests, excursion mark and the earlier record of the same mission. An
// imported report the archive holds already (the same SHA-256) is refused: ARCHIVE_DUPLICATE,
// naming its record.
// On a server archive the files go into the database with the record, in one transaction.
ArchiveResult ArchiveDownload(Archive& archive, const char* name, const DownloadFile* files,
                              int32_t count, MissionRecord& record, ArchiveMessage& message);

// ArchiveDownload for the download `key` (NewDownloadKey): when a record holds the key already,
// because an earlier call for this download committed but its answer was lost (a server that
// went away at that moment), that record is given back in `record` and nothing is archived
// again. Call it again with the same key until it gives anything but ARCHIVE_UNREACHABLE or
// ARCHIVE_LOCKED, and the download is recorded exactly once.
ArchiveResult ArchiveDownloadOnce(Archive& archive, const char* key, const char* name,
                                  const DownloadFile* files, int32_t count, MissionRecord& record,
                                  ArchiveMessage& message);

// A new download key: 32 random hexadecimal digits; false when the system gives no randomness.
bool NewDownloadKey(char (&key)[DOWNLOAD_KEY_SIZE]);

// Appends records whose files are in the archive already, in one transaction.
ArchiveResult AppendRecords(Archive& archive, MissionRecord* records, int32_t count,
                            ArchiveMessage& message);

// The records the filter takes, newest first.
ArchiveResult ListRecords(Archive& archive, const RecordFilter& filter, RecordVisitor visit,
                          void* context, ArchiveMessage& message);

// One record, with the first earlier record of the same mission in `sameMissionAs`;
// ARCHIVE_NOT_FOUND when none has the id.
ArchiveResult ShowRecord(Archive& archive, int64_t id, MissionRecord& record,
                         ArchiveMessage& message);

// The first record before `beforeId` of the same mission as `record` (the same serial, mission
// start, samples, first and last sample, and the log's statistics) into record.sameMissionAs;
// 0 when there is none.
ArchiveResult FindSameMission(Archive& archive, int64_t beforeId, MissionRecord& record,
                              ArchiveMessage& message);

// Every record, oldest first.
ArchiveResult ExportRecords(Archive& archive, RecordVisitor visit, void* context,
                            ArchiveMessage& message);

// The check of a record's facts before it is archived: a 16-digit serial, a unit, texts
// that end within their fields and hold no line breaks.
ArchiveResult CheckRecordFacts(const MissionRecord& record, ArchiveMessage& message);
