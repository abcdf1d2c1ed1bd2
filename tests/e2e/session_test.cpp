// The bench's hold across programs: a tool holds the bench from its first device search until it
// ends, and another tool meanwhile searches on, finding no logger, until the holder is gone.
// Two mission starts at once take turns, each printing the mission it wrote; a download during
// a mission start reports the new mission whole; a mission start during a download waits and
// the report is the mission as it was; a key stops the wait; a holder killed outright leaves
// the bench free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/e2e/bench_fixture.h"
#include "tests/e2e/matrix_row.h"
#include "tests/support/background_process.h"

namespace e2e {
namespace {

// A tool that waits for the bench: its search finds no logger, again and again.
const std::string WAITING = "Search for Vantor --> Vantor not on Strand Net\n.";

// The bench's line on standard error while another program holds it.
std::string HeldLine(const TempBench& bench, const std::string& pid) {
  return "strandsim: bench " + bench.bench() + " in use by another program (pid " + pid +
         "), waiting\n";
}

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

// The pid that the bench's line on `path` names, once it is there; empty when it never comes.
std::string HolderNamed(const std::string& path) {
  const std::string before = "in use by another program (pid ";
  if (!Shows(path, "), waiting\n")) return "";
  const std::string text = ReadFile(path);
  const std::size_t at = text.find(before) + before.size();
  return text.substr(at, text.find(')', at) - at);
}

// The program that process `pid` runs, by its first argument.
std::string ProgramOf(const std::string& pid) {
  const std::string commandLine = ReadFile("/proc/" + pid + "/cmdline");
  return commandLine.substr(0, commandLine.find('\0'));
}

// A second vanstart begun while the first sits in its dialogue waits for the first to end: it
// then reads the first's mission and writes its own, whole. The bench names the first as the
// holder while it is still running.
TEST(Session, TwoMissionStartsAtOnceTakeTurns) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  BackgroundTool second;
  std::string holder;
  Child first;
  first.argv = {VANSTART};
  first.cues = {{ERASE_PROMPT,
                 [&] {
                   second = StartTool(bench, "second", {VANSTART}, SECOND_ANSWERS);
                   EXPECT_TRUE(Shows(second.out, WAITING)) << ReadFile(second.out);
                   holder = HolderNamed(second.err);
                   EXPECT_EQ(ProgramOf(holder), VANSTART) << "pid " << holder;
                   EXPECT_NE(holder, std::to_string(second.pid));
                 },
                 FIRST_ANSWERS}};
  const Outcome run = bench.Run(first);
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(testsupport::WaitForBackground(second.pid), 0) << ReadFile(second.err);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.cuesSeen, 1u) << run.out;
  const std::string secondOut = ReadFile(second.out);
  ExpectHolds(LastState(run.out), FIRST_MISSION);
  ExpectHolds(FirstState(secondOut), FIRST_MISSION);
  ExpectHolds(LastState(secondOut), SECOND_MISSION);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(second.err), HeldLine(bench, holder)) << "said once";

  const std::vector<int> memory = bench.Memory();
  ASSERT_EQ(memory.size(), static_cast<std::size_t>(MEMORY_SIZE));
  EXPECT_EQ(memory[0x20D], 20);                 // sample rate
  EXPECT_EQ(memory[0x20B], 90);                 // low threshold, 5 C
  EXPECT_EQ(memory[0x20C], 160);                // high threshold, 40 C
  EXPECT_EQ(memory[0x20E] & 0x08, 0);           // no roll-over
  EXPECT_NE(memory[0x214] & 0x20, 0);           // mission in progress
  EXPECT_EQ(memory[0x212] | memory[0x213], 0);  // no start delay
}

// A download begun while a mission start writes the logger (held in its mission script by a
// logger taken off the bus) waits for the mission start to end, and reports the new mission
// whole, never memory being cleared.
TEST(Session, ADownloadDuringAMissionStartReportsTheNewMission) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  BackgroundTool fetch;
  Child start;
  start.argv = {VANSTART};
  start.cues = {
      {ERASE_PROMPT, [&bench] { EXPECT_EQ(bench.Sim({"detach"}).exitCode, 0); }, MISSION_ANSWERS},
      {"Write clear memory bit --> Vantor not on Strand Net\n.",
       [&] {
         fetch = StartTool(bench, "fetch", {VANFETCH, "mission.txt"}, "");
         EXPECT_TRUE(Shows(fetch.out, WAITING)) << ReadFile(fetch.out);
         EXPECT_EQ(bench.Sim({"attach"}).exitCode, 0);
       },
       ""}};
  const Outcome run = bench.Run(start);
  ASSERT_GT(fetch.pid, 0);
  EXPECT_EQ(testsupport::WaitForBackground(fetch.pid), 0) << ReadFile(fetch.err);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string report = ReadFile(bench.work() + "/mission.txt");
  ExpectHolds(report, {"Mission Start delay: 5 minute(s)", "Mission Samples: 0",
                       "High Threshold:   30.0", "Low Threshold:   -5.0"});
}

// A download holds the bench from its search to its end: a mission start begun while it reads
// waits, and the report is the mission as it was.
TEST(Session, AMissionStartDuringADownloadWaitsForIt) {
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
                   EXPECT_TRUE(Shows(start.out, WAITING)) << ReadFile(start.out);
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

// The wait is the runner's repeated search, so a key stops it like any other.
TEST(Session, AKeyStopsTheWaitForTheBench) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  const int held = open(bench.bench().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  Child fetch;
  fetch.argv = {VANFETCH, "mission.txt"};
  fetch.terminal = Terminal::kKeyboard;
  fetch.cues = {{WAITING + ".", {}, "q"}};
  const Outcome run = bench.Run(fetch);
  close(held);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find(WAITING), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Aborting script due to key press\n" + NOT_DOWNLOADED), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, HeldLine(bench, std::to_string(getpid())));
  EXPECT_EQ(ReadFile(bench.work() + "/mission.txt"), "");
}

// The kernel lets go of a killed holder's hold: the next program finds the logger at once.
TEST(Session, AHolderKilledOutrightLeavesTheBenchFree) {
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
  EXPECT_NE(run.out.find(FOUND), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Vantor not on Strand Net"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace e2e
