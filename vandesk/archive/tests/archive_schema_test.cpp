// The archive's database: made with the current schema, upgraded step by step, refused when it
// is newer than this build or not an archive at all.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vandesk/archive/store_sql.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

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

TEST(ArchiveSchema, ANewArchiveHasTheCurrentSchemaInWalMode) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(t.Path(SQLITE_ARCHIVE_FILE).c_str(), &db), SQLITE_OK);
  EXPECT_EQ(Version(db), CurrentSchemaVersion());
  EXPECT_TRUE(HasTable(db, "missions"));
  sqlite3_close(db);
  EXPECT_EQ(JournalMode(t.Path(SQLITE_ARCHIVE_FILE)), "wal");
  // Opened again, nothing changes and the records stay.
  ASSERT_EQ(FillArchive(t.archive, 1, 3, FixtureOptions{}, t.message), ARCHIVE_OK);
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  MissionRecord record{};
  EXPECT_EQ(ShowRecord(t.archive, 3, record, t.message), ARCHIVE_OK) << t.message.text;
}

constexpr const char* STEP_ONE[] = {"CREATE TABLE one (a INTEGER)", nullptr};
constexpr const char* STEP_TWO[] = {"CREATE TABLE two (b INTEGER)",
                                    "INSERT INTO two (b) SELECT a FROM one", nullptr};
constexpr SchemaStep STEPS[] = {{1, STEP_ONE}, {2, STEP_TWO}};

TEST(ArchiveSchema, UpgradesStepByStepAndRefusesANewerOne) {
  testsupport::TempDir dir("vandesk-schema-");
  ASSERT_TRUE(dir.ok());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.Join("s.db").c_str(), &db), SQLITE_OK);
  ArchiveMessage message{};
  ASSERT_EQ(MigrateSqliteSchema(db, STEPS, 1, 0, message), ARCHIVE_OK) << message.text;
  EXPECT_EQ(Version(db), 1);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO one (a) VALUES (7)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Only the missing step runs, on the data the earlier one left.
  ASSERT_EQ(MigrateSqliteSchema(db, STEPS, 2, 0, message), ARCHIVE_OK) << message.text;
  EXPECT_EQ(Version(db), 2);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT b FROM two", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 7);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  // A build that knows only step 1 refuses the database and leaves it as it is.
  EXPECT_EQ(MigrateSqliteSchema(db, STEPS, 1, 0, message), ARCHIVE_TOO_NEW);
  EXPECT_STREQ(message.text,
               "the archive was made by a later vandesk (schema 2; this one knows up to 1)");
  EXPECT_EQ(Version(db), 2);
  sqlite3_close(db);
}

TEST(ArchiveSchema, AFailingStepLeavesTheOldSchema) {
  testsupport::TempDir dir("vandesk-schema-");
  ASSERT_TRUE(dir.ok());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.Join("s.db").c_str(), &db), SQLITE_OK);
  ArchiveMessage message{};
  ASSERT_EQ(MigrateSqliteSchema(db, STEPS, 1, 0, message), ARCHIVE_OK) << message.text;
  constexpr const char* BROKEN[] = {"CREATE TABLE half (c INTEGER)", "NOT SQL", nullptr};
  const SchemaStep steps[] = {{1, STEP_ONE}, {2, BROKEN}};
  EXPECT_EQ(MigrateSqliteSchema(db, steps, 2, 0, message), ARCHIVE_IO);
  EXPECT_EQ(Version(db), 1);
  EXPECT_FALSE(HasTable(db, "half"));
  sqlite3_close(db);
}

TEST(ArchiveSchema, OpeningSaysWhatIsThere) {
  TestArchive t;
  Archive archive;
  ArchiveMessage message{};
  EXPECT_EQ(OpenArchive(t.folder().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_NOT_FOUND);
  EXPECT_NE(std::strstr(message.text, "cannot open the archive"), nullptr) << message.text;
  ASSERT_EQ(mkdir(t.folder().c_str(), 0777), 0);
  EXPECT_EQ(OpenArchive(t.folder().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_NOT_FOUND);
  EXPECT_NE(std::strstr(message.text, "no archive in"), nullptr) << message.text;

  std::FILE* file = std::fopen(t.Path(SQLITE_ARCHIVE_FILE).c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("Mission State\nnot a database, whatever its name says\n", file);
  std::fclose(file);
  EXPECT_EQ(OpenArchive(t.folder().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_DAMAGED);
  EXPECT_NE(std::strstr(message.text, "not an archive"), nullptr) << message.text;
}

}  // namespace
