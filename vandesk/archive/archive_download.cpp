// Archiving one download: its files under temporary names, synced; then their names, which
// never replace a file; then the record. A fault at any step removes what the download wrote.
#include <cstdio>
#include <cstring>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_seams.h"
#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/naming/archive_name.h"

namespace {

// Numbers tried after the name itself before the archive gives up.
constexpr int32_t NAME_NUMBERS_MAX = 9999;

WriteStageHook stageHook = nullptr;

void Stage(int16_t stage) {
  if (stageHook != nullptr) stageHook(stage);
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
      if (name[0] != '\0') RemoveName(archive.folderFd, name);
      name[0] = '\0';
    }
  }

  void RemoveTemps() {
    for (TempFile& temp : temps)
      RemoveTemp(archive.folderFd, temp);
  }

  // Undoes the download and gives `result` with the message already written.
  int16_t Abandon(int16_t result) {
    RemoveNamed();
    RemoveTemps();
    ArchiveMessage ignored;
    SyncFolder(archive.folderFd, folder, ignored);
    return result;
  }
};

int16_t CheckFiles(const DownloadFile* files, int32_t count, ArchiveMessage& message) {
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

int16_t CheckName(const char* name, ArchiveMessage& message) {
  NameMessage checked{};
  if (CheckArchiveName(name, checked) != NAME_OK) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD, "%s", checked.text);
  }
  return ARCHIVE_OK;
}

// Links every file to `candidate` plus its extension: ARCHIVE_NAME_TAKEN, with nothing left
// linked, when any of those names exists.
int16_t NameFiles(Download& download, const char* candidate, ArchiveMessage& message) {
  for (int32_t i = 0; i < download.count; ++i) {
    char* target = download.named[i];
    const int written = std::snprintf(target, RECORD_NAME_SIZE, "%s%s", candidate,
                                      FILE_EXTENSIONS[download.files[i].kind]);
    int16_t result = written > 0 && written < RECORD_NAME_SIZE ? ARCHIVE_OK : ARCHIVE_BAD_RECORD;
    if (result == ARCHIVE_OK) {
      result = LinkNoReplace(download.archive.folderFd, download.temps[i].name, target, message);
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
int16_t ClaimName(Download& download, const char* name, char (&claimed)[RECORD_NAME_SIZE],
                  ArchiveMessage& message) {
  Archive& archive = download.archive;
  for (int32_t number = 1; number <= NAME_NUMBERS_MAX + 1; ++number) {
    if (!NumberedName(name, number, claimed, sizeof claimed)) break;
    int16_t taken = 0;
    const int16_t looked = archive.backend->nameTaken(archive.store, claimed, taken, message);
    if (looked != ARCHIVE_OK) return looked;
    if (taken != 0) continue;
    const int16_t result = NameFiles(download, claimed, message);
    if (result != ARCHIVE_NAME_TAKEN) return result;
  }
  return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                      "every name from %s to %s-%ld is taken; nothing was recorded", name, name,
                      static_cast<long>(NAME_NUMBERS_MAX + 1));
}

void DescribeFiles(const Download& download, MissionRecord& record) {
  for (int kind = 0; kind < FILE_KINDS; ++kind)
    RecordFile(record, kind) = ArchiveFile{};
  for (int32_t i = 0; i < download.count; ++i) {
    const DownloadFile& file = download.files[i];
    ArchiveFile& entry = RecordFile(record, file.kind);
    std::snprintf(entry.name, sizeof entry.name, "%s", download.named[i]);
    Sha256Text(std::string_view(file.bytes, file.size), entry.sha256);
  }
}

}  // namespace

void SetWriteStageHook(WriteStageHook hook) {
  stageHook = hook;
}

int16_t ArchiveDownload(Archive& archive, const char* name, const DownloadFile* files,
                        int32_t count, MissionRecord& record, ArchiveMessage& message) {
  int16_t result = CheckName(name, message);
  if (result == ARCHIVE_OK) result = CheckFiles(files, count, message);
  if (result == ARCHIVE_OK) result = CheckRecordFacts(record, message);
  if (result == ARCHIVE_OK) result = MakeFolders(archive.folderFd, name, message);
  if (result != ARCHIVE_OK) return result;

  Download download{archive, files, count, {}};
  FolderOf(name, download.folder);
  for (int32_t i = 0; i < count; ++i) {
    result = WriteTempFile(archive.folderFd, download.folder, FILE_EXTENSIONS[files[i].kind],
                           files[i].bytes, files[i].size, download.temps[i], message);
    if (result != ARCHIVE_OK) return download.Abandon(result);
  }
  Stage(STAGE_TEMPS_WRITTEN);
  result = ClaimName(download, name, record.name, message);
  if (result == ARCHIVE_OK) result = SyncFolder(archive.folderFd, download.folder, message);
  if (result != ARCHIVE_OK) return download.Abandon(result);
  Stage(STAGE_FILES_NAMED);

  DescribeFiles(download, record);
  result = archive.backend->append(archive.store, &record, 1, message);
  if (result != ARCHIVE_OK) return download.Abandon(result);
  Stage(STAGE_RECORDED);
  // Recorded: the temporary names go; a crash before they do leaves only them to clean up.
  download.RemoveTemps();
  ArchiveMessage ignored;
  SyncFolder(archive.folderFd, download.folder, ignored);
  return ARCHIVE_OK;
}
