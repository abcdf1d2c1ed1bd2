// The PostgreSQL backend of the archive's store. Values travel as text both ways (each column's
// FormatColumn text in, the server's text out), so a record reads back as the SQLite store gives
// it, to the bit. An operation that finds its connection lost connects again first, once.
#include "vandesk/archive/store/postgres_store.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/archive/record_columns.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"
#include "vandesk/postgres/postgres_transaction.h"

namespace {

// The backend's own handle; StoreHandle is only the name the interface passes it under, so
// each backend's handle stays a type of its own.
struct PostgresStore {
  // Besides the link to the server it carries the lock timeout, the read-only setting and the last
  // error state, which the functions below read.
  PostgresConnection connection;
};

// Undoes the cast PgOpen makes, so it is valid only for a handle that PgOpen gave and PgClose has
// not yet freed.
PostgresStore& Own(StoreHandle* store) {
  return *reinterpret_cast<PostgresStore*>(store);
}

// ---- Faults -------------------------------------------------------------------------------

ArchiveResult ResultOfState(const std::string& state) {
  if (state == "53100") return ARCHIVE_NO_SPACE;                        // disk_full
  if (state == "42501" || state == "25006") return ARCHIVE_UNWRITABLE;  // no privilege, read-only
  if (state == "42P01" || state == "42703") return ARCHIVE_DAMAGED;     // no such table, column
  // Any state not listed above ends here as a general fault; the server's own text still reaches
  // the message through ServerFault.
  return ARCHIVE_IO;
}

// The one place where an outcome of the connection becomes a result of the archive with its
// message. POSTGRES_OK leaves the message alone, so callers can pass each outcome through without
// testing it first. `doing` names the operation in the text.
ArchiveResult ServerFault(const PostgresConnection& connection, PostgresOutcome outcome,
                          const std::string& error, ArchiveMessage& message, const char* doing) {
  switch (outcome) {
    case POSTGRES_OK:
      return ARCHIVE_OK;
    case POSTGRES_LOST:
      return ArchiveFault(message, ARCHIVE_UNREACHABLE, "lost the archive's server (%s): %s", doing,
                          error.c_str());
    case POSTGRES_BUSY:
      // The time given is the connection's lock timeout, the limit set when the archive was
      // opened, not a measured wait.
      return ArchiveFault(message, ARCHIVE_LOCKED,
                          "the archive is locked by another desk (%s, waited %ld ms); nothing was "
                          "recorded",
                          doing, static_cast<long>(connection.lockTimeoutMs));
    case POSTGRES_RETRY:
      return ArchiveFault(message, ARCHIVE_LOCKED,
                          "the archive's server kept refusing the change (%s): %s", doing,
                          error.c_str());
    case POSTGRES_DUPLICATE:
      return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                          "another record holds the same name (%s): %s", doing, error.c_str());
    case POSTGRES_FAILED:
      break;
  }
  // Only a plain failure is told apart by its SQLSTATE; the outcomes above already say enough by
  // themselves.
  return ArchiveFault(message, ResultOfState(connection.lastState),
                      "the archive's database failed (%s): %s", doing, error.c_str());
}

// Connects again when the connection was lost; ARCHIVE_UNREACHABLE when the server does not
// answer.
ArchiveResult Reach(PostgresStore& store, ArchiveMessage& message) {
  // Catches only a loss that is known before the operation starts. One that comes during it
  // surfaces as POSTGRES_LOST, and the next operation connects again here.
  if (!PostgresLost(store.connection)) return ARCHIVE_OK;
  std::string error;
  if (PostgresReconnect(store.connection, error)) return ARCHIVE_OK;
  return ArchiveFault(message, ARCHIVE_UNREACHABLE, "the archive's server cannot be reached: %s",
                      error.c_str());
}

// ---- Records as text ------------------------------------------------------------------------

std::vector<PostgresParam> RecordParams(const MissionRecord& record) {
  // One parameter per column in RECORD_COLUMNS' order, the record's own digest included, so the
  // insert statement must list its columns in that same order. ChainRecord has to run first, as it
  // fills in the id and both digests.
  std::vector<PostgresParam> params;
  char text[RECORD_NAME_SIZE + 32];
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    FormatColumn(record, RECORD_COLUMNS[i], text, sizeof text);
    params.push_back(TextParam(text));
  }
  return params;
}

// Cuts a text that is too long and always ends it with a NUL: 70 bytes into a field of 65 keep the
// first 64. `size` must be at least 1.
void CopyText(std::string_view text, char* field, std::size_t size) {
  const std::size_t kept = text.size() < size ? text.size() : size - 1;
  // An empty view may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (kept > 0) std::memcpy(field, text.data(), kept);
  field[kept] = '\0';
}

// Row `row` of a query of every column, in RECORD_COLUMNS' order, into `record`.
// Row `row` of a query of every column, in RECORD_COLUMNS' order, into `record`; the first
// value that is not of its column's type or does not fit its field whole is named in
// `record.unfitColumn` (a column given another type on the server can hold anything).
void ReadRecord(const PostgresRows& rows, int row, MissionRecord& record) {
  // VisitRows uses one record for all its rows, so everything of the row before goes first,
  // `unfitColumn` included.
  std::memset(&record, 0, sizeof record);
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    const RecordColumn& column = RECORD_COLUMNS[i];
    const std::string_view text = PostgresText(rows, row, i);
    bool fits = !PostgresIsNull(rows, row, i);
    if (column.kind == COLUMN_TEXT) {
      // The text must leave room for its NUL, and a NUL inside it would end the field early and
      // hide the rest. The cut text is stored all the same; `fits` is what marks it as not whole.
      fits = fits && text.size() < column.size && text.find('\0') == std::string_view::npos;
      CopyText(text, ColumnText(record, column), column.size);
    } else if (column.kind == COLUMN_REAL) {
      // The server writes the shortest digits that read back exactly, and strtod reads them.
      const std::string copy(text);
      // strtod stops at the first character it cannot use, so `end` must reach the end of the
      // text: "1.5x" gives 1.5 but leaves `end` at the x, and the column counts as unfit.
      char* end = nullptr;
      SetColumnReal(record, column, std::strtod(copy.c_str(), &end));
      fits = fits && !copy.empty() && end == copy.c_str() + copy.size();
    } else {
      std::int64_t value = 0;
      // The range is tested only once the text has parsed as an integer. SetColumnInteger may then
      // narrow a value that is too large, but the record is marked as unfit below.
      fits = PostgresInt(rows, row, i, value) && IntegerFits(column, value);
      SetColumnInteger(record, column, value);
    }
    // Only the first misfit is kept. The name points into the static column table, so it stays
    // valid after the rows are gone.
    if (!fits && record.unfitColumn == nullptr) record.unfitColumn = column.name;
  }
}

