// Checking the folder, then copying its records one by one, each checked as it lands.
#include "vandesk/archive/archive_migrate.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"

namespace {

struct Migration {
  Archive& source;
  Archive& target;
  MigrateSummary& summary;
  ArchiveMessage& message;
  ArchiveResult result;
  std::vector<ChainRow> rows;  // read since the last record, not yet moved
};

// The first problem verify names, kept for the refusal; leftovers of interrupted downloads are
// no problem here (they are not moved).
struct FirstProblem {
  int64_t problems;
  char text[sizeof VerifyNote::text];
};

void KeepFirstProblem(const VerifyNote& note, void* context) {
  FirstProblem& first = *static_cast<FirstProblem*>(context);
  if (note.problem == 0 || note.finding == FINDING_LEFTOVER) return;
  if (first.problems++ == 0) std::snprintf(first.text, sizeof first.text, "%s", note.text);
}

ArchiveResult CheckSource(Archive& source, ArchiveMessage& message) {
  VerifyOptions options;
  options.removeLeftovers = 0;  // the folder is only read
  VerifySummary summary{};
  FirstProblem first{};
  const ArchiveResult result =
      VerifyArchive(source, options, KeepFirstProblem, &first, summary, message);
  if (result != ARCHIVE_OK) return result;
  if (first.problems == 0) return ARCHIVE_OK;
  return ArchiveFault(message, ARCHIVE_DAMAGED,
                      "%s fails verify (%" PRId64 " problems, the first: %s); nothing was moved",
                      source.state->location, first.problems, first.text);
}

ArchiveResult CheckTargetEmpty(Archive& target, ArchiveMessage& message) {
  ChainHead head{};
  const ArchiveResult result = target.state->backend->head(target.state->store, head, message);
  if (result != ARCHIVE_OK) return result;
  if (head.lastId == 0 && head.lastPosition == 0) return ARCHIVE_OK;
  return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                      "%s holds %" PRId64
                      " records already; an archive moves only into an empty "
                      "one",
                      target.state->location, head.lastId);
}

// What a folder's file that cannot be read shows in the message, as the system would word it.
const char* WhyNotRead(FileReading reading, const std::string& why) {
  switch (reading) {
    case FILE_MISSING:
      return std::strerror(ENOENT);
    case FILE_REFUSED:
      return std::strerror(ELOOP);
    case FILE_UNOPENED:
      return why.c_str();
    default:
      return "not a regular file of a usual size";
  }
}

// A file of the folder, whole, which must still match the record's SHA-256.
ArchiveResult ReadFolderFile(Archive& source, const ArchiveFile& file, std::string& bytes,
                             ArchiveMessage& message) {
  std::string why;
  const FileReading reading = ReadArchiveFile(source, file.name, bytes, why);
  const char* location = ArchiveLocationText(source);
  if (reading != FILE_READ && reading != FILE_UNREADABLE) {
    return ArchiveFault(message, ARCHIVE_IO, "cannot read %s/%s (%s)", location, file.name,
                        WhyNotRead(reading, why));
  }
  char digest[DIGEST_TEXT_SIZE] = {};
  if (reading != FILE_READ || !Sha256Text(bytes, digest) || std::strcmp(digest, file.sha256) != 0) {
    return ArchiveFault(message, ARCHIVE_DAMAGED, "%s/%s changed while it was moved", location,
                        file.name);
  }
  return ARCHIVE_OK;
}

// One record onto the server with its files; it must land under the same id and digest.
ArchiveResult MoveRecord(Migration& migration, int64_t id) {
  MissionRecord original{};
  ArchiveResult result = ShowRecord(migration.source, id, original, migration.message);
  if (result != ARCHIVE_OK) return result;
  std::string bytes[FILE_KINDS];
  DownloadFile files[FILE_KINDS];
  int32_t count = 0;
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(original, kind);
    if (file.name[0] == '\0') continue;
    const ArchiveResult read =
        ReadFolderFile(migration.source, file, bytes[kind], migration.message);
    if (read != ARCHIVE_OK) return read;
    files[count++] =
        DownloadFile{static_cast<int16_t>(kind), bytes[kind].data(), bytes[kind].size()};
  }
  MissionRecord record = original;
  result = migration.target.state->backend->appendDownload(
      migration.target.state->store, record, files, count, "", ChainExtras{}, migration.message);
  if (result != ARCHIVE_OK) return result;
  if (record.id != original.id || std::strcmp(record.recordDigest, original.recordDigest) != 0) {
    return ArchiveFault(migration.message, ARCHIVE_DAMAGED,
                        "record %" PRId64 " came out on the server as record %" PRId64
                        " with another digest",
                        original.id, record.id);
  }
  ++migration.summary.records;
  migration.summary.files += count;
  return ARCHIVE_OK;
}

