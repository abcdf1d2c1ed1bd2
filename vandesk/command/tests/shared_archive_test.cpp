// Two desks on one archive, each with a bench of its own: every download of either is recorded
// once, the chain stays whole, and no name is taken twice.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/command/tests/desk_process.h"

namespace {

constexpr int DOWNLOADS_EACH = 5;

class SharedArchive : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    std::string why;
    ASSERT_TRUE(LoadSampleBench(other, why)) << why;
    ASSERT_EQ(other.Sim({"serial", "7F0000000C3D4E21"}).exitCode, 0);
  }
  TestBench other;
};

// Counts the lines in `text`.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(SharedArchive, TwoDesksOnTwoBenchesRecordEveryDownloadOnce) {
  const TestBench* benches[2] = {&bench, &other};
  DeskProcess first({VANDESK, "watch", ArchivePath()}, {"STRAND_BENCH=" + bench.bench()});
  DeskProcess second({VANDESK, "watch", ArchivePath()}, {"STRAND_BENCH=" + other.bench()});
  DeskProcess* desks[2] = {&first, &second};
  for (int round = 1; round <= DOWNLOADS_EACH; ++round) {
    for (int i = 0; i < 2; ++i) {
      DeskProcess& desk = *desks[i];
      // The round's line, then the logger out and in again: a new download of it.
      ASSERT_TRUE(desk.WaitForLines(round, 60)) << desk.Out() << desk.Err();
      ASSERT_EQ(benches[i]->Sim({"detach"}).exitCode, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(benches[i]->Sim({"attach"}).exitCode, 0);
    }
  }
  for (DeskProcess* desk : desks) {
    desk->Signal(SIGTERM);
    EXPECT_EQ(desk->Finish(), 143) << desk->Err();
  }
  const ProgramRun list = Desk({"list", ArchivePath(), "--csv"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // Each desk may have taken one more download before its SIGTERM: all of them are there.
  const int recorded = Lines(list.out) - 1;
  EXPECT_EQ(recorded, Lines(first.Out()) + Lines(second.Out()));
  EXPECT_GE(recorded, 2 * DOWNLOADS_EACH);
  const std::set<std::string> names = ListedNames(list.out);
  EXPECT_EQ(static_cast<int>(names.size()), recorded);
  const ProgramRun verify = Desk({"verify", ArchivePath()});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

}  // namespace