// The rows of a query of records handed to `visit` in the server's order, a page at a time
// through a cursor, so that a walk of a large archive holds one page. Reads are never run
// again: a visitor sees each record once.
ArchiveResult VisitRows(PostgresStore& store, const std::string& sql,
                        const std::vector<PostgresParam>& params, RecordVisitor visit,
                        void* context, ArchiveMessage& message) {
  // Connecting again must come before BEGIN, as a new connection knows nothing of a transaction
  // begun on the old one.
  ArchiveResult result = Reach(store, message);
  if (result != ARCHIVE_OK) return result;
  PostgresConnection& connection = store.connection;
  std::string error;
  // The cursor declared below lives only as long as its transaction, so this one stays open for
  // the whole walk, visitor calls included.
  PostgresOutcome outcome = PostgresRunScript(connection, "BEGIN READ ONLY", error);
  if (outcome == POSTGRES_OK) {
    outcome = PostgresRun(connection, "DECLARE records NO SCROLL CURSOR FOR " + sql, params, error);
  }
  MissionRecord record;
  bool stopped = false;
  while (outcome == POSTGRES_OK && !stopped) {
    PostgresRows rows;
    outcome = PostgresRun(connection, "FETCH 1000 FROM records", {}, rows, error);
    const int count = PostgresRowCount(rows);
    // The walk ends at an empty page, not at a short one: 2500 records take four fetches, of 1000,
    // 1000, 500 and 0 rows.
    if (outcome != POSTGRES_OK || count == 0) break;
    for (int row = 0; row < count && !stopped; ++row) {
      ReadRecord(rows, row, record);
      // A visitor ends the walk by returning anything but 0. That is not a failure: the
      // transaction is still committed and the result is ARCHIVE_OK.
      stopped = visit(record, context) != 0;
    }
  }
  if (outcome == POSTGRES_OK) {
    // Nothing was written; the commit closes the cursor and frees the connection for the next
    // operation.
    outcome = PostgresRunScript(connection, "COMMIT", error);
  } else if (!PostgresLost(connection)) {
    // After a failed statement PostgreSQL refuses further ones until the transaction is rolled
    // back, so the connection could not be used again without this.
    std::string ignored;  // the failure that led here is the one to report
    PostgresRunScript(connection, "ROLLBACK", ignored);
  }
  return ServerFault(connection, outcome, error, message, "reading records");
}

// One row of a query with its parameters; ARCHIVE_NOT_FOUND (no message) when there is none.
ArchiveResult QueryRow(PostgresStore& store, const std::string& sql,
                       const std::vector<PostgresParam>& params, PostgresRows& rows,
                       ArchiveMessage& message, const char* doing) {
  // Serves queries of many rows too: `rows` holds all that came, and only an empty result is told
  // apart. What an empty result means is left to the caller: PgReadAccounts takes it as an empty
  // list, PgReadEnd as damage.
  ArchiveResult result = Reach(store, message);
  if (result != ARCHIVE_OK) return result;
  std::string error;
  const PostgresOutcome outcome = PostgresRun(store.connection, sql, params, rows, error);
  result = ServerFault(store.connection, outcome, error, message, doing);
  if (result == ARCHIVE_OK && PostgresRowCount(rows) == 0) return ARCHIVE_NOT_FOUND;
  return result;
}

// ---- Schema -------------------------------------------------------------------------------

// The version the database holds: -1 without a version table or row.
PostgresOutcome ReadVersion(PostgresConnection& connection, int32_t& version, std::string& error) {
  // Set first, so that each early return below leaves -1 and not an old value of the caller's.
  version = -1;
  PostgresRows rows;
  // to_regclass gives NULL for a table that does not exist, where selecting from it would be an
  // error. Inside the migration's transaction such an error would end the transaction.
  PostgresOutcome outcome =
      PostgresRun(connection, "SELECT to_regclass('schema_version') IS NOT NULL", {}, rows, error);
  if (outcome != POSTGRES_OK || PostgresText(rows, 0, 0) != "t") return outcome;
  outcome = PostgresRun(connection, SQL_READ_VERSION, {}, rows, error);
  std::int64_t value = -1;
  // A version table without a row gives no number, so the version stays -1 and the database counts
  // as new.
  if (outcome == POSTGRES_OK && PostgresInt(rows, 0, 0, value)) {
    version = static_cast<int32_t>(value);
  }
  return outcome;
}

// Carries what the step callback needs through its untyped context pointer. It holds references,
// so it must not outlive the ApplySteps call that made it.
struct PostgresSteps {
  PostgresConnection& connection;
  std::string& error;
  PostgresOutcome outcome;
};

// The steps after `from`, in order.
PostgresOutcome ApplySteps(PostgresConnection& connection, const SchemaStep* steps, int32_t count,
                           int32_t from, std::string& error) {
  // The outcome starts as POSTGRES_OK, which is also what comes back when no step is left to run.
  // When a step fails, its outcome and error text are the ones returned.
  PostgresSteps run{connection, error, POSTGRES_OK};
  RunSchemaSteps(
      steps, count, from,
      [](const char* sql, void* context) {
        auto& own = *static_cast<PostgresSteps*>(context);
        own.outcome = PostgresRunScript(own.connection, sql, own.error);
        return own.outcome == POSTGRES_OK;
      },
      &run);
  return run.outcome;
}

// ---- Appending ------------------------------------------------------------------------------

// What an append puts in beside its records: a download's files and key, and the chain's
// other rows and accounts.
struct AppendExtras {
  // The pointers are borrowed from the caller and must stay valid for the whole append. The
  // defaults add nothing: no files, and an empty key, which means that no download is noted.
  const DownloadFile* files = nullptr;
  int32_t fileCount = 0;
  const char* key = "";
  ChainExtras chain;
};

