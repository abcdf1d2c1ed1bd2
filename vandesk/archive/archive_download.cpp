// Archiving one download: its files under temporary names, synced; then their names, which
// never replace a file; then the record. A fault at any step removes what the download wrote.
// A backend that keeps the files takes them with the record, in one transaction.
#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/archive_seams.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/archive/store/store_sql.h"
#include "vandesk/base/hex_text.h"
#include "vandesk/naming/archive_name.h"

namespace {

// Numbers tried after the name itself before the archive gives up.
constexpr int32_t NAME_NUMBERS_MAX = 9999;

WriteStageHook stageHook = nullptr;

void Stage(int16_t stage) {
  if (stageHook != nullptr) stageHook(stage);
}

// The trail's row of an archived download, recorded with it: who archived it, and whether it
// was downloaded or imported. Its record is the one appended before it.
ChainRow DownloadAuditRow(const Archive& archive, const MissionRecord& record) {
  ChainRow row =
      AuditRow(ArchiveActor(archive), record.imported != 0 ? "import" : "download recorded",
               CHAIN_LAST_RECORD, "", record.name, "");
  return row;
}

// The download's trail row, then the rows the caller gives with it (its verdict, its
// references), each concerning the record appended before them.
std::vector<ChainRow> DownloadRows(const Archive& archive, const MissionRecord& record,
                                   const std::vector<ChainRow>& withRows) {
  std::vector<ChainRow> rows = {DownloadAuditRow(archive, record)};
  for (ChainRow row : withRows) {
    if (row.recordId == CHAIN_THIS_RECORD) row.recordId = CHAIN_LAST_RECORD;
    rows.push_back(std::move(row));
  }
  return rows;
}

ChainExtras DownloadExtras(std::vector<ChainRow>& rows) {
  ChainExtras extras;
  extras.rows = rows.data();
  extras.rowCount = static_cast<int32_t>(rows.size());
  return extras;
}

// What one download has written so far, removed again unless it is recorded.
struct Download {
  Archive& archive;
  const DownloadFile* files;
  int32_t count;
  TempFile temps[FILE_KINDS];
  char named[FILE_KINDS][RECORD_NAME_SIZE] = {};
  char folder[ARCHIVE_PATH_SIZE] = {};

  void RemoveNamed() {
    for (char* name : named) {
      if (name[0] != '\0') RemoveName(archive.state->folderFd, name);
      name[0] = '\0';
    }
  }

  void RemoveTemps() {
    for (TempFile& temp : temps)
      RemoveTemp(archive.state->folderFd, temp);
  }

  // Undoes the download and gives `result` with the message already written.
  ArchiveResult Abandon(ArchiveResult result) {
    RemoveNamed();
    RemoveTemps();
    ArchiveMessage ignored;
    SyncFolder(archive.state->folderFd, folder, ignored);
    return result;
  }
};

ArchiveResult CheckFiles(const DownloadFile* files, int32_t count, ArchiveMessage& message) {
  if (count < 1 || count > FILE_KINDS) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD, "a download has from 1 to %d files",
                        FILE_KINDS);
  }
  bool seen[FILE_KINDS] = {};
  for (int32_t i = 0; i < count; ++i) {
    const int16_t kind = files[i].kind;
    if (kind < 0 || kind >= FILE_KINDS || seen[kind]) {
      return ArchiveFault(message, ARCHIVE_BAD_RECORD, "a download has one file of each kind");
    }
    seen[kind] = true;
  }
  return ARCHIVE_OK;
}

ArchiveResult CheckName(const char* name, ArchiveMessage& message) {
  NameMessage checked{};
  if (CheckArchiveName(name, checked) != NAME_OK) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD, "%s", checked.text);
  }
  return ARCHIVE_OK;
}

