// Keeping a download when the archive cannot take it: its disk full, its database locked by
// another program past the timeout. One line says which, and nothing of it is recorded or left.
#include "vandesk/command/download_keeping.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <string>

#include "vandesk/archive/durable_files.h"
#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/naming/file_name_pattern.h"

namespace {

// Calls the keeping functions inside the test's own process, which lets a test replace the write
// function or shorten the database timeout.
class Keeping : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    ASSERT_FALSE(VanfetchReport({}).empty());
    download.report = ReadFile(bench.dir() + "/fetched.txt");
    std::snprintf(download.serial, sizeof download.serial, "%s", SAMPLE_SERIAL);
    // A fixed moment: each Keep in a test offers the same serial and time, which the test of
    // numbered names depends on.
    download.pcTime = 1798772224;
    location = ArchiveLocation{ARCHIVE_DIRECTORY, ArchivePath()};
  }

  // Keeps the download once; the line or the reason.
  bool Keep(std::string& text, int32_t busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS) {
    DownloadKeeping keeping;
    std::string why;
    EXPECT_TRUE(OpenKeeping(location, DEFAULT_NAME_PATTERN, keeping, why, busyTimeoutMs)) << why;
    const bool kept = KeepDownload(&keeping, download, why);
    // The line is made from the open keeping, so it has to be taken before CloseKeeping.
    const std::string line = kept ? KeptDownloadLine(&keeping, nullptr) : "";
    CloseKeeping(keeping);
    text = kept ? line : why;
    return kept;
  }

  std::size_t Records() const {
    const ProgramRun list = Desk({"list", ArchivePath(), "--csv"});
    // The CSV has a header line, which is taken off: two newlines mean one record.
    return static_cast<std::size_t>(std::count(list.out.begin(), list.out.end(), '\n')) - 1;
  }

  LoggerDownload download;
  ArchiveLocation location{};
};

// Stands in for write() and fails as it does on a full disk, with -1 and errno set to ENOSPC.
ssize_t DiskFull(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(Keeping, ADiskFullRecordsNothingAndSaysSo) {
  std::string text;
  ASSERT_TRUE(Keep(text)) << text;
  SetWriteFunction(DiskFull);
  EXPECT_FALSE(Keep(text));
  // Put back at once, so the failure applies to that single Keep.
  SetWriteFunction(nullptr);
  EXPECT_NE(text.find("space"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  EXPECT_EQ(Records(), 1u);
  EXPECT_EQ(ArchiveFiles(".txt").size(), 1u);
  EXPECT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
}

TEST_F(Keeping, ADatabaseLockedPastTheTimeoutRecordsNothingAndSaysSo) {
  std::string text;
  ASSERT_TRUE(Keep(text)) << text;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((ArchivePath() + "/archive.db").c_str(), &other), SQLITE_OK);
  // Holds the database's write lock from a second connection until the ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // 200 ms keeps the wait short. Keep also expects OpenKeeping to succeed, so it is KeepDownload
  // that has to run into the lock.
  EXPECT_FALSE(Keep(text, 200));
  EXPECT_NE(text.find("locked"), std::string::npos) << text;
  // The lock is released first, because the checks below read the same database through the
  // program.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Records(), 1u);
  EXPECT_EQ(ArchiveFiles(".txt").size(), 1u);
  EXPECT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
}

TEST_F(Keeping, ASecondDownloadOfOneMomentGetsANumberedName) {
  std::string first;
  std::string second;
  ASSERT_TRUE(Keep(first)) << first;
  ASSERT_TRUE(Keep(second)) << second;
  EXPECT_NE(first, second);
  EXPECT_NE(second.find("-2.txt"), std::string::npos) << second;
  EXPECT_EQ(ArchiveFiles(".txt").size(), 2u);
}

}  // namespace