// The name and SHA-256 come from the record's entry for the file's kind, and only the bytes from
// the file itself, so the record must name its files before it is appended.
PostgresOutcome InsertFiles(PostgresConnection& c, const MissionRecord& record,
                            const AppendExtras& extras, std::string& e) {
  for (int32_t i = 0; i < extras.fileCount; ++i) {
    const DownloadFile& file = extras.files[i];
    const ArchiveFile& entry = RecordFile(record, file.kind);
    const PostgresOutcome outcome =
        PostgresRun(c, SQL_INSERT_FILE,
                    {TextParam(entry.name), TextParam(entry.sha256),
                     BytesParam(std::string_view(file.bytes, file.size))},
                    e);
    if (outcome != POSTGRES_OK) return outcome;
  }
  return POSTGRES_OK;
}

// The kind is stored by its name, which ChainRowOf parses back. The digest and the link must
// already be in the row; nothing is worked out here.
PostgresOutcome InsertChainRow(PostgresConnection& c, const ChainRow& row, std::string& e) {
  return PostgresRun(c, SQL_INSERT_CHAIN_ROW,
                     {IntParam(row.position), TextParam(ChainKindName(row.kind)),
                      IntParam(row.recordId), IntParam(row.at), IntParam(row.zoneOffset),
                      IntParam(row.deskAt), TextParam(EncodeChainFields(row.fields)),
                      TextParam(row.previousDigest), TextParam(row.digest)},
                     e);
}

// Writes each account whole, its lock state and password hash included, so the caller must hand
// over full accounts and not only the fields that changed. Flags travel as 0 or 1.
PostgresOutcome WriteAccounts(PostgresConnection& c, const ChainExtras& extras, std::string& e) {
  for (int32_t i = 0; i < extras.accountCount; ++i) {
    const Account& account = extras.accounts[i].account;
    const PostgresOutcome outcome =
        PostgresRun(c, SQL_UPSERT_ACCOUNT,
                    {TextParam(account.name), TextParam(account.fullName), IntParam(account.roles),
                     IntParam(account.enabled ? 1 : 0),
                     IntParam(account.mustChangePassword ? 1 : 0), IntParam(account.failedInARow),
                     IntParam(account.lockedUntil), TextParam(extras.accounts[i].passwordHash)},
                    e);
    if (outcome != POSTGRES_OK) return outcome;
  }
  return POSTGRES_OK;
}

// The server's clock for the rows of one transaction, in UTC with its zone; the desk's own
// clock is kept beside it.
struct ServerTime {
  int64_t at = 0;
  int32_t zoneOffset = 0;
  int64_t deskAt = 0;
};

// PostgreSQL's now() is the time the transaction began, so it does not move while the rows are
// written. The zone is in seconds: a server one hour ahead of UTC gives 3600.
PostgresOutcome ReadServerTime(PostgresConnection& c, ServerTime& time, bool& damaged,
                               std::string& e) {
  PostgresRows rows;
  const PostgresOutcome outcome = PostgresRun(
      c, "SELECT floor(extract(epoch FROM now()))::bigint, extract(timezone FROM now())::integer",
      {}, rows, e);
  if (outcome != POSTGRES_OK) return outcome;
  std::int64_t zone = 0;
  damaged = !PostgresInt(rows, 0, 0, time.at) || !PostgresInt(rows, 0, 1, zone);
  time.zoneOffset = static_cast<int32_t>(zone);
  time.deskAt = static_cast<int64_t>(std::time(nullptr));
  // `damaged` goes out beside the plain failure so that AppendWith can tell this case from a
  // statement the server refused.
  return damaged ? POSTGRES_FAILED : POSTGRES_OK;
}

// The rows after the records, each at the next position.
PostgresOutcome ChainRows(PostgresConnection& c, const ChainExtras& extras, const ServerTime& time,
                          ChainHead& end, bool& damaged, std::string& e) {
  // Fills in the caller's own rows, so after the append the caller finds their positions, times
  // and digests in them.
  for (int32_t i = 0; i < extras.rowCount; ++i) {
    ChainRow& row = extras.rows[i];
    // The number is raised before it is used: after an end at position 41 the first row gets 42
    // and the next 43.
    row.position = ++end.lastPosition;
    // The marker stands for the newest record, which is the one just appended when the same call
    // appended one. The caller cannot know that id beforehand.
    if (row.recordId == CHAIN_LAST_RECORD) row.recordId = end.lastId;
    // With `keepTimes` the rows keep the times they came with; otherwise the whole append shares
    // the time read once from the server.
    if (!extras.keepTimes) {
      row.at = time.at;
      row.zoneOffset = time.zoneOffset;
      row.deskAt = time.deskAt;
    }
    // The digest is worked out only now that position, record, times and link are in place;
    // changing the row after this would leave it with a digest that is not its own.
    std::memcpy(row.previousDigest, end.lastDigest, sizeof row.previousDigest);
    damaged = !ChainRowDigest(row, row.digest);
    if (damaged) return POSTGRES_FAILED;
    const PostgresOutcome outcome = InsertChainRow(c, row, e);
    if (outcome != POSTGRES_OK) return outcome;
    // Moves the link on: the next row, or the chain's end once the loop is over, takes this row's
    // digest.
    std::memcpy(end.lastDigest, row.digest, sizeof end.lastDigest);
  }
  return POSTGRES_OK;
}

// The order here is the order of the placeholders in SQL_INSERT_TOKEN, and PgReadTokens reads its
// columns back in the same one.
std::vector<PostgresParam> TokenParams(const AnchorToken& token) {
  return {IntParam(token.sequence),   IntParam(token.position),     IntParam(token.headTime),
          TextParam(token.digest),    IntParam(token.tokenTime),    TextParam(token.serial),
          TextParam(token.authority), IntParam(token.everyRecords), IntParam(token.afterMinutes),
          TextParam(token.span),      TextParam(token.der)};
}

