// What the archive's tests share: an archive in a fresh temporary folder, a download to archive,
// and SQL run on the database directly, as another program or a tamperer would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/sqlite_store.h"
#include "vandesk/archive/tests/archive_fixture.h"

class TestArchive {
 public:
  TestArchive() : dir_("vandesk-archive-"), folder_(dir_.Join("archive")) {}
  ~TestArchive() { CloseArchive(archive); }
  TestArchive(const TestArchive&) = delete;
  TestArchive& operator=(const TestArchive&) = delete;

  // Opens (making it the first time) with the given busy timeout.
  int16_t Open(int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS) {
    CloseArchive(archive);
    ArchiveOptions options;
    options.create = 1;
    options.busyTimeoutMs = busyTimeoutMs;
    return OpenArchive(folder_.c_str(), options, archive, message);
  }

  const std::string& folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Runs SQL on the archive's database through a connection of its own.
  void Sql(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/" + SQLITE_ARCHIVE_FILE).c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  Archive archive;
  ArchiveMessage message{};

 private:
  testsupport::TempDir dir_;
  std::string folder_;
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

inline constexpr const char* SAMPLE_NAME = "5E0000000A1B2C21/5E0000000A1B2C21_20010314T093000_na";
