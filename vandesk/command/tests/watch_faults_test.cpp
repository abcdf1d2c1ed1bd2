// The desk's faults as a user meets them: a logger taken out in the middle of its download and
// put back (another one put in meanwhile is not mixed in), a key that abandons the logger in
// hand, an archive that cannot take the files, files of the archive removed or changed, and
// SIGKILL at random moments of a run.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/command/tests/desk_process.h"

namespace {

// The last log page fails its CRC on every read until mended: the download stops there, as it
// does when the logger leaves the reader during the log's read, at a moment the test knows.
constexpr const char* STALLED_PAGE = "191";
constexpr const char* STALL_COUNT = "1000000";

class WatchFaults : public DeskFixture {
 protected:
  std::vector<std::string> Env() const { return {"STRAND_BENCH=" + bench.bench()}; }

  // A logger added to the tray with a demo mission; its serial.
  std::string AddLogger(const std::string& kind) const {
    const ProgramRun run = bench.Sim({"logger", "add", "--demo", kind});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out.substr(0, run.out.find('\n'));
  }
};

TEST_F(WatchFaults, ALoggerTakenOutDuringItsDownloadIsWaitedForAndNoOtherIsMixedIn) {
  const std::string expected = VanfetchReport({});
  const std::string other = AddLogger("excursions");
  Sim({"fault", "crc", STALLED_PAGE, STALL_COUNT});
  DeskProcess desk({VANDESK, "watch", ArchivePath(), "--once"}, Env());
  ASSERT_TRUE(desk.WaitFor(std::string(SAMPLE_SERIAL) + " left the reader", 60, true))
      << desk.Err();
  EXPECT_NE(desk.Err().find("waiting for it to return"), std::string::npos) << desk.Err();
  // Out of the reader, another logger in its place for a while: it is not taken.
  Sim({"remove"});
  Sim({"insert", other});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(desk.WaitForLines(1, 0.1)) << desk.Out();
  // The first one back, its page mended: the download goes on where it stopped.
  Sim({"insert", SAMPLE_SERIAL});
  Sim({"fault", "crc", STALLED_PAGE, "0"});
  EXPECT_EQ(desk.Finish(), 0) << desk.Err();
  ASSERT_TRUE(OneLine(desk.Out())) << desk.Out();
  EXPECT_EQ(desk.Out().rfind(SAMPLE_SERIAL, 0), 0u) << desk.Out();
  const std::vector<std::string> reports = ArchiveFiles(".txt");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(MaskPcTime(ReadFile(ArchivePath() + "/" + reports[0])), expected);
}

TEST_F(WatchFaults, ALoggerLeftInTheReaderIsNotDownloadedTwice) {
  const std::string other = AddLogger("clean");
  DeskProcess desk({VANDESK, "watch", ArchivePath()}, Env());
  ASSERT_TRUE(desk.WaitForLines(1, 60)) << desk.Err();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(desk.WaitForLines(2, 0.1)) << desk.Out();
  Sim({"insert", other});  // the first one out, the next one in
  ASSERT_TRUE(desk.WaitForLines(2, 60)) << desk.Err();
  Sim({"remove"});
  Sim({"insert", SAMPLE_SERIAL});  // back after it left: a download of its own
  ASSERT_TRUE(desk.WaitForLines(3, 60)) << desk.Err();
  desk.Signal(SIGTERM);
  EXPECT_EQ(desk.Finish(), 143) << desk.Err();
  EXPECT_NE(desk.Out().find("\n" + other + "  "), std::string::npos) << desk.Out();
  EXPECT_EQ(ArchiveFiles(".txt").size(), 3u);
}

TEST_F(WatchFaults, TwoDesksOnOneBenchTakeTurns) {
  DeskProcess first({VANDESK, "watch", ArchivePath()}, Env());
  ASSERT_TRUE(first.WaitForLines(1, 60)) << first.Err();
  DeskProcess second({VANDESK, "watch", ArchivePath() + "2", "--once", "--timeout", "60"}, Env());
  // While the first holds the bench, the second finds no logger, and says who holds it.
  ASSERT_TRUE(second.WaitFor(std::to_string(first.Pid()), 60, true)) << second.Err();
  EXPECT_FALSE(second.WaitForLines(1, 0.5)) << second.Out();
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Finish(), 143) << first.Err();
  EXPECT_EQ(second.Finish(), 0) << second.Err();
  EXPECT_TRUE(OneLine(second.Out())) << second.Out();
  EXPECT_EQ(second.Out().rfind(SAMPLE_SERIAL, 0), 0u) << second.Out();
}