// The token inserted under the next sequence number, or under its own when `numbered`, inside
// a transaction that holds the chain's lock (so two desks anchoring at once take turns). A body
// run again gets a fresh number.
PostgresOutcome InsertToken(PostgresConnection& c, AnchorToken& token, bool numbered,
                            std::string& e) {
  PostgresRows last;
  PostgresOutcome outcome = PostgresRun(c, SQL_LAST_TOKEN, {}, last, e);
  if (outcome != POSTGRES_OK) return outcome;
  int64_t sequence = 0;
  // A result without a number ends the transaction instead of starting the count over.
  if (!PostgresInt(last, 0, 0, sequence)) return POSTGRES_FAILED;
  // Written into the caller's token: after a last number of 7 it becomes 8, and the caller can
  // read it once the transaction is through.
  if (!numbered) token.sequence = sequence + 1;
  return PostgresRun(c, SQL_INSERT_TOKEN, TokenParams(token), e);
}

// One run of an append, inside its transaction: the chain's end read under the chain lock, so
// that it is the end another desk's append left; the records chained on; the end moved.
// One row of a chain query's result, in the columns' order ReadChainRowsSql gives.
ChainRow ChainRowOf(const PostgresRows& rows, int i) {
  // Never fails: a value that cannot be read is marked or left, so that a damaged row can still be
  // handed to a visitor.
  ChainRow row;
  std::int64_t number = 0;
  PostgresInt(rows, i, 0, row.position);
  // Only a start value for the parser. A name it does not know gives -1, so that such a row is not
  // taken for an audit row.
  ChainKind kind = CHAIN_AUDIT;
  row.kind = ParseChainKind(std::string(PostgresText(rows, i, 1)), kind)
                 ? kind
                 : static_cast<ChainKind>(-1);
  PostgresInt(rows, i, 2, row.recordId);
  PostgresInt(rows, i, 3, row.at);
  PostgresInt(rows, i, 4, number);
  row.zoneOffset = static_cast<int32_t>(number);
  PostgresInt(rows, i, 5, row.deskAt);
  const std::string fields(PostgresText(rows, i, 6));
  // Fields that cannot be decoded are kept as they were stored, under one made-up name, so that
  // their text is not lost to the reader.
  if (!DecodeChainFields(fields, row.fields)) row.fields = {{"unreadable", fields}};
  CopyText(PostgresText(rows, i, 7), row.previousDigest, sizeof row.previousDigest);
  CopyText(PostgresText(rows, i, 8), row.digest, sizeof row.digest);
  return row;
}

// Works the review state of each record out again from its rows, as this transaction sees
// them, and keeps it: the missions just appended and those the rows concern.
PostgresOutcome KeepReviewStates(PostgresConnection& c, const MissionRecord* records, int32_t count,
                                 const ChainExtras& extras, std::string& e) {
  // Starts with the records the new rows concern and adds those just appended. An id listed twice
  // is only worked out twice, with the same result.
  std::vector<int64_t> ids = ReviewedRecords(extras.rows, extras.rowCount);
  for (int32_t i = 0; i < count; ++i)
    ids.push_back(records[i].id);
  ChainQuery query;
  // Any number above 0 does: it only makes the statement ask for one record. The id that counts is
  // bound below, so one text serves every id.
  query.recordId = 1;
  const std::string select = ReadChainRowsSql(query);
  for (const int64_t id : ids) {
    PostgresRows rows;
    PostgresOutcome outcome = PostgresRun(c, select, {IntParam(id)}, rows, e);
    if (outcome != POSTGRES_OK) return outcome;
    MissionState state;
    state.recordId = id;
    // The state is built up row by row, from the record's whole history and not from the state
    // kept before, so a wrong kept state is put right by the next append that concerns the record.
    for (int i = 0; i < PostgresRowCount(rows); ++i)
      AddToMissionState(state, ChainRowOf(rows, i));
    FinishMissionState(state);
    outcome =
        PostgresRun(c, SQL_UPSERT_REVIEW_STATE, {IntParam(id), IntParam(state.reviewState)}, e);
    if (outcome != POSTGRES_OK) return outcome;
  }
  return POSTGRES_OK;
}

PostgresOutcome AppendUnderLock(PostgresConnection& c, MissionRecord* records, int32_t count,
                                const AppendExtras& extras, bool& damaged, std::string& e) {
  // The lock comes before the end is read. Were the end read first, two desks could read the same
  // one and both chain onto it, with the same id, position and link.
  PostgresOutcome outcome = PostgresLockUntilEnd(c, POSTGRES_CHAIN_LOCK, e);
  PostgresRows head;
  if (outcome == POSTGRES_OK) outcome = PostgresRun(c, SQL_READ_HEAD, {}, head, e);
  if (outcome != POSTGRES_OK) return outcome;
  ChainHead end{};
  // The head's columns are the last id, the last digest and the last position. Without both
  // numbers there is nothing to chain onto, so the append stops before it writes.
  damaged = !PostgresInt(head, 0, 0, end.lastId) || !PostgresInt(head, 0, 2, end.lastPosition);
  if (damaged) return POSTGRES_FAILED;
  CopyText(PostgresText(head, 0, 1), end.lastDigest, sizeof end.lastDigest);
  ServerTime time;
  outcome = ReadServerTime(c, time, damaged, e);
  if (outcome != POSTGRES_OK) return outcome;
  const std::string insert = InsertRecordSql();
  for (int32_t i = 0; i < count; ++i) {
    // Ids follow on without a gap: after record 12 the next is 13. The id, link and digest are
    // written into the caller's record, which is how the caller learns them.
    damaged = !ChainRecord(records[i], end.lastId + 1, end.lastDigest);
    if (damaged) return POSTGRES_FAILED;
    outcome = PostgresRun(c, insert, RecordParams(records[i]), e);
    if (outcome == POSTGRES_OK) outcome = InsertFiles(c, records[i], extras, e);
    // Each record also gets a row in the chain, at a position of its own. Records and other rows
    // share one chain, so a position runs ahead of a record id as soon as other rows are in it.
    ChainRow row;
    row.position = ++end.lastPosition;
    row.kind = CHAIN_MISSION;
    row.recordId = records[i].id;
    row.at = time.at;
    row.zoneOffset = time.zoneOffset;
    row.deskAt = time.deskAt;
    // The row takes the record's own link and digest and not one from ChainRowDigest, so whatever
    // follows links to the record itself.
    std::memcpy(row.previousDigest, records[i].previousDigest, sizeof row.previousDigest);
    std::memcpy(row.digest, records[i].recordDigest, sizeof row.digest);
    if (outcome == POSTGRES_OK) outcome = InsertChainRow(c, row, e);
    // One test for the three inserts above: each runs only if the one before it went through, so
    // the first failure is the one returned.
    if (outcome != POSTGRES_OK) return outcome;
    // The end moves in memory only, for the next turn of the loop; the database's copy is written
    // once, at the very end.
    end.lastId = records[i].id;
    std::memcpy(end.lastDigest, records[i].recordDigest, sizeof end.lastDigest);
  }
  // A key stands for one download and so for one record; with any other count it is not kept.
  // PgFindDownload later finds the record's id by it.
  if (extras.key[0] != '\0' && count == 1) {
    outcome = PostgresRun(c, SQL_INSERT_DOWNLOAD, {TextParam(extras.key), IntParam(end.lastId)}, e);
    if (outcome != POSTGRES_OK) return outcome;
  }
  // After the records, so that a row asking for CHAIN_LAST_RECORD gets the id given just above,
  // and the rows' positions follow those of the missions.
  outcome = ChainRows(c, extras.chain, time, end, damaged, e);
  if (outcome == POSTGRES_OK) outcome = WriteAccounts(c, extras.chain, e);
  if (outcome == POSTGRES_OK && extras.chain.token != nullptr) {
    outcome = InsertToken(c, *extras.chain.token, false, e);
  }
  // Must come after all the rows are in, because it reads them back from the table to work the
  // states out.
  if (outcome == POSTGRES_OK) outcome = KeepReviewStates(c, records, count, extras.chain, e);
  if (outcome != POSTGRES_OK) return outcome;
  // Writes the end that all the steps above moved. It shares their transaction, so the chain and
  // its recorded end change together or not at all.
  return PostgresRun(c, SQL_UPDATE_HEAD,
                     {IntParam(end.lastId), TextParam(end.lastDigest), IntParam(end.lastPosition)},
                     e);
}

