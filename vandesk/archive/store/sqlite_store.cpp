// The SQLite backend of the archive's store.
#include "vandesk/archive/store/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/archive/record_columns.h"
#include "vandesk/archive/record_digest.h"

// Keeps an archive's records, chain rows, accounts and tokens in one SQLite file and offers them
// through a table of functions, SQLITE_BACKEND. SqliteOpen makes the StoreHandle that the other
// operations work on, after upgrading the schema for a writer or checking it for a reader, and
// SqliteClose frees it. Appends of records and rows meet in AppendChained, which reads the chain's
// end under the write lock, links the new rows to it and stores the new end in the same
// transaction. Reads bind what their filter uses and copy the rows out. SQLite's result codes
// travel up to SqlFault, which must run before another call on the connection replaces the error
// text.
struct StoreHandle {
  sqlite3* db;
  int32_t busyTimeoutMs;
  std::string path;
};

namespace {

// ---- Faults -------------------------------------------------------------------------------

ArchiveResult SqlFault(sqlite3* db, int code, int32_t busyTimeoutMs, ArchiveMessage& message,
                       const char* doing) {
  // Without a connection there is no error text to ask for, so the code's general wording stands
  // in. With one, the text is that of the connection's latest failed call, so callers report a
  // fault before they roll back.
  const char* detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // The low byte is the primary code; the bits above it only refine it. SQLITE_CONSTRAINT_UNIQUE,
  // 2067, is 8 * 256 + 19 and so lands on SQLITE_CONSTRAINT, 19.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ArchiveFault(message, ARCHIVE_LOCKED,
                          "the archive's database is locked by another program (%s, waited %ld "
                          "ms); nothing was recorded",
                          doing, static_cast<long>(busyTimeoutMs));
    case SQLITE_FULL:
      return ArchiveFault(message, ARCHIVE_NO_SPACE,
                          "the archive's disk is full (%s); nothing was recorded", doing);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return ArchiveFault(message, ARCHIVE_UNWRITABLE,
                          "the archive's database cannot be written (%s: %s)", doing, detail);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ArchiveFault(message, ARCHIVE_DAMAGED,
                          "the archive's database is damaged or not an archive (%s: %s)", doing,
                          detail);
    // The text from SQLite, passed on as detail, names the constraint that refused the row.
    case SQLITE_CONSTRAINT:
      return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                          "another record holds the same name (%s: %s)", doing, detail);
    default:
      return ArchiveFault(message, ARCHIVE_IO, "the archive's database failed (%s: %s)", doing,
                          detail);
  }
}

// For callers that hold an open store: the handle carries the busy timeout that the message for a
// locked database quotes.
ArchiveResult SqlFault(StoreHandle* store, int code, ArchiveMessage& message, const char* doing) {
  return SqlFault(store->db, code, store->busyTimeoutMs, message, doing);
}

// ---- Statements ---------------------------------------------------------------------------

// A prepared statement, finalized at the end of its scope.
struct Statement {
  // Null until Prepare succeeds. Finalizing a null statement does nothing, so a scope may end
  // before its statement was ever prepared.
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Compiles only the first statement in the text, since the tail pointer is not asked for. The
// Statement should be a fresh one: a second Prepare into it would overwrite the pointer and the
// first statement would never be finalized.
int Prepare(sqlite3* db, const char* sql, Statement& statement) {
  return sqlite3_prepare_v2(db, sql, -1, &statement.stmt, nullptr);
}

// Runs the text without parameters and drops any rows it gives. The error text is not fetched
// here: it stays on the connection, where SqlFault finds it.
int Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Switches the database to WAL. SQLite answers a switch that finds another connection opening
// the same new database with SQLITE_BUSY at once, without its busy handler, so two desks that
// make one archive together take turns here for as long as the busy timeout allows.
int SwitchToWal(sqlite3* db, int32_t busyTimeoutMs) {
  // With a timeout of 25 ms the loop tries again after pauses at waited 0, 10 and 20, so it may
  // wait up to one pause longer than asked. A timeout of 0 leaves just the first attempt.
  constexpr int PAUSE_MS = 10;
  int code = Execute(db, "PRAGMA journal_mode = WAL");
  for (int32_t waited = 0; (code & 0xFF) == SQLITE_BUSY && waited < busyTimeoutMs;
       waited += PAUSE_MS) {
    sqlite3_sleep(PAUSE_MS);
    code = Execute(db, "PRAGMA journal_mode = WAL");
  }
  return code;
}

// Runs a statement that gives no rows.
int StepDone(sqlite3_stmt* stmt) {
  // A finished statement answers SQLITE_DONE, which is turned into SQLITE_OK so that calls can be
  // chained on one code. A row, SQLITE_ROW, is passed back as it is and so counts as a failure.
  const int code = sqlite3_step(stmt);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// The text must end in NUL. SQLITE_TRANSIENT makes SQLite take its own copy during the call, so
// callers may bind a temporary string and let it go before the statement runs.
int BindText(sqlite3_stmt* stmt, int index, const char* text) {
  return sqlite3_bind_text(stmt, index, text, -1, SQLITE_TRANSIENT);
}

// Binds the record's columns in the order of RECORD_COLUMNS, column i to parameter i + 1 because
// SQLite counts parameters from 1. The insert's parameters must keep that order, or values land in
// the wrong columns without an error.
int BindRecord(sqlite3_stmt* stmt, const MissionRecord& record) {
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    const RecordColumn& column = RECORD_COLUMNS[i];
    int code = SQLITE_OK;
    if (column.kind == COLUMN_TEXT) {
      const char* text = ColumnText(record, column);
      // strnlen stops at the field's size, so a field filled to its last byte without a NUL is not
      // read past its end.
      code = sqlite3_bind_text(stmt, i + 1, text, static_cast<int>(strnlen(text, column.size)),
                               SQLITE_TRANSIENT);
    } else if (column.kind == COLUMN_REAL) {
      code = sqlite3_bind_double(stmt, i + 1, ColumnReal(record, column));
    } else {
      code = sqlite3_bind_int64(stmt, i + 1, ColumnInteger(record, column));
    }
    if (code != SQLITE_OK) return code;
  }
  return SQLITE_OK;
}

// Copies a text column into a fixed field and always ends it with NUL; size must be at least 1. A
// text too long is cut: with size 8, a text of 3 bytes is kept whole and one of 8 keeps its first
// 7. NULL gives an empty string.
void CopyText(sqlite3_stmt* stmt, int index, char* field, std::size_t size) {
  const auto* text = sqlite3_column_text(stmt, index);
  // The length is asked for after the text, because fetching the text may convert the value and so
  // change how many bytes it has.
  const int length = sqlite3_column_bytes(stmt, index);
  const std::size_t kept =
      text == nullptr
          ? 0
          : (static_cast<std::size_t>(length) < size ? static_cast<std::size_t>(length) : size - 1);
  if (kept > 0) std::memcpy(field, text, kept);
  field[kept] = '\0';
}

// Whether the value of column `index` is of the column's type and fits its field whole: a text
// shorter than its field without a NUL in it, an integer within its field's range, a real.
// SQLite converts a value to whatever type is asked for, so the type it holds is looked at
// before the value is read.
bool ValueFits(sqlite3_stmt* stmt, int index, const RecordColumn& column) {
  const int type = sqlite3_column_type(stmt, index);
  switch (column.kind) {
    case COLUMN_TEXT: {
      if (type != SQLITE_TEXT) return false;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
      const auto length = static_cast<std::size_t>(sqlite3_column_bytes(stmt, index));
      // strnlen finds the first NUL; one before the end makes it shorter than the length SQLite
      // reports, and the value is refused. An empty text fits.
      return length < column.size && (text == nullptr || strnlen(text, length) == length);
    }
    case COLUMN_REAL:
      return type == SQLITE_FLOAT;
    default:
      // The type is tested first, so the 64-bit value is read only from a real integer and then
      // held against the narrower field it must go into.
      return type == SQLITE_INTEGER && IntegerFits(column, sqlite3_column_int64(stmt, index));
  }
}

// Fills the record from the current row, whose columns must stand in the order of RECORD_COLUMNS.
// A value that does not fit does not stop the read: the name of the first such column is left in
// unfitColumn and the value is still stored, cut or converted, so the caller decides what to make
// of the record.
void ReadRecord(sqlite3_stmt* stmt, MissionRecord& record) {
  // Clears unfitColumn as well, which VisitRows relies on since it reads every row into the same
  // record.
  std::memset(&record, 0, sizeof record);
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    const RecordColumn& column = RECORD_COLUMNS[i];
    // Has to come before the value is read below: reading may convert the value, after which its
    // type no longer tells what was stored.
    if (record.unfitColumn == nullptr && !ValueFits(stmt, i, column)) {
      record.unfitColumn = column.name;
    }
    if (column.kind == COLUMN_TEXT) {
      CopyText(stmt, i, ColumnText(record, column), column.size);
    } else if (column.kind == COLUMN_REAL) {
      SetColumnReal(record, column, sqlite3_column_double(stmt, i));
    } else {
      SetColumnInteger(record, column, sqlite3_column_int64(stmt, i));
    }
  }
}

