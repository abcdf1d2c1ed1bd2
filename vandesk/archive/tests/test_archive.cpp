// The test archive of each backend: SQLite through sqlite3 and the folder, PostgreSQL through
// the desk's libpq layer and the archive_files table.
#include "vandesk/archive/tests/test_archive.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "tests/support/files.h"
#include "vandesk/archive/store/postgres_store.h"
#include "vandesk/postgres/postgres_statement.h"

// Stands in for one archive on either backend and reaches behind it to read or change what it
// stores. The constructor settles the location, or the reason to skip or fail, and Open makes or
// reopens the archive there. After that the helpers branch on the backend: for SQLite they work in
// the folder, with Sql and Value opening the database file anew on each call, while for PostgreSQL
// they share one connection made on first use. That shared session also carries the advisory lock
// from HoldWriteLock to ReleaseWriteLock.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == BACKEND_SQLITE ? "sqlite" : "postgresql";
}

// GoogleTest finds this overload by the argument's type and uses it when it prints a test's
// parameter.
void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == BACKEND_SQLITE ? "sqlite" : "postgresql");
}

// dir_ is declared before folder_ and so is ready when the folder's path is built from it.
// Failures are kept as text because a constructor cannot skip or end a test; REQUIRE_BACKEND acts
// on them later.
TestArchive::TestArchive(Backend kind)
    : backend(kind), dir_("vandesk-archive-"), folder_(dir_.Join("archive")) {
  if (backend == BACKEND_SQLITE) {
    location_ = folder_;
    if (!dir_.ok()) problem_ = "no temporary folder";
    return;
  }
  server_ = testsupport::FreshServerDatabase();
  if (server_.status == testsupport::ServerStatus::kNotInstalled) skipped_ = server_.message;
  if (server_.status == testsupport::ServerStatus::kFailed) problem_ = server_.message;
  location_ = server_.uri;
}

// The body runs before the members are destroyed, so the database files are closed while dir_
// still exists. holder_ is set here only if a test ended without ReleaseWriteLock.
TestArchive::~TestArchive() {
  CloseArchive(archive);
  if (holder_ != nullptr) sqlite3_close(holder_);
}

ArchiveResult TestArchive::Open(int32_t busyTimeoutMs) {
  // Closing first lets a test call Open again to reopen the same location, for instance after
  // changing the store.
  CloseArchive(archive);
  ArchiveOptions options;
  options.create = 1;
  options.busyTimeoutMs = busyTimeoutMs;
  return OpenArchive(location_.c_str(), options, archive, message);
}

// A failed connection is recorded as a test failure, yet the connection is returned all the same,
// and the next call tries again while the handle is null.
PostgresConnection& TestArchive::Server() {
  if (connection_.handle == nullptr) {
    std::string error;
    EXPECT_TRUE(PostgresConnect(server_.uri, connection_, error)) << error;
  }
  return connection_;
}

void TestArchive::Sql(const std::string& sql) {
  if (backend == BACKEND_POSTGRES) {
    std::string error;
    EXPECT_EQ(PostgresRunScript(Server(), sql, error), POSTGRES_OK) << sql << ": " << error;
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ + "/" + SQLITE_ARCHIVE_FILE).c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error != nullptr ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// On SQLite a query that fails, gives no row or gives NULL yields "" without failing the test.
std::string TestArchive::Value(const std::string& sql) {
  std::string value;
  if (backend == BACKEND_POSTGRES) {
    PostgresRows rows;
    std::string error;
    EXPECT_EQ(PostgresRun(Server(), sql, {}, rows, error), POSTGRES_OK) << error;
    return std::string(PostgresText(rows, 0, 0));
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_open((folder_ + "/" + SQLITE_ARCHIVE_FILE).c_str(), &db);
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr) {
    // The text belongs to the statement, so it is copied before sqlite3_finalize.
    value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

std::vector<std::string> TestArchive::FileNames() {
  if (backend == BACKEND_SQLITE) return ArchiveFileNames(folder_);
  PostgresRows rows;
  std::string error;
  EXPECT_EQ(PostgresRun(Server(), "SELECT name FROM archive_files", {}, rows, error), POSTGRES_OK)
      << error;
  std::vector<std::string> names;
  for (int row = 0; row < PostgresRowCount(rows); ++row) {
    names.emplace_back(PostgresText(rows, row, 0));
  }
  // Sorting here gives byte order, whatever collation the database uses.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestArchive::FileBytes(const std::string& name) {
  if (backend == BACKEND_SQLITE) return testsupport::ReadFile(Path(name));
  PostgresRows rows;
  std::string error, bytes;
  EXPECT_EQ(PostgresRun(Server(), "SELECT content FROM archive_files WHERE name = $1",
                        {TextParam(name)}, rows, error),
            POSTGRES_OK)
      << error;
  PostgresBytes(rows, 0, 0, bytes);
  return bytes;
}

void TestArchive::ChangeFile(const std::string& name, const std::string& bytes) {
  if (backend == BACKEND_SQLITE) {
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    return;
  }
  std::string error;
  EXPECT_EQ(PostgresRun(Server(), "UPDATE archive_files SET content = $2 WHERE name = $1",
                        {TextParam(name), BytesParam(bytes)}, error),
            POSTGRES_OK)
      << error;
}

void TestArchive::RemoveFile(const std::string& name) {
  if (backend == BACKEND_SQLITE) {
    EXPECT_EQ(unlink(Path(name).c_str()), 0) << name;
    return;
  }
  Sql("DELETE FROM archive_files WHERE name = '" + name + "'");
}

void TestArchive::HoldWriteLock() {
  if (backend == BACKEND_POSTGRES) {
    // An advisory lock taken this way belongs to the session and outlasts the statement; it holds
    // on only because Server() keeps the same connection open.
    Sql("SELECT pg_advisory_lock(" + std::to_string(POSTGRES_CHAIN_LOCK) + ")");
    return;
  }
  ASSERT_EQ(sqlite3_open(Path(SQLITE_ARCHIVE_FILE).c_str(), &holder_), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
  // write.
  ASSERT_EQ(sqlite3_exec(holder_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
}

void TestArchive::ReleaseWriteLock() {
  if (backend == BACKEND_POSTGRES) {
    Sql("SELECT pg_advisory_unlock(" + std::to_string(POSTGRES_CHAIN_LOCK) + ")");
    return;
  }
  sqlite3_exec(holder_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder_);
  // Cleared so that the destructor does not close the same handle a second time.
  holder_ = nullptr;
}