// The common path of the three append operations: reach the server, run AppendUnderLock in a
// transaction, turn the outcome into a result. The caller's records, rows and token are filled in
// as it runs, so their contents count only when the result is ARCHIVE_OK.
ArchiveResult AppendWith(PostgresStore& store, MissionRecord* records, int32_t count,
                         const AppendExtras& extras, ArchiveMessage& message) {
  const ArchiveResult reached = Reach(store, message);
  if (reached != ARCHIVE_OK) return reached;
  bool damaged = false;
  std::string error;
  // The rows' positions, digests and records are given again on each run of the transaction,
  // from the records they were asked for.
  std::vector<int64_t> asked;
  for (int32_t i = 0; i < extras.chain.rowCount; ++i)
    asked.push_back(extras.chain.rows[i].recordId);
  const auto body = [&](PostgresConnection& c, std::string& e) {
    // ChainRows replaces CHAIN_LAST_RECORD with a real id. Without this a second run would find
    // the id of the run that was rolled back, which another desk may have taken since.
    for (int32_t i = 0; i < extras.chain.rowCount; ++i)
      extras.chain.rows[i].recordId = asked[static_cast<std::size_t>(i)];
    return AppendUnderLock(c, records, count, extras, damaged, e);
  };
  const PostgresOutcome outcome = PostgresTransaction(store.connection, body, error);
  // Asked before the outcome, which is only POSTGRES_FAILED in this case and would be reported as
  // a general database failure.
  if (damaged) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the archive's database has lost its chain's end; nothing was recorded");
  }
  return ServerFault(store.connection, outcome, error, message, "recording");
}

// ---- The backend's operations ---------------------------------------------------------------

ArchiveResult PgOpen(const char* location, const StoreOptions& options, StoreHandle** store,
                     ArchiveMessage& message) {
  *store = nullptr;
  // Owned here until the last line hands it over; each failing path deletes it and leaves `*store`
  // null.
  auto* own = new PostgresStore{};
  own->connection.lockTimeoutMs = options.busyTimeoutMs;
  own->connection.readOnly = options.readOnly != 0;
  std::string error;
  if (!PostgresConnect(location, own->connection, error)) {
    delete own;
    return ArchiveFault(message, ARCHIVE_UNREACHABLE, "cannot open the archive %s", error.c_str());
  }
  int32_t version = -1;
  // The version decides what follows. With -1 and no `create` there is no archive; with -1 and
  // `create` the schema is built from nothing. An older version is upgraded, unless the archive is
  // opened read-only.
  const PostgresOutcome read = ReadVersion(own->connection, version, error);
  ArchiveResult result = ServerFault(own->connection, read, error, message, "opening");
  if (result == ARCHIVE_OK && version < 0 && options.create == 0) {
    result = ArchiveFault(message, ARCHIVE_NOT_FOUND, "no archive in %s (its database is empty)",
                          own->connection.where.c_str());
  }
  if (result == ARCHIVE_OK && version != CurrentSchemaVersion() && options.readOnly != 0) {
    // A reader does not upgrade the schema.
    const ArchiveResult stale =
        version > CurrentSchemaVersion() ? ARCHIVE_TOO_NEW : ARCHIVE_OLD_SCHEMA;
    // Which of the two results it is depends on the direction: a newer schema is ARCHIVE_TOO_NEW,
    // an older one ARCHIVE_OLD_SCHEMA.
    result = ArchiveFault(message, stale,
                          "the archive's schema (%ld) is not this vandesk's (%ld): a desk command "
                          "that writes brings it up to date",
                          static_cast<long>(version), static_cast<long>(CurrentSchemaVersion()));
  }
  // A version newer than this program's comes here too when writing is allowed; the migration then
  // changes nothing and reports it as too new.
  if (result == ARCHIVE_OK && version != CurrentSchemaVersion()) {
    result = MigratePostgresSchema(own->connection, SCHEMA_STEPS, SCHEMA_STEP_COUNT, message);
  }
  if (result != ARCHIVE_OK) {
    delete own;
    return result;
  }
  *store = reinterpret_cast<StoreHandle*>(own);
  return ARCHIVE_OK;
}

void PgClose(StoreHandle* store) {
  // Closing a null handle does nothing, so a caller may close after a PgOpen that failed.
  if (store != nullptr) delete &Own(store);
}

ArchiveResult PgAppend(StoreHandle* store, MissionRecord* records, int32_t count,
                       ArchiveMessage& message) {
  // Without extras only the records go in, with their chain rows and review states.
  return AppendWith(Own(store), records, count, AppendExtras{}, message);
}