// Steps through the rows of a prepared query, handing each record to `visit`.
ArchiveResult VisitRows(StoreHandle* store, sqlite3_stmt* stmt, RecordVisitor visit, void* context,
                        ArchiveMessage& message) {
  // One record serves all rows, so a visitor must copy whatever it wants to keep beyond its call.
  MissionRecord record;
  for (;;) {
    const int code = sqlite3_step(stmt);
    if (code == SQLITE_DONE) return ARCHIVE_OK;
    if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading records");
    ReadRecord(stmt, record);
    // A visitor that answers nonzero has seen enough; stopping early is a success, not a fault.
    if (visit(record, context) != 0) return ARCHIVE_OK;
  }
}

// ---- Schema -------------------------------------------------------------------------------

// The version the database holds: -1 without a version table or row.
int32_t ReadVersion(sqlite3* db) {
  Statement read;
  if (Prepare(db, SQL_READ_VERSION, read) != SQLITE_OK) return -1;
  if (sqlite3_step(read.stmt) != SQLITE_ROW) return -1;
  return sqlite3_column_int(read.stmt, 0);
}

// Updates the one version row when there was one and inserts it otherwise. An update without a row
// would change nothing and still succeed, so hadRow must be what was read inside the same
// transaction.
int WriteVersion(sqlite3* db, bool hadRow, int32_t version) {
  Statement write;
  int code = Prepare(db, hadRow ? SQL_UPDATE_VERSION : SQL_INSERT_VERSION, write);
  if (code == SQLITE_OK) code = sqlite3_bind_int(write.stmt, 1, version);
  if (code == SQLITE_OK) code = StepDone(write.stmt);
  return code;
}

// What the callback in ApplySteps needs, passed through its void pointer because a plain function
// pointer cannot capture anything: the connection to run on and, on the way back, the code of the
// last statement run.
struct SqliteSteps {
  sqlite3* db;
  int code;
};

// Runs the steps past `from` and returns SQLite's code for them, SQLITE_OK when there was nothing
// to run. It opens no transaction: the caller holds one, so that a step that fails takes the
// earlier ones back with it.
int ApplySteps(sqlite3* db, const SchemaStep* steps, int32_t count, int32_t from) {
  SqliteSteps run{db, SQLITE_OK};
  RunSchemaSteps(
      steps, count, from,
      [](const char* sql, void* context) {
        auto& own = *static_cast<SqliteSteps*>(context);
        own.code = Execute(own.db, sql);
        // The callback can only say yes or no, so the code that explains a no is kept in run for
        // the caller's SqlFault.
        return own.code == SQLITE_OK;
      },
      &run);
  return run.code;
}

// The version a reader finds: -1 without a version table or row, the fault's code otherwise.
int ReadVersionChecked(sqlite3* db, int32_t& version) {
  version = -1;
  Statement read;
  int code = Prepare(db, SQL_READ_VERSION, read);
  if (code != SQLITE_OK) {
    // No version table yet is a database without a schema; anything else is a fault.
    return std::strstr(sqlite3_errmsg(db), "no such table") != nullptr ? SQLITE_OK : code;
  }
  code = sqlite3_step(read.stmt);
  if (code == SQLITE_ROW) version = sqlite3_column_int(read.stmt, 0);
  // A table without a row is not a fault: version stays -1, as for a database without the table.
  return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
}

// A reader's check of the schema, which it cannot upgrade.
ArchiveResult CheckCurrentSchema(StoreHandle* store, ArchiveMessage& message) {
  const int32_t target = CurrentSchemaVersion();
  int32_t seen = -1;
  const int code = ReadVersionChecked(store->db, seen);
  if (code != SQLITE_OK) return SqlFault(store, code, message, "reading the schema");
  if (seen > target) return SchemaTooNew(message, seen, target);
  // A database without a schema was read as -1 and so is reported here too, as an old one.
  if (seen < target) {
    return ArchiveFault(message, ARCHIVE_OLD_SCHEMA,
                        "the archive's schema (%ld) is older than this vandesk's (%ld): a desk "
                        "command that writes upgrades it",
                        static_cast<long>(seen), static_cast<long>(target));
  }
  return ARCHIVE_OK;
}

