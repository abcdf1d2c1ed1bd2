// The port's session across programs: two mission starts at once take turns, each printing
// the mission it wrote; a download during a mission start waits for it and reports one
// consistent mission; a holder killed outright leaves the port free.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/e2e/bench_fixture.h"
#include "tests/e2e/matrix_row.h"
#include "tests/support/background_process.h"

namespace e2e {
namespace {

const std::string IN_USE = "Aquire a session --> Strand Net in use by other process\n.";

// A tool started in the background from the working directory, its answers from a file, its
// output and errors into files.
struct BackgroundTool {
  pid_t pid = -1;
  std::string out;
  std::string err;
};

BackgroundTool StartTool(const TempBench& bench, const std::string& name,
                         const std::vector<std::string>& argv, const std::string& answers) {
  BackgroundTool tool{-1, bench.Path(name + ".out"), bench.Path(name + ".err")};
  const std::string in = bench.Path(name + ".in");
  WriteFile(in, answers);
  std::string command = "cd '" + bench.work() + "' && exec env -u STRANDPORT STRAND_BENCH='" +
                        bench.bench() + "' XDG_STATE_HOME='" + bench.Path("state") + "'";
  for (const std::string& word : argv)
    command += " '" + word + "'";
  command += " <'" + in + "' >'" + tool.out + "' 2>'" + tool.err + "'";
  tool.pid = testsupport::StartInBackground({"/bin/sh", "-c", command});
  return tool;
}

// Whether the file comes to hold `text` within a minute.
bool Shows(const std::string& path, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The mission state blocks of vanstart's output: the first (before the dialogue) and the last.
std::string FirstState(const std::string& out) {
  const std::size_t at = out.find("\nMission State\n");
  return at == std::string::npos ? "" : out.substr(at, out.find("\nErase current", at) - at);
}

std::string LastState(const std::string& out) {
  const std::size_t at = out.rfind("\nMission State\n");
  return at == std::string::npos ? "" : out.substr(at);
}

void ExpectHolds(const std::string& text, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nnot in:\n" << text;
}

// Erase, no delay, 10 minutes, roll-over, 30 and 2 degrees; then 20 minutes, no roll-over, 40
// and 5 degrees.
const std::string FIRST_ANSWERS = "00\n10\n030\n2\n";
const std::string SECOND_ANSWERS = "00\n20\n140\n5\n";
const std::vector<std::string> FIRST_MISSION = {"Sample rate: 10 minute(s)",
                                                "Roll-Over Enabled: yes", "High Threshold:   30.0",
                                                "Low Threshold:    2.0"};
const std::vector<std::string> SECOND_MISSION = {"Sample rate: 20 minute(s)",
                                                 "Roll-Over Enabled: no", "High Threshold:   40.0",
                                                 "Low Threshold:    5.0"};

// The first vanstart is held inside its mission script (the logger is off the bus) while the
// second starts: the second waits for the port, then reads the first's mission and writes its
// own, whole.
TEST(Session, TwoMissionStartsAtOnceTakeTurns) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  BackgroundTool second;
  Child first;
  first.argv = {VANSTART};
  first.cues = {
      {ERASE_PROMPT, [&bench] { EXPECT_EQ(bench.Sim({"detach"}).exitCode, 0); }, FIRST_ANSWERS},
      {"Write clear memory bit --> Vantor not on Strand Net\n.",
       [&] {
         second = StartTool(bench, "second", {VANSTART}, SECOND_ANSWERS);
         EXPECT_TRUE(Shows(second.out, IN_USE)) << ReadFile(second.out);
         EXPECT_EQ(bench.Sim({"attach"}).exitCode, 0);
       },
       ""}};
  const Outcome run = bench.Run(first);
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(testsupport::WaitForBackground(second.pid), 0) << ReadFile(second.err);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.cuesSeen, 2u) << run.out;
  const std::string secondOut = ReadFile(second.out);
  ExpectHolds(LastState(run.out), FIRST_MISSION);
  ExpectHolds(FirstState(secondOut), FIRST_MISSION);
  ExpectHolds(LastState(secondOut), SECOND_MISSION);
  EXPECT_EQ(run.err + ReadFile(second.err), "");

  const std::vector<int> memory = bench.Memory();
  ASSERT_EQ(memory.size(), static_cast<std::size_t>(MEMORY_SIZE));
  EXPECT_EQ(memory[0x20D], 20);                 // sample rate
  EXPECT_EQ(memory[0x20B], 90);                 // low threshold, 5 C
  EXPECT_EQ(memory[0x20C], 160);                // high threshold, 40 C
  EXPECT_EQ(memory[0x20E] & 0x08, 0);           // no roll-over
  EXPECT_NE(memory[0x214] & 0x20, 0);           // mission in progress
  EXPECT_EQ(memory[0x212] | memory[0x213], 0);  // no start delay
}

// A download holds the port from its first row to its last: a mission start begun while it
// reads waits, and the report is the mission as it was, never memory being cleared.
TEST(Session, ADownloadDuringAMissionStartReportsOneMission) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  Child clean;
  clean.argv = {VANFETCH, "reference.txt"};
  ASSERT_EQ(bench.Run(clean).exitCode, 0);
  const std::string reference = ReadFile(bench.work() + "/reference.txt");
  ASSERT_EQ(bench.Sim({"timing", "realtime"}).exitCode, 0);

  BackgroundTool start;
  Child fetch;
  fetch.argv = {VANFETCH, "mission.txt"};
  fetch.cues = {{"Read the alarm pages --> ",
                 [&] {
                   start = StartTool(bench, "start", {VANSTART}, MISSION_ANSWERS);
                   EXPECT_TRUE(Shows(start.out, IN_USE)) << ReadFile(start.out);
                 },
                 ""}};
  const Outcome run = bench.Run(fetch);
  ASSERT_GT(start.pid, 0);
  EXPECT_EQ(testsupport::WaitForBackground(start.pid), 0) << ReadFile(start.err);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(MaskPcTime(ReadFile(bench.work() + "/mission.txt")) == MaskPcTime(reference))
      << "the report differs from a download on its own";
  const std::string startOut = ReadFile(start.out);
  ExpectHolds(FirstState(startOut), {"Mission Samples: 433"});
  ExpectHolds(LastState(startOut), {"Sample rate: 10 minute(s)", "Mission Start delay: 5"});
}

// The kernel lets go of a killed holder's session: the next program gets the port at once.
TEST(Session, AHolderKilledOutrightLeavesThePortFree) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  ASSERT_EQ(bench.Sim({"timing", "realtime"}).exitCode, 0);
  const BackgroundTool fetch = StartTool(bench, "fetch", {VANFETCH, "mission.txt"}, "");
  ASSERT_GT(fetch.pid, 0);
  EXPECT_TRUE(Shows(fetch.out, "Read the log pages --> ")) << ReadFile(fetch.out);
  kill(-fetch.pid, SIGKILL);
  EXPECT_EQ(testsupport::WaitForBackground(fetch.pid), -1);

  Child start;
  start.argv = {VANSTART};
  start.input = MISSION_ANSWERS;
  const Outcome run = bench.Run(start);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("in use by other process"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace e2e