ArchiveResult PgAppendDownload(StoreHandle* store, MissionRecord& record, const DownloadFile* files,
                               int32_t count, const char* key, const ChainExtras& extras,
                               ArchiveMessage& message) {
  // The one record is passed as an array of length 1, which is also the count AppendUnderLock asks
  // for before it keeps the key.
  return AppendWith(Own(store), &record, 1, AppendExtras{files, count, key, extras}, message);
}

ArchiveResult PgAppendRows(StoreHandle* store, const ChainExtras& extras, ArchiveMessage& message) {
  // With a null record array the count must be 0: the loops over records are then skipped and only
  // the chain's rows, accounts and token are written.
  AppendExtras all;
  all.chain = extras;
  return AppendWith(Own(store), nullptr, 0, all, message);
}

// The rows of a chain query, a page at a time through a cursor.
ArchiveResult PgReadRows(StoreHandle* store, const ChainQuery& query, ChainRowVisitor visit,
                         void* context, ArchiveMessage& message) {
  // The parameters are numbered by position, so each condition here must be the one under which
  // ReadChainRowsSql puts in a placeholder, and in the same order.
  std::vector<PostgresParam> params;
  if (query.kind >= 0)
    params.push_back(TextParam(ChainKindName(static_cast<ChainKind>(query.kind))));
  if (query.recordId > 0) params.push_back(IntParam(query.recordId));
  if (query.hasSince) params.push_back(IntParam(query.since));
  if (query.hasUntil) params.push_back(IntParam(query.until));
  if (query.afterPosition > 0) params.push_back(IntParam(query.afterPosition));
  // The server may apply the limit only when no field is asked for. A field is compared after the
  // rows arrive, so a server limit of 10 would count rows that are then passed over, and fewer
  // than 10 matches could come out.
  if (query.limit > 0 && query.field.empty()) params.push_back(IntParam(query.limit));
  PostgresStore& own = Own(store);
  ArchiveResult result = Reach(own, message);
  if (result != ARCHIVE_OK) return result;
  PostgresConnection& connection = own.connection;
  std::string error;
  PostgresOutcome outcome = PostgresRunScript(connection, "BEGIN READ ONLY", error);
  if (outcome == POSTGRES_OK) {
    outcome = PostgresRun(
        connection, "DECLARE chain NO SCROLL CURSOR FOR " + ReadChainRowsSql(query), params, error);
  }
  bool stopped = false;
  // Counts the rows given to the visitor, not those fetched, so that the limit holds for matching
  // rows.
  int32_t given = 0;
  while (outcome == POSTGRES_OK && !stopped) {
    PostgresRows rows;
    outcome = PostgresRun(connection, "FETCH 1000 FROM chain", {}, rows, error);
    const int count = PostgresRowCount(rows);
    if (outcome != POSTGRES_OK || count == 0) break;
    for (int i = 0; i < count && !stopped; ++i) {
      const ChainRow row = ChainRowOf(rows, i);
      // Field values are stored inside one encoded text, so they are compared here, once the row
      // is decoded.
      if (!query.field.empty() && ChainFieldValue(row, query.field.c_str()) != query.fieldValue)
        continue;
      // With a limit of 10 the tenth visited row ends the loop, even in the middle of a page. A
      // visitor that returns anything but 0 ends it sooner; neither is a failure.
      stopped = visit(row, context) != 0 || (query.limit > 0 && ++given >= query.limit);
    }
  }
  if (outcome == POSTGRES_OK) {
    outcome = PostgresRunScript(connection, "COMMIT", error);
  } else if (!PostgresLost(connection)) {
    std::string ignored;  // the failure that led here is the one to report
    PostgresRunScript(connection, "ROLLBACK", ignored);
  }
  return ServerFault(connection, outcome, error, message, "reading the chain");
}

// A missing end and one without a readable position are both damage, since an append needs that
// row to chain onto. `end` is filled in only after both tests.
ArchiveResult PgReadEnd(StoreHandle* store, ChainEnd& end, ArchiveMessage& message) {
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SQL_READ_END, {}, rows, message, "reading the chain's end");
  if (result == ARCHIVE_NOT_FOUND ||
      (result == ARCHIVE_OK && !PostgresInt(rows, 0, 0, end.position))) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the archive's database has lost its chain's end");
  }
  if (result != ARCHIVE_OK) return result;
  CopyText(PostgresText(rows, 0, 1), end.digest, sizeof end.digest);
  PostgresInt(rows, 0, 2, end.at);
  return ARCHIVE_OK;
}

// Gives a record's place in the chain of all rows, which its id does not tell. Both outputs are
// written only when the row was found.
ArchiveResult PgMissionLink(StoreHandle* store, int64_t id, int64_t& position,
                            char (&previousDigest)[DIGEST_TEXT_SIZE], ArchiveMessage& message) {
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SQL_MISSION_LINK, {IntParam(id)}, rows, message, "reading the chain");
  if (result == ARCHIVE_NOT_FOUND) {
    return ArchiveFault(message, ARCHIVE_NOT_FOUND, "record %lld is not in the chain",
                        static_cast<long long>(id));
  }
  if (result != ARCHIVE_OK) return result;
  PostgresInt(rows, 0, 0, position);
  CopyText(PostgresText(rows, 0, 1), previousDigest, sizeof previousDigest);
  return ARCHIVE_OK;
}