// The database and its -wal and -shm files are the folder's own: one that is a symbolic link
// would make a file elsewhere the archive's database, or its journal, so the archive is refused.
ArchiveResult RefuseLinkedDatabase(const std::string& path, ArchiveMessage& message) {
  // The empty suffix stands for the database file itself.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string name = path + suffix;
    struct stat status;
    // lstat looks at the name itself where stat would follow the link and describe its target. A
    // name that does not exist passes, as the -wal and -shm files often do not and a new archive
    // has no database yet.
    if (lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      return ArchiveFault(message, ARCHIVE_DAMAGED,
                          "the archive's %s%s is a symbolic link: refused (the archive keeps its "
                          "database in its own folder)",
                          SQLITE_ARCHIVE_FILE, suffix);
    }
  }
  return ARCHIVE_OK;
}

// The database's name as an SQLite URI of its own, so that it can be opened with parameters.
std::string DatabaseUri(const std::string& path, const char* parameters) {
  std::string uri = "file:";
  for (const char c : path) {
    // In a URI, '?' would begin the parameters, '#' a fragment and '%' an escape, so these are
    // escaped in the path along with spaces, control characters and bytes beyond ASCII. The path
    // "/a b?" with "mode=ro" becomes "file:/a%20b%3F?mode=ro". The casts to unsigned char keep
    // bytes of 0x80 and above from comparing as negative numbers.
    if (c == '%' || c == '?' || c == '#' || static_cast<unsigned char>(c) < 0x21 ||
        static_cast<unsigned char>(c) > 0x7E) {
      // Room for '%', two hexadecimal digits and the NUL.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?" + parameters;
}

// Opens the database for reading only: nothing is written, not even the switch to WAL. A
// database in WAL mode needs its -shm, which a reader makes when the folder lets it; where it
// cannot (another user's archive, a read-only copy or mount) and no -wal holds commits beyond
// the file, the file is whole by itself and is read as it is (SQLite's immutable).
int OpenForReading(const std::string& path, sqlite3** db) {
  // SQLITE_OPEN_URI makes SQLite read the parameters after the '?'; without it the whole text
  // could be taken for a file name.
  constexpr int FLAGS = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW;
  int code = sqlite3_open_v2(DatabaseUri(path, "mode=ro").c_str(), db, FLAGS, nullptr);
  int32_t version = -1;
  // Opening alone hardly touches the file, so trouble with it or with the -shm shows only at the
  // first read. Reading the version brings that out here, while there is still another way to
  // open.
  if (code == SQLITE_OK) code = ReadVersionChecked(*db, version);
  struct stat status;
  // An immutable open does not look at the -wal. If that file holds anything, commits could be
  // missing from what is read, so the first attempt's fault is returned instead of a stale
  // archive.
  const bool walHolds = lstat((path + "-wal").c_str(), &status) == 0 && status.st_size > 0;
  // Everything but these two codes goes back as it is, success included, with the connection left
  // to the caller.
  if ((code & 0xFF) != SQLITE_CANTOPEN && (code & 0xFF) != SQLITE_READONLY) return code;
  if (walHolds) return code;
  // SQLite hands out a connection even when opening fails, so the first must be closed before its
  // pointer is used for the second.
  sqlite3_close(*db);
  *db = nullptr;
  return sqlite3_open_v2(DatabaseUri(path, "mode=ro&immutable=1").c_str(), db, FLAGS, nullptr);
}

// ---- The backend's operations ---------------------------------------------------------------

ArchiveResult SqliteOpen(const char* location, const StoreOptions& options, StoreHandle** store,
                         ArchiveMessage& message) {
  *store = nullptr;
  const std::string path = std::string(location) + "/" + SQLITE_ARCHIVE_FILE;
  struct stat status;
  // Only a writer that asks to create may go on without a file. Testing here gives a missing
  // archive its own answer, ARCHIVE_NOT_FOUND, instead of the general one for a file that cannot
  // be opened.
  if (options.create == 0 && lstat(path.c_str(), &status) != 0) {
    return ArchiveFault(message, ARCHIVE_NOT_FOUND, "no archive in %s (no %s)", location,
                        SQLITE_ARCHIVE_FILE);
  }
  // Comes before the open, because opening could already read or create the files beside the
  // database.
  const ArchiveResult linked = RefuseLinkedDatabase(path, message);
  if (linked != ARCHIVE_OK) return linked;
  sqlite3* db = nullptr;
  const int flags =
      SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_READWRITE | (options.create != 0 ? SQLITE_OPEN_CREATE : 0);
  int code = options.readOnly != 0 ? OpenForReading(path, &db)
                                   : sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // Made even when opening failed, since SqlFault takes the connection and the timeout from it. It
  // reaches the caller only at the end, when everything succeeded; until then *store stays null.
  auto* handle = new StoreHandle{db, options.busyTimeoutMs, path};
  // Set before the statements below, so that they wait for other desks instead of failing at the
  // first lock.
  if (code == SQLITE_OK) code = sqlite3_busy_timeout(db, options.busyTimeoutMs);
  // WAL: readers never wait for the writer; FULL: a commit is on the disk when it returns. A
  // reader keeps the modes the writers set, and refuses every write on top of the open mode.
  if (code == SQLITE_OK && options.readOnly == 0) code = SwitchToWal(db, options.busyTimeoutMs);
  if (code == SQLITE_OK && options.readOnly == 0) code = Execute(db, "PRAGMA synchronous = FULL");
  if (code == SQLITE_OK && options.readOnly != 0) code = Execute(db, "PRAGMA query_only = 1");
  ArchiveResult result = ARCHIVE_OK;
  if (code != SQLITE_OK) result = SqlFault(handle, code, message, "opening");
  // A reader can only compare the schema with the one expected; a writer upgrades it in place.
  // Both happen before the handle is given out, so no operation runs on another schema.
  if (result == ARCHIVE_OK && options.readOnly != 0) result = CheckCurrentSchema(handle, message);
  if (result == ARCHIVE_OK && options.readOnly == 0)
    result =
        MigrateSqliteSchema(db, SCHEMA_STEPS, SCHEMA_STEP_COUNT, options.busyTimeoutMs, message);
  if (result != ARCHIVE_OK) {
    // Closes the connection of a failed open as well; closing a null one does nothing.
    sqlite3_close(db);
    delete handle;
    return result;
  }
  *store = handle;
  return ARCHIVE_OK;
}

// Takes null, so a caller may close a store that never opened. The handle must not be used
// afterwards.
void SqliteClose(StoreHandle* store) {
  if (store == nullptr) return;
  sqlite3_close(store->db);
  delete store;
}

// The archive's clock for the rows of one transaction: the PC's, in UTC, with its zone.
void ClockNow(int64_t& at, int32_t& zoneOffset) {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  // tm_gmtoff is the zone's distance from UTC in seconds, summer time included: 7200 for a PC two
  // hours ahead. It is kept beside the UTC time and not added to it.
  localtime_r(&now, &local);
  at = static_cast<int64_t>(now);
  zoneOffset = static_cast<int32_t>(local.tm_gmtoff);
}

// Binds a finished row, with its digest already worked out. The fields go in as the one text that
// EncodeChainFields makes of them, which SqliteReadRows decodes again.
int BindChainRow(sqlite3_stmt* stmt, const ChainRow& row) {
  const std::string fields = EncodeChainFields(row.fields);
  int code = sqlite3_bind_int64(stmt, 1, row.position);
  if (code == SQLITE_OK) code = BindText(stmt, 2, ChainKindName(row.kind));
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 3, row.recordId);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 4, row.at);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 5, row.zoneOffset);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 6, row.deskAt);
  if (code == SQLITE_OK) code = BindText(stmt, 7, fields.c_str());
  if (code == SQLITE_OK) code = BindText(stmt, 8, row.previousDigest);
  if (code == SQLITE_OK) code = BindText(stmt, 9, row.digest);
  return code;
}