// Links every file to `candidate` plus its extension: ARCHIVE_NAME_TAKEN, with nothing left
// linked, when any of those names exists.
ArchiveResult NameFiles(Download& download, const char* candidate, ArchiveMessage& message) {
  for (int32_t i = 0; i < download.count; ++i) {
    char* target = download.named[i];
    const int written = std::snprintf(target, RECORD_NAME_SIZE, "%s%s", candidate,
                                      FILE_EXTENSIONS[download.files[i].kind]);
    ArchiveResult result =
        written > 0 && written < RECORD_NAME_SIZE ? ARCHIVE_OK : ARCHIVE_BAD_RECORD;
    if (result == ARCHIVE_OK) {
      result =
          LinkNoReplace(download.archive.state->folderFd, download.temps[i].name, target, message);
    } else {
      ArchiveFault(message, result, "the name %s is too long", candidate);
    }
    if (result != ARCHIVE_OK) {
      target[0] = '\0';
      download.RemoveNamed();
      return result;
    }
  }
  return ARCHIVE_OK;
}

// The first of name, name-2, name-3 ... that no record holds and no file has, with every file
// linked to it.
ArchiveResult ClaimName(Download& download, const char* name, char (&claimed)[RECORD_NAME_SIZE],
                        ArchiveMessage& message) {
  Archive& archive = download.archive;
  for (int32_t number = 1; number <= NAME_NUMBERS_MAX + 1; ++number) {
    if (!NumberedName(name, number, claimed, sizeof claimed)) break;
    bool taken = 0;
    const ArchiveResult looked =
        archive.state->backend->nameTaken(archive.state->store, claimed, taken, message);
    if (looked != ARCHIVE_OK) return looked;
    if (taken != 0) continue;
    const ArchiveResult result = NameFiles(download, claimed, message);
    if (result != ARCHIVE_NAME_TAKEN) return result;
  }
  return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                      "every name from %s to %s-%ld is taken; nothing was recorded", name, name,
                      static_cast<long>(NAME_NUMBERS_MAX + 1));
}

// Gives the record each file's name and SHA-256.
void DescribeFiles(const DownloadFile* files, int32_t count, const char (*named)[RECORD_NAME_SIZE],
                   MissionRecord& record) {
  for (int kind = 0; kind < FILE_KINDS; ++kind)
    RecordFile(record, kind) = ArchiveFile{};
  for (int32_t i = 0; i < count; ++i) {
    const DownloadFile& file = files[i];
    ArchiveFile& entry = RecordFile(record, file.kind);
    std::snprintf(entry.name, sizeof entry.name, "%s", named[i]);
    Sha256Text(std::string_view(file.bytes, file.size), entry.sha256);
  }
}

ArchiveResult CheckKey(const char* key, ArchiveMessage& message) {
  const std::size_t length = strnlen(key, DOWNLOAD_KEY_SIZE);
  bool printable = length > 0 && length < DOWNLOAD_KEY_SIZE;
  for (std::size_t i = 0; printable && i < length; ++i) {
    printable = key[i] > 0x20 && key[i] < 0x7F;
  }
  if (printable) return ARCHIVE_OK;
  return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                      "a download key is 1 to %d printable characters without spaces",
                      DOWNLOAD_KEY_SIZE - 1);
}

// When a record holds `key` already: ARCHIVE_OK with that record in `record`, and `found` set.
ArchiveResult FindRecorded(Archive& archive, const char* key, MissionRecord& record, bool& found,
                           ArchiveMessage& message) {
  found = false;
  if (key[0] == '\0') return ARCHIVE_OK;
  int64_t id = 0;
  ArchiveResult result =
      archive.state->backend->findDownload(archive.state->store, key, id, message);
  if (result != ARCHIVE_OK || id == 0) return result;
  result = archive.state->backend->get(archive.state->store, id, record, message);
  found = result == ARCHIVE_OK;
  if (found) result = FindSameMission(archive, record.id, record, message);
  return result;
}