// A null `name` asks for all accounts. Finding none is ARCHIVE_OK with an empty list, so a caller
// looking for one name must test the list as well as the result.
ArchiveResult PgReadAccounts(StoreHandle* store, const char* name,
                             std::vector<StoredAccount>& accounts, ArchiveMessage& message) {
  accounts.clear();
  std::vector<PostgresParam> params;
  if (name != nullptr) params.push_back(TextParam(name));
  PostgresRows rows;
  const ArchiveResult result = QueryRow(Own(store), ReadAccountsSql(name != nullptr), params, rows,
                                        message, "reading the accounts");
  if (result == ARCHIVE_NOT_FOUND) return ARCHIVE_OK;
  if (result != ARCHIVE_OK) return result;
  for (int i = 0; i < PostgresRowCount(rows); ++i) {
    StoredAccount stored;
    // The integers come as 64 bits and pass through this one variable, to be narrowed to each
    // field's own type.
    std::int64_t number = 0;
    stored.account.name = std::string(PostgresText(rows, i, 0));
    stored.account.fullName = std::string(PostgresText(rows, i, 1));
    PostgresInt(rows, i, 2, number);
    stored.account.roles = static_cast<uint8_t>(number);
    PostgresInt(rows, i, 3, number);
    stored.account.enabled = number != 0;
    PostgresInt(rows, i, 4, number);
    stored.account.mustChangePassword = number != 0;
    PostgresInt(rows, i, 5, number);
    stored.account.failedInARow = static_cast<int32_t>(number);
    PostgresInt(rows, i, 6, stored.account.lockedUntil);
    stored.passwordHash = std::string(PostgresText(rows, i, 7));
    accounts.push_back(std::move(stored));
  }
  return ARCHIVE_OK;
}

ArchiveResult PgNameTaken(StoreHandle* store, const char* name, bool& taken,
                          ArchiveMessage& message) {
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SQL_NAME_TAKEN, {TextParam(name)}, rows, message, "looking up a name");
  // A fault leaves `taken` false too, so the result must be looked at before the answer is
  // believed.
  taken = result == ARCHIVE_OK;
  return result == ARCHIVE_NOT_FOUND ? ARCHIVE_OK : result;
}

ArchiveResult PgList(StoreHandle* store, const RecordFilter& filter, RecordVisitor visit,
                     void* context, ArchiveMessage& message) {
  // The parameters in the order ListRecordsSql numbers them.
  std::vector<PostgresParam> params;
  // Each test must match the one by which ListRecordsSql decides to put in a condition; a
  // difference would shift the later values to the wrong placeholders.
  if (filter.serial[0] != '\0') params.push_back(TextParam(filter.serial));
  if (filter.hasSince != 0) params.push_back(IntParam(filter.since));
  if (filter.hasUntil != 0) params.push_back(IntParam(filter.until));
  if (filter.beforeId > 0) params.push_back(IntParam(filter.beforeId));
  if (filter.limit > 0) params.push_back(IntParam(filter.limit));
  return VisitRows(Own(store), ListRecordsSql(filter), params, visit, context, message);
}

ArchiveResult PgGet(StoreHandle* store, int64_t id, MissionRecord& record,
                    ArchiveMessage& message) {
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SelectRecordSql(), {IntParam(id)}, rows, message, "reading a record");
  if (result == ARCHIVE_NOT_FOUND) {
    return ArchiveFault(message, ARCHIVE_NOT_FOUND, "no record %lld in the archive",
                        static_cast<long long>(id));
  }
  // A value that does not fit its field is still ARCHIVE_OK here: it is named in
  // `record.unfitColumn`, which the record's check reads.
  if (result == ARCHIVE_OK) ReadRecord(rows, 0, record);
  return result;
}

ArchiveResult PgWalk(StoreHandle* store, RecordVisitor visit, void* context,
                     ArchiveMessage& message) {
  // No parameters, as a walk leaves no record out by a filter; the records come a page at a time
  // as for a listing.
  return VisitRows(Own(store), WalkRecordsSql(), {}, visit, context, message);
}

// Reads the same row as an append but without the chain lock, so another desk may have moved the
// end by the time the caller uses it.
ArchiveResult PgHead(StoreHandle* store, ChainHead& head, ArchiveMessage& message) {
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SQL_READ_HEAD, {}, rows, message, "reading the chain's end");
  if (result == ARCHIVE_NOT_FOUND ||
      (result == ARCHIVE_OK && !PostgresInt(rows, 0, 0, head.lastId))) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the archive's database has lost its chain's end");
  }
  if (result == ARCHIVE_OK) {
    CopyText(PostgresText(rows, 0, 1), head.lastDigest, sizeof head.lastDigest);
    PostgresInt(rows, 0, 2, head.lastPosition);
  }
  return result;
}

// Not finding the key is a normal answer: ARCHIVE_OK with an id of 0. Record ids are counted up
// from the chain's end, so 0 is free to mean none.
ArchiveResult PgFindDownload(StoreHandle* store, const char* key, int64_t& id,
                             ArchiveMessage& message) {
  id = 0;
  PostgresRows rows;
  const ArchiveResult result = QueryRow(Own(store), SQL_FIND_DOWNLOAD, {TextParam(key)}, rows,
                                        message, "looking up a download");
  if (result == ARCHIVE_OK) PostgresInt(rows, 0, 0, id);
  return result == ARCHIVE_NOT_FOUND ? ARCHIVE_OK : result;
}

// Runs a statement the caller wrote and gives the first column of its first row, or 0 without a
// row. The values are bound as parameters in the order given and never become part of the
// statement's text.
ArchiveResult PgFirstId(StoreHandle* store, const char* sql, const std::vector<std::string>& params,
                        int64_t& id, ArchiveMessage& message) {
  id = 0;
  std::vector<PostgresParam> bound;
  for (const std::string& param : params)
    bound.push_back(TextParam(param));
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), sql, bound, rows, message, "looking up a record");
  if (result == ARCHIVE_OK) PostgresInt(rows, 0, 0, id);
  return result == ARCHIVE_NOT_FOUND ? ARCHIVE_OK : result;
}

// Gives one inner list per row, each exactly `columns` long, so the statement must select at least
// that many columns. No rows is an empty result, not an error.
ArchiveResult PgReadNumbers(StoreHandle* store, const char* sql,
                            const std::vector<std::string>& params, int32_t columns,
                            std::vector<std::vector<int64_t>>& found, ArchiveMessage& message) {
  found.clear();
  std::vector<PostgresParam> bound;
  for (const std::string& param : params)
    bound.push_back(TextParam(param));
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), sql, bound, rows, message, "reading the review states");
  if (result == ARCHIVE_NOT_FOUND) return ARCHIVE_OK;
  if (result != ARCHIVE_OK) return result;
  for (int i = 0; i < PostgresRowCount(rows); ++i) {
    // All numbers start at 0.
    std::vector<int64_t> numbers(static_cast<std::size_t>(columns));
    for (std::size_t j = 0; j < numbers.size(); ++j)
      PostgresInt(rows, i, static_cast<int>(j), numbers[j]);
    found.push_back(std::move(numbers));
  }
  return ARCHIVE_OK;
}

