// The archive's database: made with the current schema, upgraded step by step, refused when it
// is newer than this build or not an archive at all.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vandesk/archive/store/postgres_store.h"
#include "vandesk/archive/store/store_sql.h"
#include "vandesk/archive/tests/test_archive.h"
#include "vandesk/postgres/postgres_connection.h"

namespace {

// Checks how an archive's database gets its schema, on SQLite and on a PostgreSQL server. The
// parameterised tests run once per backend; the upgrade tests work through SchemaDatabase, which
// hides whether steps go to a SQLite handle or a server connection, and use a two-step schema of
// their own so that results do not hang on the real one's version. The helpers taking a handle or
// a path look at SQLite directly, past the archive's code. The other tests open folder archives
// that are absent, empty, filled with plain text or reached through a symbolic link.
int32_t Version(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int32_t version = -1;
  if (sqlite3_prepare_v2(db, SQL_READ_VERSION, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    version = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return version;
}

// Counting rows makes SQLite compile a statement on the table, which fails when the table does not
// exist, so any error reads as absent. The name is pasted into the SQL and must be a plain
// identifier.
bool HasTable(sqlite3* db, const char* table) {
  const std::string sql = std::string("SELECT count(*) FROM ") + table;
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string JournalMode(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return mode;
}

// A bare database of a backend, for schema steps of the test's own: a SQLite file in the
// test's folder, or the test's database on the server.
class SchemaDatabase {
 public:
  // The folder comes first, as sqlite3_open creates a file but not its directory. For a server db_
  // stays null, and that null is what the other methods go by to choose the backend. `t` is held
  // by reference and must outlive this object.
  explicit SchemaDatabase(TestArchive& t) : t_(t) {
    if (t.backend == BACKEND_SQLITE) {
      mkdir(t.Folder().c_str(), 0777);
      EXPECT_EQ(sqlite3_open(t.Path("s.db").c_str(), &db_), SQLITE_OK);
    } else {
      std::string error;
      EXPECT_TRUE(PostgresConnect(t.Location(), connection_, error)) << error;
    }
  }
  // For a server this closes a null handle, which SQLite defines as a no-op.
  ~SchemaDatabase() { sqlite3_close(db_); }

  // Passes on only the first `count` steps, so one array can play two builds: with STEPS, a count
  // of 1 is the older build and 2 the newer.
  int16_t Migrate(const SchemaStep* steps, int32_t count, ArchiveMessage& message) {
    if (db_ != nullptr) return MigrateSqliteSchema(db_, steps, count, 0, message);
    return MigratePostgresSchema(connection_, steps, count, message);
  }

  void Sql(const std::string& sql) {
    if (db_ != nullptr) {
      EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    } else {
      t_.Sql(sql);
    }
  }

  int32_t Version() {
    // The `::` is needed: inside the class the plain name would find this member instead of the
    // helper.
    if (db_ != nullptr) return ::Version(db_);
    const std::string value = t_.Value(SQL_READ_VERSION);
    // std::stoi throws on empty text, so an empty answer becomes -1, as in the SQLite helper.
    return value.empty() ? -1 : std::stoi(value);
  }

  bool HasTable(const char* table) {
    if (db_ != nullptr) return ::HasTable(db_, table);
    // to_regclass gives NULL for an unknown table instead of an error, and PostgreSQL writes a
    // true boolean as "t".
    return t_.Value(std::string("SELECT to_regclass('") + table + "') IS NOT NULL") == "t";
  }

  std::string FirstB() {
    if (db_ == nullptr) return t_.Value("SELECT b FROM two");
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db_, "SELECT b FROM two", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      // Column b is an integer, but SQLite converts it to text here, so both backends can be
      // compared with "7". The text belongs to the statement and has to be copied before the
      // finalize.
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return value;
  }

 private:
  TestArchive& t_;
  sqlite3* db_ = nullptr;
  PostgresConnection connection_;
};

class StoreSchema : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { REQUIRE_BACKEND(t); }

  TestArchive t{GetParam()};
};

TEST_P(StoreSchema, ANewArchiveHasTheCurrentSchema) {
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(t.Value(SQL_READ_VERSION), std::to_string(CurrentSchemaVersion()));
  EXPECT_EQ(t.Value("SELECT count(*) FROM missions"), "0");
  EXPECT_EQ(t.Value("SELECT count(*) FROM archive_files"), "0");
  // Opened again, nothing changes and the records stay.
  ASSERT_EQ(FillArchive(t.archive, 1, 3, FixtureOptions{}, t.message), ARCHIVE_OK);
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  MissionRecord record{};
  EXPECT_EQ(ShowRecord(t.archive, 3, record, t.message), ARCHIVE_OK) << t.message.text;
}

TEST(ArchiveSchema, AFolderArchiveIsInWalMode) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(JournalMode(t.Path(SQLITE_ARCHIVE_FILE)), "wal");
}

constexpr const char* STEP_ONE[] = {"CREATE TABLE one (a INTEGER)", nullptr};
// Reads what step 1's table holds, so it can only run after step 1, and a row added between the
// two steps shows up in `two`.
constexpr const char* STEP_TWO[] = {"CREATE TABLE two (b INTEGER)",
                                    "INSERT INTO two (b) SELECT a FROM one", nullptr};
constexpr SchemaStep STEPS[] = {{1, STEP_ONE}, {2, STEP_TWO}};

TEST_P(StoreSchema, UpgradesStepByStepAndRefusesANewerOne) {
  SchemaDatabase db(t);
  ArchiveMessage message{};
  ASSERT_EQ(db.Migrate(STEPS, 1, message), ARCHIVE_OK) << message.text;
  EXPECT_EQ(db.Version(), 1);
  db.Sql("INSERT INTO one (a) VALUES (7)");
  // Only the missing step runs, on the data the earlier one left.
  ASSERT_EQ(db.Migrate(STEPS, 2, message), ARCHIVE_OK) << message.text;
  EXPECT_EQ(db.Version(), 2);
  // The 7 was inserted after step 1 and reached `two` through step 2's copy. Had step 1 run again,
  // its CREATE TABLE would have failed on the existing table.
  EXPECT_EQ(db.FirstB(), "7");
  // A build that knows only step 1 refuses the database and leaves it as it is.
  EXPECT_EQ(db.Migrate(STEPS, 1, message), ARCHIVE_TOO_NEW);
  EXPECT_STREQ(message.text,
               "the archive was made by a later vandesk (schema 2; this one knows up to 1)");
  EXPECT_EQ(db.Version(), 2);
}

TEST_P(StoreSchema, AFailingStepLeavesTheOldSchema) {
  SchemaDatabase db(t);
  ArchiveMessage message{};
  ASSERT_EQ(db.Migrate(STEPS, 1, message), ARCHIVE_OK) << message.text;
  // The first statement is valid and the second is not, so `half` does get created before the
  // failure. Its absence afterwards shows that the whole step was undone, version included.
  constexpr const char* BROKEN[] = {"CREATE TABLE half (c INTEGER)", "NOT SQL", nullptr};
  const SchemaStep steps[] = {{1, STEP_ONE}, {2, BROKEN}};
  EXPECT_EQ(db.Migrate(steps, 2, message), ARCHIVE_IO);
  EXPECT_EQ(db.Version(), 1);
  EXPECT_FALSE(db.HasTable("half"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreSchema, EVERY_BACKEND);

TEST(ArchiveSchema, OpeningSaysWhatIsThere) {
  TestArchive t;
  Archive archive;
  ArchiveMessage message{};
  EXPECT_EQ(OpenArchive(t.Folder().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_NOT_FOUND);
  EXPECT_NE(std::strstr(message.text, "cannot open the archive"), nullptr) << message.text;
  ASSERT_EQ(mkdir(t.Folder().c_str(), 0777), 0);
  // The code is the same as for a missing folder; only the message tells the two apart.
  EXPECT_EQ(OpenArchive(t.Folder().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_NOT_FOUND);
  EXPECT_NE(std::strstr(message.text, "no archive in"), nullptr) << message.text;

  std::FILE* file = std::fopen(t.Path(SQLITE_ARCHIVE_FILE).c_str(), "w");
  ASSERT_NE(file, nullptr);
  // A SQLite database begins with a fixed header, which this text lacks. The file exists under the
  // right name, so the answer is damaged and no longer not found.
  std::fputs("Mission State\nnot a database, whatever its name says\n", file);
  std::fclose(file);
  EXPECT_EQ(OpenArchive(t.Folder().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_DAMAGED);
  EXPECT_NE(std::strstr(message.text, "not an archive"), nullptr) << message.text;
}

}  // namespace

namespace {

// A database reached through a link is another file than the archive's: whatever it is, the
// archive refuses it, making nothing through it and leaving the file it points at as it was.
TEST(ArchiveSchema, RefusesADatabaseReachedThroughALink) {
  // The empty suffix is the database itself; the other two are the side files SQLite keeps beside
  // it in WAL mode.
  for (const char* linked : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(std::string(SQLITE_ARCHIVE_FILE) + linked);
    TestArchive t;
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
    ASSERT_EQ(FillArchive(t.archive, 1, 2, FixtureOptions{}, t.message), ARCHIVE_OK);
    // Closing the last connection moves the WAL into the database and removes the side files,
    // which frees their names for the links made below.
    CloseArchive(t.archive);
    const std::string name = t.Path(std::string(SQLITE_ARCHIVE_FILE) + linked);
    const std::string outside = t.Folder() + "-outside";
    // Here the link leads to the real, intact database, so only the link can be the reason for
    // refusing it. The side files are gone after the close, so their links lead to a new empty
    // file.
    if (linked[0] == '\0') {
      ASSERT_EQ(std::rename(name.c_str(), outside.c_str()), 0);
    } else {
      std::FILE* file = std::fopen(outside.c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fclose(file);
    }
    ASSERT_EQ(symlink(outside.c_str(), name.c_str()), 0);
    // Taken once before both attempts, so the comparison after the loop covers the writable and
    // the read-only open together.
    struct stat before {};
    ASSERT_EQ(stat(outside.c_str(), &before), 0);
    for (const bool readOnly : {false, true}) {
      ArchiveOptions options;
      options.create = !readOnly;
      options.readOnly = readOnly;
      Archive archive;
      ArchiveMessage message{};
      EXPECT_EQ(OpenArchive(t.Folder().c_str(), options, archive, message), ARCHIVE_DAMAGED);
      EXPECT_NE(std::strstr(message.text, "symbolic link"), nullptr) << message.text;
      CloseArchive(archive);
    }
    struct stat after {};
    ASSERT_EQ(stat(outside.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

}  // namespace