// The files into the archive's folder first, then the record: see ArchiveDownload.
ArchiveResult ArchiveInFolder(Archive& archive, const char* name, const DownloadFile* files,
                              int32_t count, MissionRecord& record, const char* key,
                              const std::vector<ChainRow>& withRows, ArchiveMessage& message) {
  ArchiveResult result = MakeFolders(archive.state->folderFd, name, message);
  if (result != ARCHIVE_OK) return result;

  Download download{archive, files, count, {}};
  FolderOf(name, download.folder);
  for (int32_t i = 0; i < count; ++i) {
    result = WriteTempFile(archive.state->folderFd, download.folder, FILE_EXTENSIONS[files[i].kind],
                           files[i].bytes, files[i].size, download.temps[i], message);
    if (result != ARCHIVE_OK) return download.Abandon(result);
  }
  Stage(STAGE_TEMPS_WRITTEN);
  result = ClaimName(download, name, record.name, message);
  if (result == ARCHIVE_OK) result = SyncFolder(archive.state->folderFd, download.folder, message);
  if (result != ARCHIVE_OK) return download.Abandon(result);
  Stage(STAGE_FILES_NAMED);

  DescribeFiles(files, count, download.named, record);
  std::vector<ChainRow> rows = DownloadRows(archive, record, withRows);
  result = archive.state->backend->appendDownload(archive.state->store, record, files, count, key,
                                                  DownloadExtras(rows), message);
  if (result != ARCHIVE_OK) return download.Abandon(result);
  Stage(STAGE_RECORDED);
  // Recorded: the temporary names go; a crash before they do leaves only them to clean up.
  download.RemoveTemps();
  ArchiveMessage ignored;
  SyncFolder(archive.state->folderFd, download.folder, ignored);
  return ARCHIVE_OK;
}

// The files and the record into the backend's database in one transaction: the first of name,
// name-2 ... that no record holds, again with the next number when another desk took the name
// in the meantime.
ArchiveResult ArchiveInStore(Archive& archive, const char* name, const DownloadFile* files,
                             int32_t count, MissionRecord& record, const char* key,
                             const std::vector<ChainRow>& withRows, ArchiveMessage& message) {
  char claimed[RECORD_NAME_SIZE];
  char named[FILE_KINDS][RECORD_NAME_SIZE] = {};
  for (int32_t number = 1; number <= NAME_NUMBERS_MAX + 1; ++number) {
    if (!NumberedName(name, number, claimed, sizeof claimed)) break;
    bool taken = 0;
    ArchiveResult result =
        archive.state->backend->nameTaken(archive.state->store, claimed, taken, message);
    if (result != ARCHIVE_OK) return result;
    if (taken != 0) continue;
    for (int32_t i = 0; i < count; ++i) {
      const int written = std::snprintf(named[i], RECORD_NAME_SIZE, "%s%s", claimed,
                                        FILE_EXTENSIONS[files[i].kind]);
      if (written <= 0 || written >= RECORD_NAME_SIZE) {
        return ArchiveFault(message, ARCHIVE_BAD_RECORD, "the name %s is too long", claimed);
      }
    }
    std::snprintf(record.name, sizeof record.name, "%s", claimed);
    DescribeFiles(files, count, named, record);
    std::vector<ChainRow> rows = DownloadRows(archive, record, withRows);
    result = archive.state->backend->appendDownload(archive.state->store, record, files, count, key,
                                                    DownloadExtras(rows), message);
    if (result != ARCHIVE_NAME_TAKEN) return result;
    // Taken meanwhile: by another desk's download, or by this one's own key.
    bool found = false;
    result = FindRecorded(archive, key, record, found, message);
    if (result != ARCHIVE_OK || found) return result;
  }
  return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                      "every name from %s to %s-%ld is taken; nothing was recorded", name, name,
                      static_cast<long>(NAME_NUMBERS_MAX + 1));
}