// A file that is not there comes back as ARCHIVE_NOT_FOUND without a message, for the caller to
// word. The SHA-256 is the one stored beside the bytes; the two are not compared here.
ArchiveResult PgReadFile(StoreHandle* store, const char* name, std::string& bytes,
                         char (&sha256)[DIGEST_TEXT_SIZE], ArchiveMessage& message) {
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SQL_READ_FILE, {TextParam(name)}, rows, message, "reading a file");
  if (result != ARCHIVE_OK) return result;
  CopyText(PostgresText(rows, 0, 0), sha256, sizeof sha256);
  if (!PostgresBytes(rows, 0, 1, bytes)) {
    return ArchiveFault(message, ARCHIVE_DAMAGED, "the archive's copy of %s cannot be read", name);
  }
  return ARCHIVE_OK;
}

ArchiveResult PgKeepToken(StoreHandle* store, AnchorToken& token, ArchiveMessage& message) {
  PostgresStore& own = Own(store);
  const ArchiveResult reached = Reach(own, message);
  if (reached != ARCHIVE_OK) return reached;
  std::string error;
  // Noted before the transaction, because InsertToken writes the number into the token. Asked
  // inside the body, a second run would take the first run's number for the token's own and keep
  // it.
  const bool numbered = token.sequence > 0;
  const auto body = [&](PostgresConnection& c, std::string& e) {
    // The same lock that appends hold, so a token put in here and one put in with an append cannot
    // both take the same next number.
    const PostgresOutcome locked = PostgresLockUntilEnd(c, POSTGRES_CHAIN_LOCK, e);
    return locked == POSTGRES_OK ? InsertToken(c, token, numbered, e) : locked;
  };
  const PostgresOutcome outcome = PostgresTransaction(own.connection, body, error);
  return ServerFault(own.connection, outcome, error, message, "keeping a token");
}

ArchiveResult PgReadTokens(StoreHandle* store, std::vector<AnchorToken>& tokens,
                           ArchiveMessage& message) {
  // Cleared before anything can fail, so the caller never keeps tokens of an earlier read; an
  // archive without tokens gives an empty list and ARCHIVE_OK.
  tokens.clear();
  PostgresRows rows;
  const ArchiveResult result =
      QueryRow(Own(store), SQL_READ_TOKENS, {}, rows, message, "reading the anchor tokens");
  if (result == ARCHIVE_NOT_FOUND) return ARCHIVE_OK;
  if (result != ARCHIVE_OK) return result;
  for (int row = 0; row < PostgresRowCount(rows); ++row) {
    AnchorToken token;
    PostgresInt(rows, row, 0, token.sequence);
    PostgresInt(rows, row, 1, token.position);
    PostgresInt(rows, row, 2, token.headTime);
    token.digest = PostgresText(rows, row, 3);
    PostgresInt(rows, row, 4, token.tokenTime);
    token.serial = PostgresText(rows, row, 5);
    token.authority = PostgresText(rows, row, 6);
    PostgresInt(rows, row, 7, token.everyRecords);
    PostgresInt(rows, row, 8, token.afterMinutes);
    token.span = PostgresText(rows, row, 9);
    token.der = PostgresText(rows, row, 10);
    tokens.push_back(std::move(token));
  }
  return ARCHIVE_OK;
}

// Filled in by position, so the entries must stay in the order of StoreBackend's members. Two
// neighbours of the same function type could be exchanged without the compiler noticing.
constexpr StoreBackend POSTGRES_BACKEND = {
    "postgresql",     PgOpen,         PgClose,       PgAppend,      PgNameTaken,
    PgList,           PgGet,          PgWalk,        PgHead,        1,
    PgAppendDownload, PgFindDownload, PgFirstId,     PgReadFile,    PgAppendRows,
    PgReadRows,       PgReadEnd,      PgMissionLink, PgReadNumbers, PgReadAccounts,
    PgKeepToken,      PgReadTokens,
};

}  // namespace

// The table is a constant of static storage, so the reference stays valid for the whole run and an
// ArchiveState can keep its address.
const StoreBackend& PostgresBackend() {
  return POSTGRES_BACKEND;
}

ArchiveResult MigratePostgresSchema(PostgresConnection& connection, const SchemaStep* steps,
                                    int32_t count, ArchiveMessage& message) {
  // The last step's version is taken as the goal, so the list must not be empty and its versions
  // must rise.
  const int32_t target = steps[count - 1].version;
  // Declared outside the body, because the version found is needed again after the transaction to
  // tell an archive that is too new.
  int32_t found = -1;
  const auto body = [&](PostgresConnection& c, std::string& e) {
    // Read again under the lock: another desk may have upgraded it meanwhile.
    PostgresOutcome outcome = PostgresLockUntilEnd(c, POSTGRES_SCHEMA_LOCK, e);
    // Created before the version is read, so a new database has the table but no row and still
    // reads as -1.
    if (outcome == POSTGRES_OK) outcome = PostgresRunScript(c, SQL_CREATE_VERSION_TABLE, e);
    if (outcome == POSTGRES_OK) outcome = ReadVersion(c, found, e);
    // At or past the goal there is nothing to do, which is the usual case when another desk
    // upgraded first.
    if (outcome != POSTGRES_OK || found >= target) return outcome;
    // From version 3 with a goal of 5, the steps after 3 run and the row is updated; from -1 all
    // the steps after 0 run and the row is inserted.
    outcome = ApplySteps(c, steps, count, found < 0 ? 0 : found, e);
    if (outcome != POSTGRES_OK) return outcome;
    // Written last and in the steps' own transaction: PostgreSQL rolls schema changes back too, so
    // a step that fails leaves the old schema with its old version.
    return PostgresRun(c, found >= 0 ? SQL_UPDATE_VERSION : SQL_INSERT_VERSION, {IntParam(target)},
                       e);
  };
  std::string error;
  const PostgresOutcome outcome = PostgresTransaction(connection, body, error);
  if (outcome == POSTGRES_OK && found > target) {
    // Nothing was changed; the commit only ended the transaction that looked.
    return SchemaTooNew(message, found, target);
  }
  return ServerFault(connection, outcome, error, message, "upgrading the schema");
}
