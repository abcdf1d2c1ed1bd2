// The archive's check, one record at a time and oldest first, in time linear in its size.
#include "vandesk/archive/archive_verify.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "vandesk/archive/leftover_files.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/naming/archive_name.h"

namespace {

struct Check {
  Archive& archive;
  VerifyVisitor visit;
  void* context;
  VerifySummary& summary;
  int64_t expectedId = 1;
  char previousDigest[DIGEST_TEXT_SIZE] = {};
};

__attribute__((format(printf, 5, 6))) void Note(Check& check, int64_t id, int16_t finding,
                                                int16_t problem, const char* format, ...) {
  VerifyNote note{id, finding, problem, {}};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(note.text, sizeof note.text, format, arguments);
  va_end(arguments);
  if (problem != 0) ++check.summary.problems;
  if (check.visit != nullptr) check.visit(note, check.context);
}

void NoteMissing(Check& check, int64_t first, int64_t last, const char* where) {
  if (first == last) {
    Note(check, first, FINDING_RECORD_MISSING, 1, "record %lld is missing%s",
         static_cast<long long>(first), where);
  } else {
    Note(check, first, FINDING_RECORD_MISSING, 1, "records %lld to %lld are missing%s",
         static_cast<long long>(first), static_cast<long long>(last), where);
  }
}

// The file's bytes from where the archive keeps it, hashed: its folder or the backend's
// database. Found and named the same way whichever holds it.
enum class FileRead {
  kHashed,
  kMissing,
  kNotRegular,
  kUnreadable,
  kDisagrees,  // the bytes a backend keeps no longer match the SHA-256 it keeps beside them
};

FileRead HashFolderFile(const Archive& archive, const char* name, char (&digest)[DIGEST_TEXT_SIZE],
                        std::string& why) {
  const int fd = openat(archive.folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return FileRead::kMissing;
  struct stat status;
  const bool regular = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  const bool hashed = regular && Sha256OfFile(fd, digest);
  const int error = errno;
  if (fd >= 0) close(fd);
  if (!regular) return FileRead::kNotRegular;
  if (!hashed) why = std::strerror(error);
  return hashed ? FileRead::kHashed : FileRead::kUnreadable;
}

// The bytes the backend keeps, which must match the SHA-256 kept beside them as well as the
// record's; `why` then holds the one kept beside them.
FileRead HashStoredFile(const Archive& archive, const char* name, char (&digest)[DIGEST_TEXT_SIZE],
                        std::string& why) {
  std::string bytes;
  char stored[DIGEST_TEXT_SIZE] = {};
  ArchiveMessage message{};
  const int16_t result = archive.backend->readFile(archive.store, name, bytes, stored, message);
  if (result == ARCHIVE_NOT_FOUND) return FileRead::kMissing;
  if (result != ARCHIVE_OK || !Sha256Text(bytes, digest)) {
    why = message.text;
    return FileRead::kUnreadable;
  }
  if (std::strcmp(stored, digest) == 0) return FileRead::kHashed;
  why = stored;
  return FileRead::kDisagrees;
}

void CheckFile(Check& check, const MissionRecord& record, const ArchiveFile& file) {
  const long long id = static_cast<long long>(record.id);
  NameMessage named{};
  if (CheckArchiveName(file.name, named) != NAME_OK) {
    Note(check, record.id, FINDING_FILE_UNREADABLE, 1, "record %lld: %s", id, named.text);
    return;
  }
  ++check.summary.files;
  char digest[DIGEST_TEXT_SIZE] = {};
  std::string why;
  const FileRead read = check.archive.backend->keepsFiles != 0
                            ? HashStoredFile(check.archive, file.name, digest, why)
                            : HashFolderFile(check.archive, file.name, digest, why);
  if (read == FileRead::kMissing) {
    Note(check, record.id, FINDING_FILE_MISSING, 1, "record %lld: file %s is missing", id,
         file.name);
    return;
  }
  if (read == FileRead::kNotRegular) {
    Note(check, record.id, FINDING_FILE_UNREADABLE, 1, "record %lld: file %s is not a regular file",
         id, file.name);
  } else if (read == FileRead::kUnreadable) {
    Note(check, record.id, FINDING_FILE_UNREADABLE, 1, "record %lld: file %s cannot be read (%s)",
         id, file.name, why.c_str());
  } else if (read == FileRead::kDisagrees) {
    Note(check, record.id, FINDING_FILE_CHANGED, 1,
         "record %lld: file %s has changed (SHA-256 %.12s... kept with it, %.12s... now)", id,
         file.name, why.c_str(), digest);
  } else if (std::strcmp(digest, file.sha256) != 0) {
    Note(check, record.id, FINDING_FILE_CHANGED, 1,
         "record %lld: file %s has changed (SHA-256 %.12s... recorded, %.12s... now)", id,
         file.name, file.sha256, digest);
  }
}

int16_t CheckRecord(const MissionRecord& record, void* context) {
  Check& check = *static_cast<Check*>(context);
  const long long id = static_cast<long long>(record.id);
  ++check.summary.records;
  const bool gap = record.id != check.expectedId;
  if (record.id > check.expectedId) NoteMissing(check, check.expectedId, record.id - 1, "");
  char digest[DIGEST_TEXT_SIZE] = {};
  RecordDigest(record, digest);
  if (std::strcmp(digest, record.recordDigest) != 0) {
    Note(check, record.id, FINDING_RECORD_CHANGED, 1,
         "record %lld has changed since it was recorded (its digest does not match)", id);
  }
  // After a gap the link cannot match; the gap is the finding.
  if (!gap && std::strcmp(record.previousDigest, check.previousDigest) != 0) {
    Note(check, record.id, FINDING_CHAIN_BROKEN, 1,
         "record %lld does not follow the record before it (the chain is broken)", id);
  }
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    if (file.name[0] != '\0') CheckFile(check, record, file);
  }
  check.expectedId = record.id + 1;
  std::memcpy(check.previousDigest, record.recordDigest, sizeof check.previousDigest);
  return 0;
}

// `before` and `after` are the chain's end as read before and after the walk: every record up
// to `before` must have been seen, and none beyond `after`, whatever another desk appended.
void CheckEnd(Check& check, const ChainHead& before, const ChainHead& after) {
  const int64_t lastSeen = check.expectedId - 1;
  if (before.lastId > lastSeen) {
    NoteMissing(check, lastSeen + 1, before.lastId, " at the end of the chain");
  } else if (after.lastId < lastSeen) {
    Note(check, lastSeen, FINDING_CHAIN_BROKEN, 1,
         "records after %lld were added outside the archive (the chain ends there)",
         static_cast<long long>(after.lastId));
  } else if (lastSeen == before.lastId &&
             std::strcmp(before.lastDigest, check.previousDigest) != 0) {
    Note(check, lastSeen, FINDING_CHAIN_BROKEN, 1, "record %lld does not match the chain's end",
         static_cast<long long>(lastSeen));
  }
}

struct LeftoverContext {
  Check& check;
  int16_t removed;
};

void NoteLeftover(const char* name, int16_t removed, void* context) {
  Check& check = static_cast<LeftoverContext*>(context)->check;
  if (removed != 0) {
    Note(check, 0, FINDING_LEFTOVER, 0, "removed %s, left by an interrupted download", name);
  } else {
    Note(check, 0, FINDING_LEFTOVER, 1, "%s was left by an interrupted download", name);
  }
}

}  // namespace

int16_t VerifyArchive(Archive& archive, const VerifyOptions& options, VerifyVisitor visit,
                      void* context, VerifySummary& summary, ArchiveMessage& message) {
  summary = VerifySummary{};
  Check check{archive, visit, context, summary};
  LeftoverContext leftovers{check, options.removeLeftovers};
  // A server archive has no folder, and a download that did not commit leaves nothing there.
  int16_t result = ARCHIVE_OK;
  if (archive.folderFd >= 0) {
    result =
        FindLeftovers(archive.folderFd, *archive.backend, archive.store, options.removeLeftovers,
                      NoteLeftover, &leftovers, summary.leftovers, message);
  }
  if (result != ARCHIVE_OK) return result;
  ChainHead before{}, after{};
  result = archive.backend->head(archive.store, before, message);
  if (result == ARCHIVE_OK)
    result = archive.backend->walk(archive.store, CheckRecord, &check, message);
  if (result == ARCHIVE_OK) result = archive.backend->head(archive.store, after, message);
  if (result != ARCHIVE_OK) return result;
  CheckEnd(check, before, after);
  return ARCHIVE_OK;
}
