// Desks on one server archive while they run: the server stopped and started again under a
// desk (the logger in hand waits, not re-armed, and is recorded once when the server is back),
// and four desks at four benches sharing the archive (every download recorded once, the chain
// whole). Skipped where PostgreSQL is missing.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/support/throwaway_postgres.h"
#include "vandesk/command/tests/desk_process.h"
#include "vandesk/command/tests/server_desk_fixture.h"

namespace {

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class ServerDesks : public ServerDeskFixture {
 protected:
  // The names of the records the server archive holds, each once; `rows` gets their number.
  std::set<std::string> RecordNames(int& rows) const {
    const ProgramRun list = Desk({"list", server.uri, "--csv"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    rows = Lines(list.out) - 1;
    return ListedNames(list.out);
  }

  // The mission's registers, which a re-arm writes (past the clock, which runs).
  std::string Registers() const { return Memory("0x210", "0x20"); }
};

TEST_F(ServerDesks, AServerRestartedUnderADeskLosesNothingAndRearmsNothingEarly) {
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  const ProgramRun added = bench.Sim({"logger", "add", "--demo", "clean"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  const std::string other = added.out.substr(0, added.out.find('\n'));
  Sim({"insert", other});
  const std::string untouched = Registers();
  Sim({"insert", SAMPLE_SERIAL});
  const std::string firstBefore = Registers();

  DeskProcess desk({VANDESK, "watch", server.uri, "--rearm", profile},
                   {"STRAND_BENCH=" + bench.bench()});
  ASSERT_TRUE(desk.WaitForLines(1, 60)) << desk.Err();
  // The line comes before the re-arm: the first logger stays in the reader until that is done,
  // or the desk rightly waits for it to come back instead of meeting the halted server.
  const auto rearmed = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Registers() == firstBefore && std::chrono::steady_clock::now() < rearmed)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(Registers(), firstBefore) << desk.Err();
  std::string error;
  ASSERT_TRUE(testsupport::HaltServer(server, error)) << error;
  // The next logger is downloaded while the server is away: the desk says so on one line and
  // waits, the logger in hand and not re-armed.
  Sim({"insert", other});
  const std::string notice = "vandesk: archive " + server.uri + " unreachable, trying again in ";
  ASSERT_TRUE(desk.WaitFor(notice + "1 s\n", 60, true)) << desk.Err();
  ASSERT_TRUE(desk.WaitFor(notice + "2 s\n", 60, true)) << desk.Err();
  EXPECT_EQ(Lines(desk.Out()), 1) << desk.Out();
  EXPECT_EQ(Registers(), untouched);
  ASSERT_TRUE(testsupport::ResumeServer(server, error)) << error;
  ASSERT_TRUE(desk.WaitForLines(2, 120)) << desk.Err();
  EXPECT_NE(desk.Out().find("\n" + other + "  "), std::string::npos) << desk.Out();
  // Re-armed only now that its record has committed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Registers() == untouched && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(Registers(), untouched);
  desk.Signal(SIGTERM);
  EXPECT_EQ(desk.Finish(), 143) << desk.Err();

  int rows = 0;
  EXPECT_EQ(RecordNames(rows).size(), 2u);
  EXPECT_EQ(rows, 2);
  const ProgramRun verify = Desk({"verify", server.uri});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

// Four desks, each taking DOWNLOADS_EACH downloads of its bench's logger.
constexpr int DESKS = 4;
constexpr int DOWNLOADS_EACH = 75;

TEST_F(ServerDesks, FourDesksOnFourBenchesRecordEveryDownloadOnceInOneChain) {
  const char* serials[DESKS] = {SAMPLE_SERIAL, "7F0000000C3D4E21", "6A0000000D4E5F21",
                                "3B0000000E5F6A21"};
  std::unique_ptr<TestBench> others[DESKS];
  const TestBench* benches[DESKS] = {&bench};
  for (int i = 1; i < DESKS; ++i) {
    others[i] = std::make_unique<TestBench>();
    std::string why;
    ASSERT_TRUE(LoadSampleBench(*others[i], why)) << why;
    ASSERT_EQ(others[i]->Sim({"serial", serials[i]}).exitCode, 0);
    benches[i] = others[i].get();
  }
  // A second logger in each tray: the two take turns in the reader, so each turn is a logger
  // the desk has not in hand, however fast the swap.
  std::string trayed[DESKS];
  for (int i = 0; i < DESKS; ++i) {
    const ProgramRun added = benches[i]->Sim({"logger", "add", "--demo", "clean"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    trayed[i] = added.out.substr(0, added.out.find('\n'));
  }
  std::unique_ptr<DeskProcess> desks[DESKS];
  for (int i = 0; i < DESKS; ++i) {
    desks[i] = std::make_unique<DeskProcess>(
        std::vector<std::string>{VANDESK, "watch", server.uri},
        std::vector<std::string>{"STRAND_BENCH=" + benches[i]->bench()});
  }
  for (int round = 1; round <= DOWNLOADS_EACH; ++round) {
    for (int i = 0; i < DESKS; ++i) {
      // The round's line, then the other logger of the tray in its place.
      ASSERT_TRUE(desks[i]->WaitForLines(round, 60))
          << "desk " << i << " round " << round << ": " << desks[i]->Err();
      const std::string& next = round % 2 == 1 ? trayed[i] : serials[i];
      ASSERT_EQ(benches[i]->Sim({"insert", next}).exitCode, 0);
    }
  }
  int printed = 0;
  for (std::unique_ptr<DeskProcess>& desk : desks) {
    desk->Signal(SIGTERM);
    EXPECT_EQ(desk->Finish(), 143) << desk->Err();
    printed += Lines(desk->Out());
  }
  // Each desk may have taken one more download before its SIGTERM: every one is there, once.
  int rows = 0;
  const std::set<std::string> names = RecordNames(rows);
  EXPECT_GE(rows, DESKS * DOWNLOADS_EACH);
  EXPECT_EQ(rows, printed);
  EXPECT_EQ(static_cast<int>(names.size()), rows);
  const ProgramRun verify = Desk({"verify", server.uri});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find(std::to_string(rows) + " records, " + std::to_string(3 * rows) +
                            " files checked"),
            std::string::npos)
      << verify.out;
}

}  // namespace
