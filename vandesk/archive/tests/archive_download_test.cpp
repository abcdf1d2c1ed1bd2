// Archiving downloads: the files and the record together, a name never taken twice, and every
// fault (bad input, a full disk, a locked database, a folder in the way) leaving nothing behind.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

using Names = std::vector<std::string>;

ArchiveResult Archive1(TestArchive& t, const char* name, MissionRecord& record, int32_t count = 3) {
  SampleFiles sample;
  return ArchiveDownload(t.archive, name, sample.files, count, record, t.message);
}

int64_t VerifyProblems(TestArchive& t) {
  VerifySummary summary{};
  EXPECT_EQ(VerifyArchive(t.archive, VerifyOptions{}, nullptr, nullptr, summary, t.message),
            ARCHIVE_OK);
  return summary.problems;
}

// The cases that hold for either backend: the files, wherever they are kept, and the record.
class StoreDownload : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(t);
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  }

  TestArchive t{GetParam()};
};

TEST_P(StoreDownload, KeepsTheFilesAndTheirRecord) {
  MissionRecord record = SampleRecord();
  ASSERT_EQ(Archive1(t, SAMPLE_NAME, record), ARCHIVE_OK) << t.message.text;

  const std::string base = SAMPLE_NAME;
  EXPECT_EQ(t.FileNames(), (Names{base + ".json", base + ".pdf", base + ".txt"}));
  SampleFiles sample;
  EXPECT_EQ(t.FileBytes(base + ".txt"), sample.report);
  EXPECT_EQ(t.FileBytes(base + ".pdf"), sample.pdf);
  char digest[DIGEST_TEXT_SIZE];
  ASSERT_TRUE(Sha256Text(sample.json, digest));

  MissionRecord shown{};
  ASSERT_EQ(ShowRecord(t.archive, 1, shown, t.message), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(CanonicalRecordText(shown), CanonicalRecordText(record));
  EXPECT_STREQ(shown.recordDigest, record.recordDigest);
  EXPECT_STREQ(shown.name, SAMPLE_NAME);
  EXPECT_EQ(std::string(shown.json.name), base + ".json");
  EXPECT_STREQ(shown.json.sha256, digest);
  EXPECT_STREQ(shown.previousDigest, "");
  EXPECT_EQ(VerifyProblems(t), 0);
}

TEST_P(StoreDownload, ASecondDownloadOfANameGetsTheNextNumber) {
  MissionRecord first = SampleRecord(), second = SampleRecord();
  ASSERT_EQ(Archive1(t, "x/a", first), ARCHIVE_OK) << t.message.text;
  ASSERT_EQ(Archive1(t, "x/a", second), ARCHIVE_OK) << t.message.text;
  EXPECT_STREQ(second.name, "x/a-2");
  EXPECT_STREQ(second.pdf.name, "x/a-2.pdf");
  EXPECT_EQ(t.FileBytes("x/a-2.txt"), SampleFiles().report);
  EXPECT_EQ(t.FileNames().size(), 6u);
  EXPECT_EQ(CountRecords(t), 2);
}

// The desk names a download's report inside its PDF and JSON before archiving it, from the
// first name that looks free: a name a record holds must look taken on every backend.
TEST_P(StoreDownload, ANameARecordHoldsLooksTaken) {
  EXPECT_TRUE(ArchiveNameLooksFree(t.archive, "x/a"));
  MissionRecord first = SampleRecord();
  ASSERT_EQ(Archive1(t, "x/a", first), ARCHIVE_OK) << t.message.text;
  EXPECT_FALSE(ArchiveNameLooksFree(t.archive, "x/a"));
  EXPECT_TRUE(ArchiveNameLooksFree(t.archive, "x/a-2"));
}

TEST_P(StoreDownload, RefusesAReportItHoldsAndNamesTheSameMission) {
  MissionRecord first = SampleRecord();
  ASSERT_EQ(Archive1(t, "x/a", first), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(first.sameMissionAs, 0);
  MissionRecord again = SampleRecord();
  again.imported = 1;
  EXPECT_EQ(Archive1(t, "x/b", again), ARCHIVE_DUPLICATE);
  EXPECT_NE(std::strstr(t.message.text, "record 1 "), nullptr) << t.message.text;
  EXPECT_EQ(CountRecords(t), 1);
  EXPECT_EQ(t.FileNames().size(), 3u);

  // The same mission in another report; then one more sample: another mission.
  // The files point into the report's bytes, so it is given again once changed.
  SampleFiles other;
  other.report += "Current PC Time: later\n";
  other.files[FILE_REPORT] = {FILE_REPORT, other.report.data(), other.report.size()};
  MissionRecord same = SampleRecord();
  ASSERT_EQ(ArchiveDownload(t.archive, "x/a", other.files, 3, same, t.message), ARCHIVE_OK)
      << t.message.text;
  EXPECT_EQ(same.sameMissionAs, 1);
  other.report += "and again\n";
  other.files[FILE_REPORT] = {FILE_REPORT, other.report.data(), other.report.size()};
  MissionRecord longer = SampleRecord();
  ++longer.samples;
  ASSERT_EQ(ArchiveDownload(t.archive, "x/a", other.files, 3, longer, t.message), ARCHIVE_OK);
  EXPECT_EQ(longer.sameMissionAs, 0);
  for (const auto& [id, expected] : {std::pair<int64_t, int64_t>{1, 0}, {2, 1}, {3, 0}}) {
    MissionRecord shown{};
    ASSERT_EQ(ShowRecord(t.archive, id, shown, t.message), ARCHIVE_OK) << t.message.text;
    EXPECT_EQ(shown.sameMissionAs, expected) << id;
  }
}

TEST_P(StoreDownload, ADownloadArchivedAgainUnderItsKeyIsRecordedOnce) {
  char key[DOWNLOAD_KEY_SIZE], other[DOWNLOAD_KEY_SIZE];
  ASSERT_TRUE(NewDownloadKey(key));
  ASSERT_TRUE(NewDownloadKey(other));
  EXPECT_EQ(std::strlen(key), 32u);
  EXPECT_STRNE(key, other);
  SampleFiles sample;
  MissionRecord record = SampleRecord();
  ASSERT_EQ(ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, record, t.message),
            ARCHIVE_OK)
      << t.message.text;
  // The answer lost, the desk tries again: the record is found and given back, nothing added.
  MissionRecord again = SampleRecord();
  ASSERT_EQ(ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, again, t.message),
            ARCHIVE_OK)
      << t.message.text;
  EXPECT_EQ(again.id, record.id);
  EXPECT_STREQ(again.name, "x/a");
  EXPECT_STREQ(again.recordDigest, record.recordDigest);
  EXPECT_EQ(CountRecords(t), 1);
  EXPECT_EQ(t.FileNames().size(), 3u);
  // Another download of the same logger is another key.
  MissionRecord next = SampleRecord();
  ASSERT_EQ(ArchiveDownloadOnce(t.archive, other, "x/a", sample.files, 3, next, t.message),
            ARCHIVE_OK)
      << t.message.text;
  EXPECT_STREQ(next.name, "x/a-2");
  EXPECT_EQ(CountRecords(t), 2);
  for (const char* bad : {"", "has space", "line\nbreak"}) {
    MissionRecord refused = SampleRecord();
    EXPECT_EQ(ArchiveDownloadOnce(t.archive, bad, "x/b", sample.files, 3, refused, t.message),
              ARCHIVE_BAD_RECORD)
        << bad;
  }
  EXPECT_EQ(VerifyProblems(t), 0);
}

