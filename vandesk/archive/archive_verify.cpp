// The archive's check in time linear in its size: the chain's rows read once in their order
// (each row of another kind than a mission checked against its digest as it is read), then the
// mission records oldest first, each against its digest, its link and its files, then each
// row's link, the chain's end, and the accounts against the states the chain recorded.
#include "vandesk/archive/archive_verify.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/leftover_files.h"
#include "vandesk/archive/record_check.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/archive/unnamed_files.h"

namespace {

// A digest tried for a row moved to another record: at most this many records are tried.
constexpr int64_t MOVE_SEARCH_MAX = 200000;

// One position of the chain as verify keeps it: what the row says, and for a row of another
// kind than a mission, whether its digest held.
struct Position {
  int64_t position;
  ChainKind kind;
  int64_t recordId;
  std::string previous;
  std::string digest;  // as kept in the chain; a mission's own is its record's
  bool seen = false;   // a mission's record was found
  std::string recordDigest;
};

// The state an account's last row recorded.
struct AccountState {
  int64_t position;
  std::string fullName;
  std::string roles;
  std::string enabled;
  std::string passwordDigest;  // of its password hash's text; empty where not recorded
};

struct Check {
  Archive& archive;
  VerifyVisitor visit;
  void* context;
  VerifySummary& summary;
  std::vector<Position> chain;                        // in position order
  std::unordered_map<int64_t, std::size_t> missions;  // record id to its index in `chain`
  std::map<std::string, AccountState> accounts;
  std::vector<ChainRow> changed;  // rows whose digest did not hold, for the second look
  int64_t lastMissionId = 0;
  RecordCheck record;
  std::unordered_set<std::string> named;  // every file a record names, in a folder archive
};

__attribute__((format(printf, 5, 6))) void Note(Check& check, int64_t id, int16_t finding,
                                                bool problem, const char* format, ...) {
  VerifyNote note{id, finding, problem, {}};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(note.text, sizeof note.text, format, arguments);
  va_end(arguments);
  if (problem) ++check.summary.problems;
  if (check.visit != nullptr) check.visit(note, check.context);
}

void NoteMissing(Check& check, int64_t first, int64_t last, const char* where) {
  if (first == last) {
    Note(check, first, FINDING_RECORD_MISSING, true, "record %lld is missing%s",
         static_cast<long long>(first), where);
  } else {
    Note(check, first, FINDING_RECORD_MISSING, true, "records %lld to %lld are missing%s",
         static_cast<long long>(first), static_cast<long long>(last), where);
  }
}

// One finding of the record's check in verify's words.
void NoteFinding(Check& check, const MissionRecord& record, const RecordFinding& found) {
  const long long id = static_cast<long long>(record.id);
  if (found.kind < 0) {
    if (found.finding == FINDING_RECORD_CHANGED && !found.why.empty()) {
      Note(check, record.id, found.finding, true,
           "record %lld has changed since it was recorded (its %s holds a value that is not of "
           "its type or size)",
           id, found.why.c_str());
    } else if (found.finding == FINDING_RECORD_CHANGED) {
      Note(check, record.id, found.finding, true,
           "record %lld has changed since it was recorded (its digest does not match)", id);
    } else {
      Note(check, record.id, found.finding, true,
           "record %lld does not follow the record before it (the chain is broken)", id);
    }
    return;
  }
  const char* name = RecordFile(record, found.kind).name;
  if (found.nameRefused) {
    Note(check, record.id, found.finding, true, "record %lld: %s", id, found.why.c_str());
  } else if (found.finding == FINDING_FILE_MISSING) {
    Note(check, record.id, found.finding, true, "record %lld: file %s is missing", id, name);
  } else if (found.reading == FILE_UNREADABLE || found.reading == FILE_TOO_LARGE) {
    const char* why = found.reading == FILE_TOO_LARGE ? "larger than any file the desk writes"
                                                      : found.why.c_str();
    Note(check, record.id, found.finding, true, "record %lld: file %s cannot be read (%s)", id,
         name, why);
  } else if (found.finding == FINDING_FILE_UNREADABLE) {
    Note(check, record.id, found.finding, true, "record %lld: file %s is not a regular file", id,
         name);
  } else if (found.reading == FILE_DISAGREES) {
    Note(check, record.id, found.finding, true,
         "record %lld: file %s has changed (SHA-256 %.12s... kept with it, %.12s... now)", id, name,
         found.why.c_str(), found.sha256Now);
  } else {
    Note(check, record.id, found.finding, true,
         "record %lld: file %s has changed (SHA-256 %.12s... recorded, %.12s... now)", id, name,
         RecordFile(record, found.kind).sha256, found.sha256Now);
  }
}

// ---- The chain's rows ----------------------------------------------------------------------

int16_t KeepRow(const ChainRow& row, void* context) {
  Check& check = *static_cast<Check*>(context);
  ++check.summary.rows;
  Position kept{row.position, row.kind, row.recordId, row.previousDigest, row.digest, false, {}};
  if (row.kind == CHAIN_MISSION) {
    check.missions[row.recordId] = check.chain.size();
  } else {
    char digest[DIGEST_TEXT_SIZE] = {};
    if (row.kind < 0 || !ChainRowDigest(row, digest) || std::strcmp(digest, row.digest) != 0) {
      check.changed.push_back(row);
    }
  }
  if (row.kind == CHAIN_ACCOUNT) {
    check.accounts[ChainFieldValue(row, "name")] =
        AccountState{row.position, ChainFieldValue(row, "full_name"), ChainFieldValue(row, "roles"),
                     ChainFieldValue(row, "enabled"), ChainFieldValue(row, "password_digest")};
  }
  check.chain.push_back(std::move(kept));
  return 0;
}

// The index of `position` in the chain, or -1 where it is not there.
int64_t IndexOf(const Check& check, int64_t position) {
  const auto found = std::lower_bound(
      check.chain.begin(), check.chain.end(), position,
      [](const Position& entry, int64_t wanted) { return entry.position < wanted; });
  if (found == check.chain.end() || found->position != position) return -1;
  return found - check.chain.begin();
}

// The digest a row after `entry` must link to: a mission's record's own (as the missions table
// holds it), another row's as the chain keeps it; null when a mission's record is not there.
const char* DigestOf(const Position& entry) {
  if (entry.kind != CHAIN_MISSION) return entry.digest.c_str();
  return entry.seen ? entry.recordDigest.c_str() : nullptr;
}

// The link the row at `position` must have: "" for the first, null after a gap.
const char* LinkBefore(const Check& check, int64_t position) {
  if (position == 1) return "";
  const int64_t before = IndexOf(check, position - 1);
  return before < 0 ? nullptr : DigestOf(check.chain[static_cast<std::size_t>(before)]);
}

// A row whose digest did not hold: moved to another record when it holds with another record's
// id, else changed.
void NoteChangedRow(Check& check, ChainRow row) {
  const long long position = static_cast<long long>(row.position);
  const int64_t was = row.recordId;
  const char* kind = ChainKindName(row.kind);
  char digest[DIGEST_TEXT_SIZE] = {};
  if (row.kind >= 0) {
    const int64_t last = std::min(check.lastMissionId, MOVE_SEARCH_MAX);
    for (int64_t id = 0; id <= last; ++id) {
      if (id == was) continue;
      row.recordId = id;
      if (ChainRowDigest(row, digest) && std::strcmp(digest, row.digest) == 0) {
        Note(check, was, FINDING_ROW_MOVED, true,
             "position %lld (%s row) was moved from record %lld to record %lld", position, kind,
             static_cast<long long>(id), static_cast<long long>(was));
        return;
      }
    }
  }
  Note(check, was, FINDING_ROW_CHANGED, true,
       "position %lld (%s row) has changed since it was recorded (its digest does not match)",
       position, kind);
}

// Gaps in the positions, and each row's link to the one before it. A mission's link is its
// record's own check.
void CheckLinks(Check& check) {
  int64_t expected = 1;
  for (const Position& entry : check.chain) {
    if (entry.position > expected) {
      const long long first = static_cast<long long>(expected);
      const long long last = static_cast<long long>(entry.position - 1);
      if (first == last) {
        Note(check, 0, FINDING_ROW_MISSING, true, "position %lld of the chain is missing", first);
      } else {
        Note(check, 0, FINDING_ROW_MISSING, true, "positions %lld to %lld of the chain are missing",
             first, last);
      }
    }
    expected = entry.position + 1;
    if (entry.kind == CHAIN_MISSION) continue;
    const char* link = LinkBefore(check, entry.position);
    if (link != nullptr && entry.previous != link) {
      Note(check, entry.recordId, FINDING_CHAIN_BROKEN, true,
           "position %lld (%s row) does not follow the position before it (the chain is broken)",
           static_cast<long long>(entry.position), ChainKindName(entry.kind));
    }
  }
}

// ---- The mission records -------------------------------------------------------------------

int16_t CheckRecord(const MissionRecord& record, void* context) {
  Check& check = *static_cast<Check*>(context);
  ++check.summary.records;
  const auto found = check.missions.find(record.id);
  const char* link = nullptr;
  bool inChain = found != check.missions.end();
  if (inChain) {
    Position& entry = check.chain[found->second];
    link = LinkBefore(check, entry.position);
    entry.seen = true;
    entry.recordDigest = record.recordDigest;
  } else if (record.id > check.lastMissionId && !check.chain.empty()) {
    // Beyond the chain's last record: it should have followed the chain's end.
    link = DigestOf(check.chain.back());
  }
  CheckArchivedRecord(check.archive, record, link, check.record);
  check.summary.files += check.record.filesRead;
  for (const RecordFinding& finding : check.record.findings)
    NoteFinding(check, record, finding);
  if (check.archive.state->folderFd >= 0) {
    for (int kind = 0; kind < FILE_KINDS; ++kind) {
      const ArchiveFile& file = RecordFile(record, kind);
      if (file.name[0] != '\0') check.named.insert(file.name);
    }
  }
  if (!inChain) {
    Note(check, record.id, FINDING_CHAIN_BROKEN, true,
         "record %lld was added outside the archive (it has no place in the chain)",
         static_cast<long long>(record.id));
  }
  return 0;
}

// The records the chain holds whose rows are gone, in runs of consecutive ids.
void CheckRecordsThere(Check& check) {
  int64_t runFirst = 0;
  int64_t runLast = 0;
  for (const Position& entry : check.chain) {
    if (entry.kind != CHAIN_MISSION || entry.seen) continue;
    if (runFirst != 0 && entry.recordId == runLast + 1) {
      runLast = entry.recordId;
      continue;
    }
    if (runFirst != 0) NoteMissing(check, runFirst, runLast, "");
    runFirst = runLast = entry.recordId;
  }
  if (runFirst != 0) NoteMissing(check, runFirst, runLast, "");
}

// `before` and `after` are the chain's end as read before and after the walk: every position up
// to `before` must have been seen, and none beyond `after`, whatever another desk appended.
void CheckEnd(Check& check, const ChainHead& before, const ChainHead& after) {
  const int64_t lastSeen = check.chain.empty() ? 0 : check.chain.back().position;
  const int64_t lastRecord = check.chain.empty() ? 0 : check.chain.back().recordId;
  if (before.lastPosition > lastSeen) {
    if (before.lastId > check.lastMissionId) {
      NoteMissing(check, check.lastMissionId + 1, before.lastId, " at the end of the chain");
    } else {
      Note(check, 0, FINDING_ROW_MISSING, true,
           "positions %lld to %lld at the end of the chain are missing",
           static_cast<long long>(lastSeen + 1), static_cast<long long>(before.lastPosition));
    }
  } else if (after.lastPosition < lastSeen) {
    Note(check, lastRecord, FINDING_CHAIN_BROKEN, true,
         "rows after position %lld were added outside the archive (the chain ends there)",
         static_cast<long long>(after.lastPosition));
  } else if (lastSeen == before.lastPosition && !check.chain.empty()) {
    const char* digest = DigestOf(check.chain.back());
    if (digest != nullptr && std::strcmp(before.lastDigest, digest) != 0) {
      const Position& last = check.chain.back();
      if (last.kind == CHAIN_MISSION) {
        Note(check, last.recordId, FINDING_CHAIN_BROKEN, true,
             "record %lld does not match the chain's end", static_cast<long long>(last.recordId));
      } else {
        Note(check, last.recordId, FINDING_CHAIN_BROKEN, true,
             "position %lld does not match the chain's end", static_cast<long long>(lastSeen));
      }
    }
  }
}

// ---- The accounts --------------------------------------------------------------------------

ArchiveResult CheckAccounts(Check& check, ArchiveMessage& message) {
  std::vector<StoredAccount> stored;
  const ArchiveResult result = ListAccounts(check.archive, stored, message);
  if (result != ARCHIVE_OK) return result;
  std::map<std::string, const StoredAccount*> byName;
  for (const StoredAccount& account : stored)
    byName[account.account.name] = &account;
  for (const auto& [name, state] : check.accounts) {
    const auto found = byName.find(name);
    const long long position = static_cast<long long>(state.position);
    if (found == byName.end()) {
      Note(check, 0, FINDING_ACCOUNT_MISSING, true,
           "account %s is missing (the chain recorded it at position %lld)", name.c_str(),
           position);
      continue;
    }
    const Account& account = found->second->account;
    if (account.fullName != state.fullName || RolesText(account.roles) != state.roles ||
        (account.enabled ? "yes" : "no") != state.enabled) {
      Note(check, 0, FINDING_ACCOUNT_CHANGED, true,
           "account %s differs from its state the chain recorded at position %lld", name.c_str(),
           position);
    }
    char digest[DIGEST_TEXT_SIZE] = {};
    if (!state.passwordDigest.empty() &&
        (!Sha256Text(found->second->passwordHash, digest) || state.passwordDigest != digest)) {
      Note(check, 0, FINDING_ACCOUNT_CHANGED, true,
           "account %s has a password the chain did not record (its state at position %lld)",
           name.c_str(), position);
    }
    byName.erase(found);
  }
  for (const auto& [name, account] : byName) {
    Note(check, 0, FINDING_ACCOUNT_CHANGED, true,
         "account %s was added outside the archive (the chain holds no row of it)", name.c_str());
  }
  return ARCHIVE_OK;
}

struct LeftoverContext {
  Check& check;
  bool removed;
};

void NoteLeftover(const char* name, bool removed, void* context) {
  Check& check = static_cast<LeftoverContext*>(context)->check;
  if (removed) {
    ++check.summary.leftoversRemoved;
    Note(check, 0, FINDING_LEFTOVER, false, "removed %s, left by an interrupted download", name);
  } else {
    Note(check, 0, FINDING_LEFTOVER, true, "%s was left by an interrupted download", name);
  }
}

void NoteUnnamed(const std::string& name, void* context) {
  Note(*static_cast<Check*>(context), 0, FINDING_UNNAMED_FILE, true, "%s is named by no record",
       name.c_str());
}

// The files no record names, each a problem, and then what they mean, once.
ArchiveResult CheckUnnamedFiles(Check& check, ArchiveMessage& message) {
  const ArchiveState& state = *check.archive.state;
  int64_t unnamed = 0;
  const ArchiveResult result = FindUnnamedFiles(state.folderFd, *state.backend, state.store,
                                                check.named, NoteUnnamed, &check, unnamed, message);
  if (result != ARCHIVE_OK || unnamed == 0) return result;
  Note(check, 0, FINDING_UNNAMED_FILE, false,
       "%lld %s named by no record: records may have been lost", static_cast<long long>(unnamed),
       unnamed == 1 ? "file" : "files");
  return ARCHIVE_OK;
}

}  // namespace

