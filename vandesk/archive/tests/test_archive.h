// What the archive's tests share: an archive of either backend, made fresh for each test (a
// folder in a temporary directory, or a new database on the test program's throwaway
// PostgreSQL server), a download to archive, and what a tamperer or another desk does to the
// store behind the archive's back: SQL run on its database, its files changed, its lock held.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/throwaway_postgres.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/store/sqlite_store.h"
#include "vandesk/archive/tests/archive_fixture.h"
#include "vandesk/postgres/postgres_connection.h"

enum Backend : int16_t { BACKEND_SQLITE, BACKEND_POSTGRES };

// The store tests run on each backend in turn: INSTANTIATE_TEST_SUITE_P(.., EVERY_BACKEND, ..).
#define EVERY_BACKEND ::testing::Values(BACKEND_SQLITE, BACKEND_POSTGRES), BackendName

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend backend, std::ostream* out);

// Skips the test where its backend cannot be had (PostgreSQL not installed), fails it where
// it should be there and is not.
#define REQUIRE_BACKEND(t)                                     \
  do {                                                         \
    if (!(t).Skipped().empty()) GTEST_SKIP() << (t).Skipped(); \
    ASSERT_EQ((t).Problem(), "") << "no archive for the test"; \
  } while (0)

class TestArchive {
 public:
  explicit TestArchive(Backend backend = BACKEND_SQLITE);
  ~TestArchive();
  TestArchive(const TestArchive&) = delete;
  TestArchive& operator=(const TestArchive&) = delete;

  const std::string& Skipped() const { return skipped_; }
  const std::string& Problem() const { return problem_; }

  // Opens (making it the first time) with the given busy timeout.
  ArchiveResult Open(int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);

  // The server database of a PostgreSQL archive.
  const testsupport::ServerDatabase& Database() const { return server_; }
  // What OpenArchive takes: the folder, or the server database's URI.
  const std::string& Location() const { return location_; }
  // The folder of a SQLite archive, and a name in it.
  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Runs SQL on the archive's database through a connection of its own.
  void Sql(const std::string& sql);
  // The first value a query gives, as text ("" when it gives none).
  std::string Value(const std::string& sql);

  // The archive's files, wherever the backend keeps them: their names, sorted.
  std::vector<std::string> FileNames();
  std::string FileBytes(const std::string& name);
  void ChangeFile(const std::string& name, const std::string& bytes);
  void RemoveFile(const std::string& name);

  // Takes and lets go the lock an append waits for, as another desk in the middle of one would.
  void HoldWriteLock();
  void ReleaseWriteLock();

  const Backend backend;
  Archive archive;
  ArchiveMessage message{};

 private:
  // The server database's own connection (made on first use).
  PostgresConnection& Server();

  testsupport::TempDir dir_;
  std::string folder_;
  testsupport::ServerDatabase server_;
  PostgresConnection connection_;
  std::string location_;
  std::string skipped_;
  std::string problem_;
  struct sqlite3* holder_ = nullptr;
};

// A download's three files, their bytes kept here.
struct SampleFiles {
  std::string report =
      "\nMission State\n-------------\nSerial Number of VX7140: 5E0000000A1B2C21\n";
  std::string pdf = "%PDF-1.5 made up\n";
  std::string json = "{\"serial\": \"5E0000000A1B2C21\"}\n";
  DownloadFile files[3] = {{FILE_REPORT, report.data(), report.size()},
                           {FILE_PDF, pdf.data(), pdf.size()},
                           {FILE_JSON, json.data(), json.size()}};
};

inline MissionRecord SampleRecord() {
  MissionRecord record = FixtureRecord(1);
  std::strcpy(record.serial, "5E0000000A1B2C21");
  return record;
}

// How many records the archive holds, counted by exporting them.
inline int64_t CountRecords(TestArchive& t) {
  int64_t count = 0;
  ExportRecords(
      t.archive,
      [](const MissionRecord&, void* c) -> int16_t { return ++*static_cast<int64_t*>(c), 0; },
      &count, t.message);
  return count;
}

inline constexpr const char* SAMPLE_NAME = "5E0000000A1B2C21/5E0000000A1B2C21_20010314T093000_na";