// Inserts one chain row and resets the statement for the next.
int InsertChainRow(sqlite3_stmt* stmt, const ChainRow& row) {
  int code = BindChainRow(stmt, row);
  if (code == SQLITE_OK) code = StepDone(stmt);
  // SQLite refuses to bind to a statement that has run and was not reset. The reset is done on
  // failure too, and its result is dropped because it only repeats the step's error.
  sqlite3_reset(stmt);
  return code;
}

int BindAccount(sqlite3_stmt* stmt, const StoredAccount& stored) {
  const Account& account = stored.account;
  int code = BindText(stmt, 1, account.name.c_str());
  if (code == SQLITE_OK) code = BindText(stmt, 2, account.fullName.c_str());
  if (code == SQLITE_OK) code = sqlite3_bind_int(stmt, 3, account.roles);
  if (code == SQLITE_OK) code = sqlite3_bind_int(stmt, 4, account.enabled ? 1 : 0);
  if (code == SQLITE_OK) code = sqlite3_bind_int(stmt, 5, account.mustChangePassword ? 1 : 0);
  if (code == SQLITE_OK) code = sqlite3_bind_int(stmt, 6, account.failedInARow);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 7, account.lockedUntil);
  if (code == SQLITE_OK) code = BindText(stmt, 8, stored.passwordHash.c_str());
  return code;
}

// Writes the accounts that come with an append, inside its transaction, so that a change to an
// account and the chain row telling of it are stored together or not at all.
int WriteAccounts(sqlite3* db, const ChainExtras& extras) {
  if (extras.accountCount == 0) return SQLITE_OK;
  Statement upsert;
  int code = Prepare(db, SQL_UPSERT_ACCOUNT, upsert);
  for (int32_t i = 0; code == SQLITE_OK && i < extras.accountCount; ++i) {
    code = BindAccount(upsert.stmt, extras.accounts[i]);
    if (code == SQLITE_OK) code = StepDone(upsert.stmt);
    sqlite3_reset(upsert.stmt);
  }
  return code;
}

// Reads the last id, digest and position the chain has reached. For an append it must run after
// the write lock is taken: two desks that read the same end would both build on it. No row counts
// as SQLITE_CORRUPT, since there is nothing to link to.
int ReadHead(sqlite3* db, ChainHead& head) {
  Statement read;
  int code = Prepare(db, SQL_READ_HEAD, read);
  if (code == SQLITE_OK) code = sqlite3_step(read.stmt) == SQLITE_ROW ? SQLITE_OK : SQLITE_CORRUPT;
  if (code != SQLITE_OK) return code;
  head.lastId = sqlite3_column_int64(read.stmt, 0);
  CopyText(read.stmt, 1, head.lastDigest, sizeof head.lastDigest);
  head.lastPosition = sqlite3_column_int64(read.stmt, 2);
  return SQLITE_OK;
}

// The mission records, each at the next position: its digest covers the position before it.
int ChainMissions(sqlite3* db, MissionRecord* records, int32_t count, int64_t at,
                  int32_t zoneOffset, ChainHead& head, sqlite3_stmt* rowInsert) {
  Statement insert;
  // With no missions nothing is prepared, and the loop below does not run.
  int code = count > 0 ? Prepare(db, InsertRecordSql().c_str(), insert) : SQLITE_OK;
  for (int32_t i = 0; code == SQLITE_OK && i < count; ++i) {
    // Must come before the bind: the id and digests it leaves in the record are what the insert
    // stores and what the chain row below repeats.
    if (!ChainRecord(records[i], head.lastId + 1, head.lastDigest)) code = SQLITE_ERROR;
    if (code == SQLITE_OK) code = BindRecord(insert.stmt, records[i]);
    if (code == SQLITE_OK) code = StepDone(insert.stmt);
    sqlite3_reset(insert.stmt);
    ChainRow row;
    // From an end at position 100, the first record's row takes 101, the next 102. The head moves
    // on with each record, so the second links to the first and ChainRows later goes on from the
    // last.
    row.position = ++head.lastPosition;
    row.kind = CHAIN_MISSION;
    row.recordId = records[i].id;
    row.at = at;
    row.zoneOffset = zoneOffset;
    row.deskAt = at;
    // A mission's row carries the record's own two digests, so the record table and the chain can
    // be held against each other.
    std::memcpy(row.previousDigest, records[i].previousDigest, sizeof row.previousDigest);
    std::memcpy(row.digest, records[i].recordDigest, sizeof row.digest);
    if (code == SQLITE_OK) code = InsertChainRow(rowInsert, row);
    head.lastId = records[i].id;
    std::memcpy(head.lastDigest, records[i].recordDigest, sizeof head.lastDigest);
  }
  return code;
}

// The other rows after them, each at the next position.
int ChainRows(const ChainExtras& extras, int64_t at, int32_t zoneOffset, ChainHead& head,
              sqlite3_stmt* rowInsert) {
  int code = SQLITE_OK;
  for (int32_t i = 0; code == SQLITE_OK && i < extras.rowCount; ++i) {
    // The rows are changed in place: the caller finds its own rows with their positions, times and
    // digests filled in.
    ChainRow& row = extras.rows[i];
    row.position = ++head.lastPosition;
    // Lets a caller name a record whose id is not known until this transaction gives it. If the
    // append has just stored record 42, a row marked CHAIN_LAST_RECORD gets 42. This needs
    // ChainMissions to have run first.
    if (row.recordId == CHAIN_LAST_RECORD) row.recordId = head.lastId;
    // With keepTimes the rows bring their own times and keep them; otherwise all rows of the
    // transaction share one reading of the clock.
    if (!extras.keepTimes) {
      row.at = at;
      row.zoneOffset = zoneOffset;
      row.deskAt = at;
    }
    std::memcpy(row.previousDigest, head.lastDigest, sizeof row.previousDigest);
    // Comes after the position, record, times and previous digest are set: a change to the row
    // after this point would no longer match its digest.
    if (!ChainRowDigest(row, row.digest)) code = SQLITE_ERROR;
    if (code == SQLITE_OK) code = InsertChainRow(rowInsert, row);
    std::memcpy(head.lastDigest, row.digest, sizeof head.lastDigest);
  }
  return code;
}