// The rows of other kinds gathered since the last record, onto the server in one transaction
// with their times as they were; each must land at its position with its digest.
ArchiveResult MoveRows(Migration& migration) {
  if (migration.rows.empty()) return ARCHIVE_OK;
  std::vector<ChainRow> copies = migration.rows;
  ChainExtras extras;
  extras.rows = copies.data();
  extras.rowCount = static_cast<int32_t>(copies.size());
  extras.keepTimes = true;
  const ArchiveResult result = migration.target.state->backend->appendRows(
      migration.target.state->store, extras, migration.message);
  if (result != ARCHIVE_OK) return result;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (copies[i].position != migration.rows[i].position ||
        std::strcmp(copies[i].digest, migration.rows[i].digest) != 0) {
      return ArchiveFault(migration.message, ARCHIVE_DAMAGED,
                          "position %" PRId64 " came out on the server as %" PRId64
                          " with another digest",
                          migration.rows[i].position, copies[i].position);
    }
  }
  migration.summary.rows += static_cast<int64_t>(copies.size());
  migration.rows.clear();
  return ARCHIVE_OK;
}

// Every row in the chain's order: a record moves with its files, the rows between records in
// batches.
int16_t VisitRow(const ChainRow& row, void* context) {
  Migration& migration = *static_cast<Migration*>(context);
  if (row.kind != CHAIN_MISSION) {
    migration.rows.push_back(row);
    return 0;
  }
  migration.result = MoveRows(migration);
  if (migration.result == ARCHIVE_OK) migration.result = MoveRecord(migration, row.recordId);
  return migration.result == ARCHIVE_OK ? 0 : 1;
}

// The accounts' present state, as the folder has it.
ArchiveResult MoveAccounts(Migration& migration) {
  std::vector<StoredAccount> accounts;
  ArchiveResult result = ListAccounts(migration.source, accounts, migration.message);
  if (result != ARCHIVE_OK || accounts.empty()) return result;
  result =
      CommitAccountChange(migration.target, accounts.data(), static_cast<int32_t>(accounts.size()),
                          nullptr, 0, migration.message);
  if (result == ARCHIVE_OK) migration.summary.accounts = static_cast<int64_t>(accounts.size());
  return result;
}

}  // namespace

ArchiveResult MigrateArchive(Archive& source, Archive& target, MigrateSummary& summary,
                             ArchiveMessage& message) {
  summary = MigrateSummary{};
  if (source.state->folderFd < 0 || target.state->backend->keepsFiles == 0) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                        "an archive moves from a folder to a server, not the other way");
  }
  ArchiveResult result = CheckTargetEmpty(target, message);
  if (result == ARCHIVE_OK) result = CheckSource(source, message);
  if (result != ARCHIVE_OK) return result;
  Migration migration{source, target, summary, message, ARCHIVE_OK, {}};
  result = ReadChainRows(source, ChainQuery{}, VisitRow, &migration, message);
  if (result == ARCHIVE_OK) result = migration.result;
  if (result == ARCHIVE_OK) result = MoveRows(migration);
  if (result == ARCHIVE_OK) result = MoveAccounts(migration);
  if (result != ARCHIVE_OK && summary.records + summary.rows > 0) {
    const std::string why = message.text;
    ArchiveFault(message, result,
                 "%s; %" PRId64
                 " records are on the server already (empty it before the next "
                 "attempt)",
                 why.c_str(), summary.records);
  }
  return result;
}