// An imported report the archive holds already, by its SHA-256, is refused, naming its record:
// it would be one download recorded twice. (Two downloads of one logger in one second give one
// report too; each is a download of its own, and its line says it is the same mission.)
ArchiveResult RefuseArchivedReport(Archive& archive, const MissionRecord& record,
                                   const DownloadFile* files, int32_t count,
                                   ArchiveMessage& message) {
  for (int32_t i = 0; record.imported != 0 && i < count; ++i) {
    if (files[i].kind != FILE_REPORT) continue;
    char digest[DIGEST_TEXT_SIZE] = {};
    Sha256Text(std::string_view(files[i].bytes, files[i].size), digest);
    int64_t id = 0;
    const ArchiveResult result = archive.state->backend->firstId(
        archive.state->store, SQL_FIND_REPORT, {digest}, id, message);
    if (result != ARCHIVE_OK) return result;
    if (id != 0) {
      return ArchiveFault(message, ARCHIVE_DUPLICATE,
                          "the report is in the archive already, as record %lld (the same "
                          "SHA-256); nothing was recorded",
                          static_cast<long long>(id));
    }
  }
  return ARCHIVE_OK;
}

ArchiveResult ArchiveWithKey(Archive& archive, const char* key, const char* name,
                             const DownloadFile* files, int32_t count, MissionRecord& record,
                             const std::vector<ChainRow>& withRows, ArchiveMessage& message) {
  ArchiveResult result = CheckName(name, message);
  if (result == ARCHIVE_OK) result = CheckFiles(files, count, message);
  if (result == ARCHIVE_OK) result = CheckRecordFacts(record, message);
  if (result != ARCHIVE_OK) return result;
  bool found = false;
  result = FindRecorded(archive, key, record, found, message);
  if (result != ARCHIVE_OK || found) return result;
  result = RefuseArchivedReport(archive, record, files, count, message);
  if (result == ARCHIVE_OK) result = FindSameMission(archive, INT64_MAX, record, message);
  if (result != ARCHIVE_OK) return result;
  if (archive.state->backend->keepsFiles != 0) {
    return ArchiveInStore(archive, name, files, count, record, key, withRows, message);
  }
  return ArchiveInFolder(archive, name, files, count, record, key, withRows, message);
}

}  // namespace

void SetWriteStageHook(WriteStageHook hook) {
  stageHook = hook;
}

ArchiveResult ArchiveDownload(Archive& archive, const char* name, const DownloadFile* files,
                              int32_t count, MissionRecord& record, ArchiveMessage& message) {
  return ArchiveWithKey(archive, "", name, files, count, record, {}, message);
}

ArchiveResult ArchiveDownloadOnce(Archive& archive, const char* key, const char* name,
                                  const DownloadFile* files, int32_t count, MissionRecord& record,
                                  ArchiveMessage& message) {
  const ArchiveResult checked = CheckKey(key, message);
  if (checked != ARCHIVE_OK) return checked;
  return ArchiveWithKey(archive, key, name, files, count, record, {}, message);
}

ArchiveResult ArchiveDownloadWithRows(Archive& archive, const char* key, const char* name,
                                      const DownloadFile* files, int32_t count,
                                      MissionRecord& record, const std::vector<ChainRow>& rows,
                                      ArchiveMessage& message) {
  for (const ChainRow& row : rows) {
    if (row.kind == CHAIN_MISSION || row.kind < 0 || row.kind >= CHAIN_KINDS) {
      return ArchiveFault(message, ARCHIVE_BAD_RECORD, "a download's rows are of other kinds");
    }
  }
  const ArchiveResult checked = key[0] == '\0' ? ARCHIVE_OK : CheckKey(key, message);
  if (checked != ARCHIVE_OK) return checked;
  return ArchiveWithKey(archive, key, name, files, count, record, rows, message);
}

bool NewDownloadKey(char (&key)[DOWNLOAD_KEY_SIZE]) {
  return RandomHex(16, key);
}