// Takes the length from SQLite, so the string is not limited by a field's size as in CopyText.
// NULL becomes an empty string.
std::string ColumnString(sqlite3_stmt* stmt, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)));
}

int BindToken(sqlite3_stmt* stmt, const AnchorToken& token) {
  const int64_t numbers[] = {token.sequence, token.position, token.headTime};
  int code = SQLITE_OK;
  for (int i = 0; code == SQLITE_OK && i < 3; ++i)
    code = sqlite3_bind_int64(stmt, i + 1, numbers[i]);
  if (code == SQLITE_OK) code = BindText(stmt, 4, token.digest.c_str());
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 5, token.tokenTime);
  if (code == SQLITE_OK) code = BindText(stmt, 6, token.serial.c_str());
  if (code == SQLITE_OK) code = BindText(stmt, 7, token.authority.c_str());
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 8, token.everyRecords);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(stmt, 9, token.afterMinutes);
  if (code == SQLITE_OK) code = BindText(stmt, 10, token.span.c_str());
  if (code == SQLITE_OK) code = BindText(stmt, 11, token.der.c_str());
  return code;
}

// Inserts the token under the next sequence number (unless it has one), inside the caller's
// transaction.
int InsertToken(sqlite3* db, AnchorToken& token) {
  Statement last, insert;
  int code = Prepare(db, SQL_LAST_TOKEN, last);
  // The query must answer with a row even when there are no tokens yet, as no row is treated as
  // damage.
  if (code == SQLITE_OK) code = sqlite3_step(last.stmt) == SQLITE_ROW ? SQLITE_OK : SQLITE_CORRUPT;
  if (code == SQLITE_OK) {
    // After a last sequence of 7 the token gets 8, written into the caller's token too. A token
    // that already has a positive number keeps it. The caller's write lock keeps another desk from
    // reading the same 7 in between.
    if (token.sequence <= 0) token.sequence = sqlite3_column_int64(last.stmt, 0) + 1;
    code = Prepare(db, SQL_INSERT_TOKEN, insert);
  }
  if (code == SQLITE_OK) code = BindToken(insert.stmt, token);
  if (code == SQLITE_OK) code = StepDone(insert.stmt);
  return code;
}

// Declared ahead because KeepReviewStates, which runs within an append, reads rows the same way an
// outside caller does.
ArchiveResult SqliteReadRows(StoreHandle* store, const ChainQuery& query, ChainRowVisitor visit,
                             void* context, ArchiveMessage& message);

// Works the review state of each record out again from its rows, as this transaction sees
// them, and keeps it: the missions just appended and those the rows concern.
int KeepReviewStates(StoreHandle* store, const MissionRecord* records, int32_t count,
                     const ChainExtras& extras) {
  // An id may appear more than once, when a mission is appended with a row about it. It is then
  // worked out twice with the same result, and the second upsert replaces the first.
  std::vector<int64_t> ids = ReviewedRecords(extras.rows, extras.rowCount);
  for (int32_t i = 0; i < count; ++i)
    ids.push_back(records[i].id);
  Statement upsert;
  int code = ids.empty() ? SQLITE_OK : Prepare(store->db, SQL_UPSERT_REVIEW_STATE, upsert);
  for (std::size_t i = 0; code == SQLITE_OK && i < ids.size(); ++i) {
    MissionState state;
    state.recordId = ids[i];
    ChainQuery query;
    query.recordId = ids[i];
    ArchiveMessage ignored{};
    // Reads on the connection that holds the transaction, so the rows just inserted are counted
    // although they are not committed. Its message is dropped: the caller words the fault of the
    // whole append.
    if (SqliteReadRows(store, query, CollectMissionState, &state, ignored) != ARCHIVE_OK)
      return SQLITE_ERROR;
    FinishMissionState(state);
    sqlite3_reset(upsert.stmt);
    code = sqlite3_bind_int64(upsert.stmt, 1, ids[i]);
    if (code == SQLITE_OK) code = sqlite3_bind_int(upsert.stmt, 2, state.reviewState);
    if (code == SQLITE_OK) code = StepDone(upsert.stmt);
  }
  return code;
}

