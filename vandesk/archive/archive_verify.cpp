// The archive's check, one record at a time and oldest first, in time linear in its size.
#include "vandesk/archive/archive_verify.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "vandesk/archive/leftover_files.h"
#include "vandesk/archive/record_check.h"
#include "vandesk/archive/store/archive_state.h"

namespace {

struct Check {
  Archive& archive;
  VerifyVisitor visit;
  void* context;
  VerifySummary& summary;
  int64_t expectedId = 1;
  char previousDigest[DIGEST_TEXT_SIZE] = {};
  RecordCheck record;  // the record in hand, its files' bytes kept for the next one's
};

__attribute__((format(printf, 5, 6))) void Note(Check& check, int64_t id, int16_t finding,
                                                bool problem, const char* format, ...) {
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

// One finding of the record's check in verify's words.
void NoteFinding(Check& check, const MissionRecord& record, const RecordFinding& found) {
  const long long id = static_cast<long long>(record.id);
  if (found.kind < 0) {
    if (found.finding == FINDING_RECORD_CHANGED) {
      Note(check, record.id, found.finding, 1,
           "record %lld has changed since it was recorded (its digest does not match)", id);
    } else {
      Note(check, record.id, found.finding, 1,
           "record %lld does not follow the record before it (the chain is broken)", id);
    }
    return;
  }
  const char* name = RecordFile(record, found.kind).name;
  if (found.nameRefused) {
    Note(check, record.id, found.finding, 1, "record %lld: %s", id, found.why.c_str());
  } else if (found.finding == FINDING_FILE_MISSING) {
    Note(check, record.id, found.finding, 1, "record %lld: file %s is missing", id, name);
  } else if (found.reading == FILE_UNREADABLE || found.reading == FILE_TOO_LARGE) {
    const char* why = found.reading == FILE_TOO_LARGE ? "larger than any file the desk writes"
                                                      : found.why.c_str();
    Note(check, record.id, found.finding, 1, "record %lld: file %s cannot be read (%s)", id, name,
         why);
  } else if (found.finding == FINDING_FILE_UNREADABLE) {
    Note(check, record.id, found.finding, 1, "record %lld: file %s is not a regular file", id,
         name);
  } else if (found.reading == FILE_DISAGREES) {
    Note(check, record.id, found.finding, 1,
         "record %lld: file %s has changed (SHA-256 %.12s... kept with it, %.12s... now)", id, name,
         found.why.c_str(), found.sha256Now);
  } else {
    Note(check, record.id, found.finding, 1,
         "record %lld: file %s has changed (SHA-256 %.12s... recorded, %.12s... now)", id, name,
         RecordFile(record, found.kind).sha256, found.sha256Now);
  }
}

int16_t CheckRecord(const MissionRecord& record, void* context) {
  Check& check = *static_cast<Check*>(context);
  ++check.summary.records;
  const bool gap = record.id != check.expectedId;
  if (record.id > check.expectedId) NoteMissing(check, check.expectedId, record.id - 1, "");
  // After a gap the link cannot match; the gap is the finding.
  CheckArchivedRecord(check.archive, record, gap ? nullptr : check.previousDigest, check.record);
  check.summary.files += check.record.filesRead;
  for (const RecordFinding& found : check.record.findings)
    NoteFinding(check, record, found);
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
  bool removed;
};

void NoteLeftover(const char* name, bool removed, void* context) {
  Check& check = static_cast<LeftoverContext*>(context)->check;
  if (removed != 0) {
    Note(check, 0, FINDING_LEFTOVER, 0, "removed %s, left by an interrupted download", name);
  } else {
    Note(check, 0, FINDING_LEFTOVER, 1, "%s was left by an interrupted download", name);
  }
}

}  // namespace

ArchiveResult VerifyArchive(Archive& archive, const VerifyOptions& options, VerifyVisitor visit,
                            void* context, VerifySummary& summary, ArchiveMessage& message) {
  summary = VerifySummary{};
  Check check{archive, visit, context, summary, 1, {}, {}};
  LeftoverContext leftovers{check, options.removeLeftovers};
  // A server archive has no folder, and a download that did not commit leaves nothing there.
  ArchiveResult result = ARCHIVE_OK;
  if (archive.state->folderFd >= 0) {
    result = FindLeftovers(archive.state->folderFd, *archive.state->backend, archive.state->store,
                           options.removeLeftovers, NoteLeftover, &leftovers, summary.leftovers,
                           message);
  }
  if (result != ARCHIVE_OK) return result;
  ChainHead before{}, after{};
  result = archive.state->backend->head(archive.state->store, before, message);
  if (result == ARCHIVE_OK)
    result = archive.state->backend->walk(archive.state->store, CheckRecord, &check, message);
  if (result == ARCHIVE_OK)
    result = archive.state->backend->head(archive.state->store, after, message);
  if (result != ARCHIVE_OK) return result;
  CheckEnd(check, before, after);
  return ARCHIVE_OK;
}