ArchiveResult VerifyArchive(Archive& archive, const VerifyOptions& options, VerifyVisitor visit,
                            void* context, VerifySummary& summary, ArchiveMessage& message) {
  summary = VerifySummary{};
  Check check{archive, visit, context, summary, {}, {}, {}, {}, 0, {}, {}};
  // An archive opened read-only is checked as it is: its leftovers are named, not removed.
  const bool remove = options.removeLeftovers && !archive.state->readOnly;
  LeftoverContext leftovers{check, remove};
  // A server archive has no folder, and a download that did not commit leaves nothing there.
  ArchiveResult result = ARCHIVE_OK;
  if (archive.state->folderFd >= 0) {
    result = FindLeftovers(archive.state->folderFd, *archive.state->backend, archive.state->store,
                           remove, NoteLeftover, &leftovers, summary.leftovers, message);
  }
  if (result != ARCHIVE_OK) return result;
  ChainHead before{}, after{};
  result = archive.state->backend->head(archive.state->store, before, message);
  if (result == ARCHIVE_OK) result = ReadChainRows(archive, ChainQuery{}, KeepRow, &check, message);
  for (const auto& [id, index] : check.missions)
    check.lastMissionId = std::max(check.lastMissionId, id);
  if (result == ARCHIVE_OK)
    result = archive.state->backend->walk(archive.state->store, CheckRecord, &check, message);
  if (result == ARCHIVE_OK)
    result = archive.state->backend->head(archive.state->store, after, message);
  if (result != ARCHIVE_OK) return result;
  CheckRecordsThere(check);
  for (const ChainRow& row : check.changed)
    NoteChangedRow(check, row);
  CheckLinks(check);
  CheckEnd(check, before, after);
  result = CheckAccounts(check, message);
  if (result == ARCHIVE_OK && archive.state->folderFd >= 0)
    return CheckUnnamedFiles(check, message);
  return result;
}