// Appends the records, the download's key with the one record it names when `key` is not
// empty, then the extras, in one transaction.
ArchiveResult AppendChained(StoreHandle* store, MissionRecord* records, int32_t count,
                            const char* key, const ChainExtras& extras, ArchiveMessage& message) {
  sqlite3* db = store->db;
  // IMMEDIATE takes the write lock before the chain's end is read, so two desks append in turn.
  int code = Execute(db, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return SqlFault(store, code, message, "beginning to record");
  ChainHead head{};
  int64_t at = 0;
  int32_t zoneOffset = 0;
  ClockNow(at, zoneOffset);
  Statement rowInsert, update;
  // The chain's end is carried in `head` through the missions and then the extra rows, and written
  // back once at the end. Ids and digests go into the caller's records and rows on the way, so
  // they mean something only when ARCHIVE_OK is returned.
  code = ReadHead(db, head);
  if (code == SQLITE_OK) code = Prepare(db, SQL_INSERT_CHAIN_ROW, rowInsert);
  if (code == SQLITE_OK)
    code = ChainMissions(db, records, count, at, zoneOffset, head, rowInsert.stmt);
  // The key is stored after the mission because records[0].id is set only by ChainMissions.
  if (code == SQLITE_OK && key[0] != '\0' && count == 1) {
    Statement download;
    code = Prepare(db, SQL_INSERT_DOWNLOAD, download);
    if (code == SQLITE_OK) code = BindText(download.stmt, 1, key);
    if (code == SQLITE_OK) code = sqlite3_bind_int64(download.stmt, 2, records[0].id);
    if (code == SQLITE_OK) code = StepDone(download.stmt);
  }
  if (code == SQLITE_OK) code = ChainRows(extras, at, zoneOffset, head, rowInsert.stmt);
  if (code == SQLITE_OK) code = WriteAccounts(db, extras);
  if (code == SQLITE_OK && extras.token != nullptr) code = InsertToken(db, *extras.token);
  // Has to follow both kinds of rows, since the states are worked out from what the chain now
  // holds.
  if (code == SQLITE_OK) code = KeepReviewStates(store, records, count, extras);
  if (code == SQLITE_OK) code = Prepare(db, SQL_UPDATE_HEAD, update);
  // The stored end must change in the same transaction as the rows. Were it left behind, the next
  // append would link to an older row and give out positions already used.
  if (code == SQLITE_OK) code = sqlite3_bind_int64(update.stmt, 1, head.lastId);
  if (code == SQLITE_OK) code = BindText(update.stmt, 2, head.lastDigest);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(update.stmt, 3, head.lastPosition);
  if (code == SQLITE_OK) code = StepDone(update.stmt);
  if (code == SQLITE_OK) code = Execute(db, "COMMIT");
  if (code == SQLITE_OK) return ARCHIVE_OK;
  // Worded before the rollback, which would replace the connection's error text. A commit that
  // fails comes here as well.
  const ArchiveResult result = SqlFault(store, code, message, "recording");
  Execute(db, "ROLLBACK");
  return result;
}

ArchiveResult SqliteAppend(StoreHandle* store, MissionRecord* records, int32_t count,
                           ArchiveMessage& message) {
  // The empty key skips the download's entry, and the empty extras add no rows, accounts or token.
  return AppendChained(store, records, count, "", ChainExtras{}, message);
}

// The files are in the archive's folder already: only the record, its key and extras go in.
ArchiveResult SqliteAppendDownload(StoreHandle* store, MissionRecord& record, const DownloadFile*,
                                   int32_t, const char* key, const ChainExtras& extras,
                                   ArchiveMessage& message) {
  return AppendChained(store, &record, 1, key, extras, message);
}

ArchiveResult SqliteAppendRows(StoreHandle* store, const ChainExtras& extras,
                               ArchiveMessage& message) {
  // No missions: the rows link straight to the chain's present end.
  return AppendChained(store, nullptr, 0, "", extras, message);
}

ArchiveResult SqliteReadRows(StoreHandle* store, const ChainQuery& query, ChainRowVisitor visit,
                             void* context, ArchiveMessage& message) {
  Statement select;
  int code = Prepare(store->db, ReadChainRowsSql(query).c_str(), select);
  // Counts the parameters really used. The conditions below must match those ReadChainRowsSql puts
  // in its text, in the same order: with only recordId and limit set, recordId is parameter 1 and
  // limit is 2.
  int next = 1;
  if (code == SQLITE_OK && query.kind >= 0)
    code = BindText(select.stmt, next++, ChainKindName(static_cast<ChainKind>(query.kind)));
  if (code == SQLITE_OK && query.recordId > 0)
    code = sqlite3_bind_int64(select.stmt, next++, query.recordId);
  if (code == SQLITE_OK && query.hasSince)
    code = sqlite3_bind_int64(select.stmt, next++, query.since);
  if (code == SQLITE_OK && query.hasUntil)
    code = sqlite3_bind_int64(select.stmt, next++, query.until);
  if (code == SQLITE_OK && query.afterPosition > 0)
    code = sqlite3_bind_int64(select.stmt, next++, query.afterPosition);
  // The limit goes to SQLite only when no field is asked for. Fields are matched further down,
  // after decoding, and a limit in the statement would count rows that are then passed over: with
  // a limit of 5 it could stop after five rows of which none match.
  if (code == SQLITE_OK && query.limit > 0 && query.field.empty())
    code = sqlite3_bind_int(select.stmt, next++, query.limit);
  if (code != SQLITE_OK) return SqlFault(store, code, message, "reading the chain");
  ChainRow row;
  int32_t given = 0;
  for (;;) {
    code = sqlite3_step(select.stmt);
    if (code == SQLITE_DONE) return ARCHIVE_OK;
    if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading the chain");
    // Starts from an empty row each time, so nothing of the previous one remains.
    row = ChainRow{};
    row.position = sqlite3_column_int64(select.stmt, 0);
    const auto* kind = sqlite3_column_text(select.stmt, 1);
    ChainKind parsed = CHAIN_AUDIT;
    // A kind this build does not know reads as -1, so that verify names it.
    row.kind = kind != nullptr && ParseChainKind(reinterpret_cast<const char*>(kind), parsed)
                   ? parsed
                   : static_cast<ChainKind>(-1);
    row.recordId = sqlite3_column_int64(select.stmt, 2);
    row.at = sqlite3_column_int64(select.stmt, 3);
    row.zoneOffset = static_cast<int32_t>(sqlite3_column_int64(select.stmt, 4));
    row.deskAt = sqlite3_column_int64(select.stmt, 5);
    const auto* fields = sqlite3_column_text(select.stmt, 6);
    const std::string text = fields != nullptr ? reinterpret_cast<const char*>(fields) : "";
    // Fields that cannot be decoded do not end the read. Their raw text is kept under one name, so
    // the visitor still gets the row and can see what it holds.
    if (!DecodeChainFields(text, row.fields)) row.fields = {{"unreadable", text}};
    CopyText(select.stmt, 7, row.previousDigest, sizeof row.previousDigest);
    CopyText(select.stmt, 8, row.digest, sizeof row.digest);
    if (!query.field.empty() && ChainFieldValue(row, query.field.c_str()) != query.fieldValue) {
      continue;
    }
    if (visit(row, context) != 0) return ARCHIVE_OK;
    // Counts only rows that were handed over, which is what makes the limit hold for a search by
    // field.
    if (query.limit > 0 && ++given >= query.limit) return ARCHIVE_OK;
  }
}

ArchiveResult SqliteReadEnd(StoreHandle* store, ChainEnd& end, ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, SQL_READ_END, query);
  // The one code now stands for both outcomes: a fault from preparing or stepping, SQLITE_DONE for
  // no row, or SQLITE_ROW. The checks below separate the three, and the other lookups of a single
  // row work the same way.
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code == SQLITE_DONE) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the archive's database has lost its chain's end");
  }
  if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading the chain's end");
  end.position = sqlite3_column_int64(query.stmt, 0);
  CopyText(query.stmt, 1, end.digest, sizeof end.digest);
  end.at = sqlite3_column_int64(query.stmt, 2);
  return ARCHIVE_OK;
}

ArchiveResult SqliteMissionLink(StoreHandle* store, int64_t id, int64_t& position,
                                char (&previousDigest)[DIGEST_TEXT_SIZE], ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, SQL_MISSION_LINK, query);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(query.stmt, 1, id);
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code == SQLITE_DONE) {
    return ArchiveFault(message, ARCHIVE_NOT_FOUND, "record %lld is not in the chain",
                        static_cast<long long>(id));
  }
  if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading the chain");
  position = sqlite3_column_int64(query.stmt, 0);
  // The parameter is a reference to an array, so sizeof gives the field's full size; with a plain
  // pointer it would give the pointer's.
  CopyText(query.stmt, 1, previousDigest, sizeof previousDigest);
  return ARCHIVE_OK;
}