// A folder archive's names are claimed by its files too.
TEST(ArchiveDownload, NeverReplacesAnEarlierFile) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  MissionRecord first = SampleRecord(), second = SampleRecord(), third = SampleRecord();
  ASSERT_EQ(Archive1(t, "x/a", first), ARCHIVE_OK) << t.message.text;
  ASSERT_EQ(Archive1(t, "x/a", second), ARCHIVE_OK) << t.message.text;

  // A file of the next name that no record holds, and a record whose files were deleted: both
  // keep their names from a later download.
  std::FILE* stray = std::fopen(t.Path("x/a-3.pdf").c_str(), "w");
  ASSERT_NE(stray, nullptr);
  std::fclose(stray);
  ASSERT_EQ(unlink(t.Path("x/a-2.txt").c_str()), 0);
  ASSERT_EQ(unlink(t.Path("x/a-2.pdf").c_str()), 0);
  ASSERT_EQ(unlink(t.Path("x/a-2.json").c_str()), 0);
  ASSERT_EQ(Archive1(t, "x/a", third), ARCHIVE_OK) << t.message.text;
  EXPECT_STREQ(third.name, "x/a-4");
  EXPECT_EQ(testsupport::ReadFile(t.Path("x/a-3.pdf")), "");
  EXPECT_EQ(testsupport::ReadFile(t.Path("x/a.txt")), SampleFiles().report);
  EXPECT_EQ(CountRecords(t), 3);
}

