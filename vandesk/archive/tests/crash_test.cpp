// A desk killed at each stage of archiving a download: the archive opens, nothing is recorded
// without its files, and verify names and removes what the killed desk left.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "vandesk/archive/archive_seams.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/leftover_files.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

using Names = std::vector<std::string>;

int16_t killAt = -1;
void KillAtStage(int16_t stage) {
  if (stage == killAt) kill(getpid(), SIGKILL);
}

// Runs one download in a child killed at `stage`; the parent's archive is closed meanwhile, as
// no database connection may cross a fork.
void DownloadKilledAt(TestArchive& t, int16_t stage) {
  CloseArchive(t.archive);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Archive own;
    ArchiveMessage message{};
    if (OpenArchive(t.Folder().c_str(), ArchiveOptions{}, own, message) != ARCHIVE_OK) _exit(2);
    killAt = stage;
    SetWriteStageHook(KillAtStage);
    MissionRecord record = SampleRecord();
    SampleFiles sample;
    ArchiveDownload(own, "x/a", sample.files, 3, record, message);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
}

void CollectNote(const VerifyNote& note, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(note.text);
}

TEST(ArchiveCrash, EveryStageLeavesAWholeArchive) {
  struct Case {
    int16_t stage;
    int64_t records;
    int64_t leftovers;  // each temporary file, and each named file no record holds
    Names files;        // after verify
  };
  const Case cases[] = {
      {STAGE_TEMPS_WRITTEN, 0, 3, {}},
      {STAGE_FILES_NAMED, 0, 6, {}},
      {STAGE_RECORDED, 1, 3, {"x/a.json", "x/a.pdf", "x/a.txt"}},
  };
  for (const Case& c : cases) {
    TestArchive t;
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
    DownloadKilledAt(t, c.stage);
    EXPECT_EQ(CountRecords(t), c.records) << c.stage;

    std::vector<std::string> notes;
    VerifySummary summary{};
    ASSERT_EQ(VerifyArchive(t.archive, VerifyOptions{}, CollectNote, &notes, summary, t.message),
              ARCHIVE_OK);
    EXPECT_EQ(summary.problems, 0) << c.stage << ": " << (notes.empty() ? "" : notes[0]);
    EXPECT_EQ(summary.leftovers, c.leftovers) << c.stage;
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(c.leftovers));
    for (const std::string& note : notes) {
      EXPECT_EQ(note.rfind("removed x/", 0), 0u) << note;
      EXPECT_NE(note.find("left by an interrupted download"), std::string::npos) << note;
    }
    EXPECT_EQ(ArchiveFileNames(t.Folder()), c.files) << c.stage;
    // And the name is free again for the next download when nothing was recorded.
    MissionRecord record = SampleRecord();
    SampleFiles sample;
    ASSERT_EQ(ArchiveDownload(t.archive, "x/a", sample.files, 3, record, t.message), ARCHIVE_OK);
    EXPECT_STREQ(record.name, c.records == 0 ? "x/a" : "x/a-2");
  }
}

TEST(ArchiveCrash, WithoutRemovingVerifyCountsLeftoversAsProblems) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  DownloadKilledAt(t, STAGE_TEMPS_WRITTEN);
  VerifyOptions options;
  options.removeLeftovers = 0;
  VerifySummary summary{};
  ASSERT_EQ(VerifyArchive(t.archive, options, nullptr, nullptr, summary, t.message), ARCHIVE_OK);
  EXPECT_EQ(summary.problems, 3);
  EXPECT_EQ(ArchiveFileNames(t.Folder()).size(), 3u);
}

TEST(ArchiveCrash, AWriterAtWorkIsLeftAlone) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  ASSERT_EQ(mkdir(t.Path("x").c_str(), 0777), 0);
  // One temporary file of this running process, one of a process on another machine that
  // holds its lock (its process id means nothing here), one whose writer is gone.
  const std::string ours = "x/" + std::string(TEMP_PREFIX) + std::to_string(getpid()) + "-aa.txt";
  const std::string locked = "x/" + std::string(TEMP_PREFIX) + "999999999-bb.txt";
  const std::string gone = "x/" + std::string(TEMP_PREFIX) + "999999998-cc.txt";
  for (const std::string& name : {ours, locked, gone}) {
    std::FILE* file = std::fopen(t.Path(name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  const int held = open(t.Path(locked).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  int64_t found = 0;
  EXPECT_EQ(FindLeftovers(t.archive.state->folderFd, *t.archive.state->backend,
                          t.archive.state->store, 1, nullptr, nullptr, found, t.message),
            ARCHIVE_OK);
  close(held);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ArchiveFileNames(t.Folder()), (Names{ours, locked}));
  EXPECT_EQ(TempFileWriter("x.txt"), 0);
  EXPECT_EQ(TempFileWriter(".vandesk-tmp-12-ab.pdf"), 12);
  EXPECT_EQ(TempFileWriter(".vandesk-tmp-x-ab.pdf"), 0);
}

}  // namespace