ArchiveResult SqliteReadAccounts(StoreHandle* store, const char* name,
                                 std::vector<StoredAccount>& accounts, ArchiveMessage& message) {
  // A null name asks for every account. A name nobody has is not a fault: the result is ARCHIVE_OK
  // with an empty list.
  accounts.clear();
  Statement query;
  int code = Prepare(store->db, ReadAccountsSql(name != nullptr).c_str(), query);
  if (code == SQLITE_OK && name != nullptr) code = BindText(query.stmt, 1, name);
  if (code != SQLITE_OK) return SqlFault(store, code, message, "reading the accounts");
  for (;;) {
    code = sqlite3_step(query.stmt);
    if (code == SQLITE_DONE) return ARCHIVE_OK;
    if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading the accounts");
    StoredAccount stored;
    const auto text = [&](int column) {
      const auto* value = sqlite3_column_text(query.stmt, column);
      return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
    };
    stored.account.name = text(0);
    stored.account.fullName = text(1);
    stored.account.roles = static_cast<uint8_t>(sqlite3_column_int(query.stmt, 2));
    stored.account.enabled = sqlite3_column_int(query.stmt, 3) != 0;
    stored.account.mustChangePassword = sqlite3_column_int(query.stmt, 4) != 0;
    stored.account.failedInARow = sqlite3_column_int(query.stmt, 5);
    stored.account.lockedUntil = sqlite3_column_int64(query.stmt, 6);
    stored.passwordHash = text(7);
    accounts.push_back(std::move(stored));
  }
}

ArchiveResult SqliteFindDownload(StoreHandle* store, const char* key, int64_t& id,
                                 ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, SQL_FIND_DOWNLOAD, query);
  if (code == SQLITE_OK) code = BindText(query.stmt, 1, key);
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code != SQLITE_ROW && code != SQLITE_DONE) {
    return SqlFault(store, code, message, "looking up a download");
  }
  // An unknown key is an ordinary answer, told by an id of 0. On a fault id is left as it was.
  id = code == SQLITE_ROW ? sqlite3_column_int64(query.stmt, 0) : 0;
  return ARCHIVE_OK;
}

// Binds the values as text, in order, and takes the first column of the first row; further rows
// are not read, so the statement's own order decides which record wins. As in SqliteFindDownload,
// 0 means none.
ArchiveResult SqliteFirstId(StoreHandle* store, const char* sql,
                            const std::vector<std::string>& params, int64_t& id,
                            ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, sql, query);
  for (std::size_t i = 0; code == SQLITE_OK && i < params.size(); ++i) {
    code = BindText(query.stmt, static_cast<int>(i + 1), params[i].c_str());
  }
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code != SQLITE_ROW && code != SQLITE_DONE) {
    return SqlFault(store, code, message, "looking up a record");
  }
  id = code == SQLITE_ROW ? sqlite3_column_int64(query.stmt, 0) : 0;
  return ARCHIVE_OK;
}

// Runs a query whose parameters and results are whole numbers. The parameters come as decimal text
// and are bound as integers; text that does not begin with a number becomes 0. `columns` must not
// be negative or more than the query gives, as SQLite leaves reading past the last column
// undefined.
ArchiveResult SqliteReadNumbers(StoreHandle* store, const char* sql,
                                const std::vector<std::string>& params, int32_t columns,
                                std::vector<std::vector<int64_t>>& rows, ArchiveMessage& message) {
  rows.clear();
  Statement query;
  int code = Prepare(store->db, sql, query);
  for (std::size_t i = 0; code == SQLITE_OK && i < params.size(); ++i) {
    code = sqlite3_bind_int64(query.stmt, static_cast<int>(i + 1),
                              std::strtoll(params[i].c_str(), nullptr, 10));
  }
  // Entered with SQLITE_OK after binding and kept going by SQLITE_ROW. A fault in preparing or
  // binding skips the loop and meets the same check below, where only SQLITE_DONE is a success.
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(query.stmt);
    if (code != SQLITE_ROW) break;
    std::vector<int64_t> numbers(static_cast<std::size_t>(columns));
    for (std::size_t j = 0; j < numbers.size(); ++j)
      numbers[j] = sqlite3_column_int64(query.stmt, static_cast<int>(j));
    rows.push_back(std::move(numbers));
  }
  if (code != SQLITE_DONE) return SqlFault(store, code, message, "reading the review states");
  return ARCHIVE_OK;
}

ArchiveResult SqliteNameTaken(StoreHandle* store, const char* name, bool& taken,
                              ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, SQL_NAME_TAKEN, query);
  if (code == SQLITE_OK) code = BindText(query.stmt, 1, name);
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code != SQLITE_ROW && code != SQLITE_DONE) {
    return SqlFault(store, code, message, "looking up a name");
  }
  // The row's content does not matter, only that there is one. On a fault `taken` is not touched,
  // so the result must be looked at first.
  taken = code == SQLITE_ROW ? 1 : 0;
  return ARCHIVE_OK;
}

ArchiveResult SqliteList(StoreHandle* store, const RecordFilter& filter, RecordVisitor visit,
                         void* context, ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, ListRecordsSql(filter).c_str(), query);
  // Numbered as in SqliteReadRows: each condition here must match one that ListRecordsSql writes,
  // in its order. With just a serial and a limit set, they are parameters 1 and 2.
  int next = 1;
  if (code == SQLITE_OK && filter.serial[0] != '\0')
    code = BindText(query.stmt, next++, filter.serial);
  if (code == SQLITE_OK && filter.hasSince != 0)
    code = sqlite3_bind_int64(query.stmt, next++, filter.since);
  if (code == SQLITE_OK && filter.hasUntil != 0)
    code = sqlite3_bind_int64(query.stmt, next++, filter.until);
  if (code == SQLITE_OK && filter.beforeId > 0)
    code = sqlite3_bind_int64(query.stmt, next++, filter.beforeId);
  if (code == SQLITE_OK && filter.limit > 0)
    code = sqlite3_bind_int(query.stmt, next++, filter.limit);
  if (code != SQLITE_OK) return SqlFault(store, code, message, "listing");
  return VisitRows(store, query.stmt, visit, context, message);
}

ArchiveResult SqliteGet(StoreHandle* store, int64_t id, MissionRecord& record,
                        ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, SelectRecordSql().c_str(), query);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(query.stmt, 1, id);
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code == SQLITE_DONE) {
    return ArchiveFault(message, ARCHIVE_NOT_FOUND, "no record %lld in the archive",
                        static_cast<long long>(id));
  }
  if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading a record");
  // The record is written only here, so on a fault or an unknown id the caller's record is
  // unchanged. A stored value that did not fit shows in its unfitColumn, not in the result.
  ReadRecord(query.stmt, record);
  return ARCHIVE_OK;
}