TEST_P(StoreDownload, RefusesWhatItCannotHold) {
  struct Case {
    const char* what;
    const char* name;
    void (*spoil)(MissionRecord&);
  };
  const Case cases[] = {
      {"outside the archive", "../escape", [](MissionRecord&) {}},
      {"absolute", "/tmp/escape", [](MissionRecord&) {}},
      {"a hidden part", "x/.hidden", [](MissionRecord&) {}},
      {"a serial that is not one", "x/a", [](MissionRecord& r) { std::strcpy(r.serial, "5e00"); }},
      {"a lower-case serial", "x/a",
       [](MissionRecord& r) { std::strcpy(r.serial, "5e0000000a1b2c21"); }},
      {"no unit", "x/a", [](MissionRecord& r) { std::strcpy(r.unit, "K"); }},
      {"a line break in a time", "x/a",
       [](MissionRecord& r) { std::strcpy(r.loggerClock, "a\nb"); }},
  };
  for (const Case& c : cases) {
    MissionRecord record = SampleRecord();
    c.spoil(record);
    EXPECT_EQ(Archive1(t, c.name, record), ARCHIVE_BAD_RECORD) << c.what;
    EXPECT_EQ(std::strchr(t.message.text, '\n'), nullptr) << t.message.text;
  }
  MissionRecord record = SampleRecord();
  SampleFiles sample;
  const DownloadFile twice[2] = {sample.files[0], sample.files[0]};
  EXPECT_EQ(ArchiveDownload(t.archive, "x/a", twice, 2, record, t.message), ARCHIVE_BAD_RECORD);
  EXPECT_EQ(t.FileNames(), Names{});
  EXPECT_EQ(CountRecords(t), 0);
}

// The disk fills up while the second file is written.
int writesLeft = 0;
ssize_t FillingDisk(int fd, const void* bytes, std::size_t size) {
  if (writesLeft-- <= 0) {
    errno = ENOSPC;
    return -1;
  }
  return write(fd, bytes, size);
}

TEST(ArchiveDownload, AFullDiskLeavesNothing) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  writesLeft = 1;
  SetWriteFunction(FillingDisk);
  MissionRecord record = SampleRecord();
  const ArchiveResult result = Archive1(t, SAMPLE_NAME, record);
  SetWriteFunction(nullptr);
  EXPECT_EQ(result, ARCHIVE_NO_SPACE);
  EXPECT_NE(std::strstr(t.message.text, "No space left on device"), nullptr) << t.message.text;
  EXPECT_NE(std::strstr(t.message.text, "nothing was recorded"), nullptr) << t.message.text;
  EXPECT_EQ(ArchiveFileNames(t.Folder()), Names{});
  EXPECT_EQ(CountRecords(t), 0);
}

