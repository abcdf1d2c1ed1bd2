// The chain's face: rows appended and read through the archive's store, and who acts.
#include "vandesk/archive/archive_chain.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/store/archive_state.h"

namespace {

// The operating system's user for an archive without accounts: the login name of the real
// user, or its number where it has none.
std::string SystemUser() {
  // getpwuid_r also returns 0 when the user has no entry and then leaves `found` null, so both are
  // tested. `pw_name` points into `buffer`; returning a std::string copies the name before the
  // buffer goes away. Any failure falls through to the number, as in "uid 1000".
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(getuid());
}

bool IsMission(const ChainRow& row) {
  return row.kind == CHAIN_MISSION;
}

}  // namespace

ArchiveResult AppendChainRows(Archive& archive, ChainRow* rows, int32_t count,
                              ArchiveMessage& message) {
  // Every row is checked before the store is called, so one bad kind among many leaves the whole
  // batch unappended. Kinds 1 to 6 pass; 0, -1 and 7 are refused.
  for (int32_t i = 0; i < count; ++i) {
    if (IsMission(rows[i]) || rows[i].kind < 0 || rows[i].kind >= CHAIN_KINDS) {
      return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                          "a mission record is archived as a download, not as a row");
    }
  }
  // The extras point at the caller's own array, which is how the positions, times and digests come
  // back in `rows`.
  ChainExtras extras;
  extras.rows = rows;
  extras.rowCount = count;
  return archive.state->backend->appendRows(archive.state->store, extras, message);
}

ArchiveResult ReadChainRows(Archive& archive, const ChainQuery& query, ChainRowVisitor visit,
                            void* context, ArchiveMessage& message) {
  return archive.state->backend->readRows(archive.state->store, query, visit, context, message);
}

ArchiveResult ReadChainEnd(Archive& archive, ChainEnd& end, ArchiveMessage& message) {
  // Cleared first, so that an earlier head in `end` is not mistaken for this reading's.
  end = ChainEnd{};
  return archive.state->backend->readEnd(archive.state->store, end, message);
}

ArchiveResult ReadMissionLink(Archive& archive, int64_t recordId, int64_t& position,
                              char (&previousDigest)[DIGEST_TEXT_SIZE], ArchiveMessage& message) {
  return archive.state->backend->missionLink(archive.state->store, recordId, position,
                                             previousDigest, message);
}

void SetArchiveActor(Archive& archive, const std::string& actor) {
  archive.state->actor = actor;
}

// The system user is looked up on each call while no actor is set, and is never stored as the
// actor.
std::string ArchiveActor(const Archive& archive) {
  return archive.state->actor.empty() ? SystemUser() : archive.state->actor;
}

// One account row is enough for the answer. `has` is also false when the reading fails before a
// row, so check the result first.
ArchiveResult ArchiveHasAccounts(Archive& archive, bool& has, ArchiveMessage& message) {
  has = false;
  ChainQuery query;
  query.kind = CHAIN_ACCOUNT;
  query.limit = 1;
  // The lambda captures nothing, as a plain function pointer requires; `has` reaches it through
  // `context`.
  return ReadChainRows(
      archive, query,
      [](const ChainRow&, void* context) -> int16_t {
        *static_cast<bool*>(context) = true;
        return 1;
      },
      &has, message);
}

// `account` is written only on ARCHIVE_OK; on a fault or an unknown name it keeps what it held.
ArchiveResult ReadAccount(Archive& archive, const std::string& name, StoredAccount& account,
                          ArchiveMessage& message) {
  std::vector<StoredAccount> found;
  const ArchiveResult result =
      archive.state->backend->readAccounts(archive.state->store, name.c_str(), found, message);
  if (result != ARCHIVE_OK) return result;
  if (found.empty()) return ArchiveFault(message, ARCHIVE_NOT_FOUND, "no such account");
  account = found.front();
  return ARCHIVE_OK;
}

ArchiveResult ListAccounts(Archive& archive, std::vector<StoredAccount>& accounts,
                           ArchiveMessage& message) {
  // Null in place of a name asks for the accounts without choosing one.
  return archive.state->backend->readAccounts(archive.state->store, nullptr, accounts, message);
}

// The accounts and their rows go to the store in one call, so that state and chain are handed over
// as one change. Both arrays stay the caller's.
ArchiveResult CommitAccountChange(Archive& archive, const StoredAccount* accounts, int32_t count,
                                  ChainRow* rows, int32_t rowCount, ArchiveMessage& message) {
  ChainExtras extras;
  extras.rows = rows;
  extras.rowCount = rowCount;
  extras.accounts = accounts;
  extras.accountCount = count;
  return archive.state->backend->appendRows(archive.state->store, extras, message);
}