ArchiveResult SqliteWalk(StoreHandle* store, RecordVisitor visit, void* context,
                         ArchiveMessage& message) {
  Statement query;
  const int code = Prepare(store->db, WalkRecordsSql().c_str(), query);
  if (code != SQLITE_OK) return SqlFault(store, code, message, "reading records");
  return VisitRows(store, query.stmt, visit, context, message);
}

// Reads the same row as ReadHead, but for a caller outside an append: it takes no write lock, so
// another desk may have moved the end by the time the answer is used. A missing row and a failed
// read get different results here.
ArchiveResult SqliteHead(StoreHandle* store, ChainHead& head, ArchiveMessage& message) {
  Statement query;
  int code = Prepare(store->db, SQL_READ_HEAD, query);
  if (code == SQLITE_OK) code = sqlite3_step(query.stmt);
  if (code == SQLITE_DONE) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "the archive's database has lost its chain's end");
  }
  if (code != SQLITE_ROW) return SqlFault(store, code, message, "reading the chain's end");
  head.lastId = sqlite3_column_int64(query.stmt, 0);
  CopyText(query.stmt, 1, head.lastDigest, sizeof head.lastDigest);
  head.lastPosition = sqlite3_column_int64(query.stmt, 2);
  return ARCHIVE_OK;
}

ArchiveResult SqliteKeepToken(StoreHandle* store, AnchorToken& token, ArchiveMessage& message) {
  sqlite3* db = store->db;
  // Takes the write lock before InsertToken reads the last sequence number, so two desks cannot
  // give out the same one.
  int code = Execute(db, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return SqlFault(store, code, message, "beginning to keep a token");
  code = InsertToken(db, token);
  if (code == SQLITE_OK) code = Execute(db, "COMMIT");
  if (code == SQLITE_OK) return ARCHIVE_OK;
  // As in AppendChained, the fault is worded before the rollback replaces the error text.
  const ArchiveResult result = SqlFault(store, code, message, "keeping a token");
  Execute(db, "ROLLBACK");
  return result;
}

ArchiveResult SqliteReadTokens(StoreHandle* store, std::vector<AnchorToken>& tokens,
                               ArchiveMessage& message) {
  tokens.clear();
  Statement query;
  int code = Prepare(store->db, SQL_READ_TOKENS, query);
  while (code == SQLITE_OK) {
    code = sqlite3_step(query.stmt);
    if (code == SQLITE_DONE) return ARCHIVE_OK;
    if (code != SQLITE_ROW) break;
    // Set back so that the loop goes on: it runs while the code is SQLITE_OK, and a row leaves
    // SQLITE_ROW in it.
    code = SQLITE_OK;
    AnchorToken token;
    token.sequence = sqlite3_column_int64(query.stmt, 0);
    token.position = sqlite3_column_int64(query.stmt, 1);
    token.headTime = sqlite3_column_int64(query.stmt, 2);
    token.digest = ColumnString(query.stmt, 3);
    token.tokenTime = sqlite3_column_int64(query.stmt, 4);
    token.serial = ColumnString(query.stmt, 5);
    token.authority = ColumnString(query.stmt, 6);
    token.everyRecords = sqlite3_column_int64(query.stmt, 7);
    token.afterMinutes = sqlite3_column_int64(query.stmt, 8);
    token.span = ColumnString(query.stmt, 9);
    token.der = ColumnString(query.stmt, 10);
    tokens.push_back(std::move(token));
  }
  // Tokens read before a fault are dropped, so the caller gets either all of them or none.
  tokens.clear();
  return SqlFault(store, code, message, "reading the anchor tokens");
}

// The files are the folder's, so the backend reads none.
constexpr StoreBackend SQLITE_BACKEND = {
    "sqlite",
    SqliteOpen,
    SqliteClose,
    SqliteAppend,
    SqliteNameTaken,
    SqliteList,
    SqliteGet,
    SqliteWalk,
    SqliteHead,
    0,
    SqliteAppendDownload,
    SqliteFindDownload,
    SqliteFirstId,
    nullptr,
    SqliteAppendRows,
    SqliteReadRows,
    SqliteReadEnd,
    SqliteMissionLink,
    SqliteReadNumbers,
    SqliteReadAccounts,
    SqliteKeepToken,
    SqliteReadTokens,
};

}  // namespace

// The table is a constant that lives as long as the program, so the reference may be kept. Its
// entries are matched to StoreBackend's members by position: a member added or moved there must be
// added or moved in the table too.
const StoreBackend& SqliteBackend() {
  return SQLITE_BACKEND;
}

ArchiveResult MigrateSqliteSchema(sqlite3* db, const SchemaStep* steps, int32_t count,
                                  int32_t busyTimeoutMs, ArchiveMessage& message) {
  // The last step's version is the goal, so the steps must be in rising order and count at least
  // 1.
  const int32_t target = steps[count - 1].version;
  const int32_t seen = ReadVersion(db);
  // Read without a lock first, so that opening an archive already up to date does not wait for a
  // desk that is writing.
  if (seen == target) return ARCHIVE_OK;
  if (seen > target) return SchemaTooNew(message, seen, target);
  int code = Execute(db, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return SqlFault(db, code, busyTimeoutMs, message, "upgrading the schema");
  // Read again under the lock: another program may have upgraded it meanwhile.
  code = Execute(db, SQL_CREATE_VERSION_TABLE);
  const int32_t from = code == SQLITE_OK ? ReadVersion(db) : -1;
  // The newer schema can have arrived between the first read and the lock, so the test is made
  // again; the transaction is ended before leaving.
  if (code == SQLITE_OK && from > target) {
    Execute(db, "ROLLBACK");
    return SchemaTooNew(message, from, target);
  }
  // A new database reads as -1 and starts from 0, so that it gets every step. One at 3 with a goal
  // of 5 starts from 3 and gets only what follows.
  if (code == SQLITE_OK) code = ApplySteps(db, steps, count, from < 0 ? 0 : from);
  // The version is written in the same transaction as the steps, so the database never claims a
  // schema it does not have. A row read as 0 or more is updated; for -1 the first one is inserted.
  if (code == SQLITE_OK) code = WriteVersion(db, from >= 0, target);
  if (code == SQLITE_OK) code = Execute(db, "COMMIT");
  if (code == SQLITE_OK) return ARCHIVE_OK;
  const ArchiveResult result = SqlFault(db, code, busyTimeoutMs, message, "upgrading the schema");
  // SQLite can take back changes to tables as it does rows, so a failed upgrade leaves the schema
  // as it was before the transaction.
  Execute(db, "ROLLBACK");
  return result;
}