TEST(ArchiveDownload, AFolderInTheWayLeavesNothing) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  std::FILE* file = std::fopen(t.Path("x").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  MissionRecord record = SampleRecord();
  EXPECT_EQ(Archive1(t, "x/a", record), ARCHIVE_IO);
  EXPECT_NE(std::strstr(t.message.text, "cannot make the folder x"), nullptr) << t.message.text;
  EXPECT_EQ(ArchiveFileNames(t.Folder()), Names{"x"});
  EXPECT_EQ(CountRecords(t), 0);
}

TEST_P(StoreDownload, ADatabaseLockedPastTheTimeoutLeavesNothing) {
  ASSERT_EQ(t.Open(50), ARCHIVE_OK) << t.message.text;
  t.HoldWriteLock();
  MissionRecord record = SampleRecord();
  EXPECT_EQ(Archive1(t, SAMPLE_NAME, record), ARCHIVE_LOCKED);
  EXPECT_NE(std::strstr(t.message.text, "locked by another"), nullptr) << t.message.text;
  EXPECT_EQ(t.FileNames(), Names{});
  t.ReleaseWriteLock();
  // Once the other program lets go, the same download goes in whole.
  ASSERT_EQ(Archive1(t, SAMPLE_NAME, record), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(CountRecords(t), 1);
  EXPECT_EQ(VerifyProblems(t), 0);
}

constexpr int DESKS = 4, DOWNLOADS = 10;

// Runs DESKS desks at once, each a process that archives DOWNLOADS downloads, download `i` of
// desk `desk` under `name(desk, i)`; every desk must succeed.
void RunDesks(TestArchive& t, std::string (*name)(int desk, int i)) {
  // No database connection may cross a fork: each desk opens its own.
  CloseArchive(t.archive);
  std::vector<pid_t> desks;
  for (int desk = 0; desk < DESKS; ++desk) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Archive own;
      ArchiveMessage message{};
      ArchiveOptions options;
      if (OpenArchive(t.Location().c_str(), options, own, message) != ARCHIVE_OK) _exit(2);
      for (int i = 0; i < DOWNLOADS; ++i) {
        MissionRecord record = SampleRecord();
        SampleFiles sample;
        if (ArchiveDownload(own, name(desk, i).c_str(), sample.files, 3, record, message) !=
            ARCHIVE_OK) {
          std::fprintf(stderr, "%s\n", message.text);
          _exit(1);
        }
      }
      CloseArchive(own);
      _exit(0);
    }
    desks.push_back(pid);
  }
  for (const pid_t pid : desks) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(CountRecords(t), DESKS * DOWNLOADS);
  EXPECT_EQ(t.FileNames().size(), static_cast<std::size_t>(3 * DESKS * DOWNLOADS));
  EXPECT_EQ(VerifyProblems(t), 0);
}

TEST_P(StoreDownload, DesksArchivingOneNameAtOnceNumberItInTurn) {
  RunDesks(t, [](int, int) { return std::string("same/name"); });
}

// Desks that only share the chain: each download keeps the name its desk gave it, so no
// desk's append was mistaken for a name taken by another.
TEST_P(StoreDownload, DesksArchivingAtOnceKeepOneChainAndTheirNames) {
  const auto name = [](int desk, int i) {
    return "desk" + std::to_string(desk) + "/" + std::to_string(i);
  };
  RunDesks(t, name);
  std::vector<std::string> names;
  ExportRecords(
      t.archive,
      [](const MissionRecord& r, void* c) -> int16_t {
        return static_cast<std::vector<std::string>*>(c)->push_back(r.name), 0;
      },
      &names, t.message);
  std::vector<std::string> expected;
  for (int desk = 0; desk < DESKS; ++desk) {
    for (int i = 0; i < DOWNLOADS; ++i)
      expected.push_back(name(desk, i));
  }
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreDownload, EVERY_BACKEND);

}  // namespace