TEST_F(WatchFaults, ATimeoutWhileTheLoggerIsAwayGivesUpWithNothingArchived) {
  Sim({"fault", "crc", STALLED_PAGE, STALL_COUNT});
  const ProgramRun run = Desk({"watch", ArchivePath(), "--once", "--timeout", "0.5"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("gave up after 0.5 seconds waiting for " + std::string(SAMPLE_SERIAL)),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(ArchiveFiles(".txt").empty());
}

TEST_F(WatchFaults, ASigtermDuringADownloadArchivesNothingOfIt) {
  Sim({"fault", "crc", STALLED_PAGE, STALL_COUNT});
  DeskProcess desk({VANDESK, "watch", ArchivePath()}, Env());
  ASSERT_TRUE(desk.WaitFor("waiting for it to return", 60, true)) << desk.Err();
  desk.Signal(SIGTERM);
  EXPECT_EQ(desk.Finish(), 143) << desk.Err();
  EXPECT_NE(desk.Err().find(std::string(SAMPLE_SERIAL) + ": download stopped; nothing of it"),
            std::string::npos)
      << desk.Err();
  EXPECT_EQ(desk.Out(), "");
  EXPECT_TRUE(ArchiveFiles(".txt").empty());
}

// A key abandons the logger in hand and is taken: the next download, of the same logger put in
// again, is not stopped by it.
TEST_F(WatchFaults, AKeyAbandonsTheLoggerInHandAndNothingOfItIsArchived) {
  Sim({"fault", "crc", STALLED_PAGE, STALL_COUNT});
  testsupport::Child child;
  child.argv = {VANDESK, "watch", ArchivePath()};
  child.directory = bench.dir();
  child.setEnv = Env();
  child.terminal = testsupport::Terminal::kKeyboardAndScreen;
  const std::string serial = SAMPLE_SERIAL;
  child.cues = {
      {"waiting for " + serial + " to return to the reader", nullptr, "x"},
      {"waiting for " + serial + " to leave the reader",
       [this] {
         Sim({"detach"});
         Sim({"fault", "crc", STALLED_PAGE, "0"});
       },
       ""},
      {"waiting for a logger in the reader", [this] { Sim({"attach"}); }, ""},
      {" excursion", nullptr, ""},
      {"waiting for " + serial + " to leave the reader", nullptr, "q"},
  };
  const testsupport::Outcome run = testsupport::RunChild(child);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.cuesSeen, child.cues.size()) << run.out;
  EXPECT_NE(run.err.find(serial + ": download abandoned; nothing of it is archived"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("downloading " + serial), std::string::npos);
  // The status line is cleared at the end.
  EXPECT_EQ(run.out.substr(run.out.size() - 4), "\r\033[K") << run.out;
  EXPECT_EQ(ArchiveFiles(".txt").size(), 1u);
}

TEST_F(WatchFaults, AnArchiveThatCannotTakeTheFilesLeavesTheLoggerUntouched) {
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  // The logger's folder in the archive is a file now: no download of it can be named.
  for (const std::string& name : ArchiveFiles(".txt"))
    std::filesystem::remove_all(ArchivePath() + "/" + name.substr(0, name.find('/')));
  std::ofstream(ArchivePath() + "/" + SAMPLE_SERIAL) << "in the way\n";
  const std::string memory = Memory("0", "0x1800");
  const ProgramRun run = Desk({"watch", ArchivePath(), "--once", "--rearm", profile});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(OneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("not archived"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("left as it is"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Memory("0", "0x1800"), memory);
  // The one record there is the first download's.
  const ProgramRun list = Desk({"list", ArchivePath(), "--csv"});
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
}

TEST_F(WatchFaults, AWritePastTheFileSizeLimitLeavesTheLoggerUntouched) {
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  const std::string memory = Memory("0", "0x1800");
  testsupport::Child child;
  child.argv = {VANDESK, "watch", ArchivePath(), "--once", "--rearm", profile};
  child.directory = bench.dir();
  child.setEnv = Env();
  // Room for the database as it is and its shared memory, not for the files of a download.
  child.fileSizeLimit = 40000;
  const testsupport::Outcome run = testsupport::RunChild(child);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(OneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("not archived"), std::string::npos) << run.err;
  // The file that could not be written is named.
  EXPECT_NE(run.err.find("cannot write " + std::string(SAMPLE_SERIAL) + "/"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Memory("0", "0x1800"), memory);
  EXPECT_EQ(ArchiveFiles(".txt").size(), 1u);
  const ProgramRun verify = Desk({"verify", ArchivePath()});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST_F(WatchFaults, VerifyNamesAFileRemovedAndAFileChanged) {
  ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  ASSERT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
  const std::vector<std::string> reports = ArchiveFiles(".txt");
  const std::vector<std::string> pdfs = ArchiveFiles(".pdf");
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(pdfs.size(), 1u);
  std::ofstream(ArchivePath() + "/" + reports[0], std::ios::app) << "edited\n";
  std::filesystem::remove(ArchivePath() + "/" + pdfs[0]);
  const ProgramRun run = Desk({"verify", ArchivePath()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(reports[0]), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(pdfs[0]), std::string::npos) << run.out;
  EXPECT_TRUE(OneLine(run.err)) << run.err;
}

TEST_F(WatchFaults, SigkillAtAnyMomentLeavesAnArchiveThatVerifies) {
  // One whole run first: the kills fall anywhere from its start to a little past its end.
  const auto timed = std::chrono::steady_clock::now();
  ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
  const double wholeMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timed).count();
  std::mt19937 random(20270102);
  std::uniform_real_distribution<double> delayMs(0, wholeMs * 1.2);
  const auto budget = std::chrono::seconds(12);
  const auto start = std::chrono::steady_clock::now();
  int runs = 0;
  int killed = 0;
  while (runs < 300 && std::chrono::steady_clock::now() - start < budget) {
    DeskProcess desk({VANDESK, "watch", ArchivePath(), "--once"}, Env());
    ASSERT_TRUE(desk.Started());
    // Every eighth run is left to end by itself, so records keep coming however slow the
    // machine has become since the whole run was timed.
    if (runs % 8 == 7) {
      ASSERT_EQ(desk.Finish(), 0) << "run " << runs << ": " << desk.Err();
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs(random)));
      desk.Signal(SIGKILL);
      if (desk.Finish() == -1) ++killed;
    }
    ++runs;
    const ProgramRun verify = Desk({"verify", ArchivePath()});
    ASSERT_EQ(verify.exitCode, 0) << "run " << runs << ": " << verify.out << verify.err;
  }
  EXPECT_GT(killed, 0) << runs << " runs";
  // No record without its files, and no file without its record once the leftovers are gone.
  const ProgramRun list = Desk({"list", ArchivePath(), "--csv"});
  const long records = std::count(list.out.begin(), list.out.end(), '\n') - 1;
  EXPECT_GT(records, 1) << runs << " runs, " << killed << " killed";
  EXPECT_EQ(static_cast<long>(ArchiveFiles(".txt").size()), records) << list.out;
  EXPECT_EQ(static_cast<long>(ArchiveFiles(".pdf").size()), records);
  EXPECT_EQ(static_cast<long>(ArchiveFiles(".json").size()), records);
  // And none without the verdict recorded in its own transaction.
  for (long id = 1; id <= records; ++id) {
    const ProgramRun show = Desk({"show", ArchivePath(), std::to_string(id)});
    EXPECT_EQ(show.out.find("verdict:         not recorded"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("verdict:         "), std::string::npos) << show.out;
  }
}

}  // namespace
