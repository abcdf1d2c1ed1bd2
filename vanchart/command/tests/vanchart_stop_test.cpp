// The built vanchart stopped, killed and run beside itself: a stop signal rolls back what the
// run replaced and ends it by that signal with one line; a killed run leaves only files that the
// next run on the same outputs knows by name and removes; runs that name the same outputs take
// turns at them, so that none undoes another's file and no set of outputs is mixed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_launch.h"
#include "vanchart/outputs/tests/temp_dir.h"
#include "vanchart/report/tests/fixture_file.h"
#include "vanchart/report/tests/report_text.h"

namespace {

using std::chrono::milliseconds;

// How a run ended: its exit code, or the signal that ended it.
struct RunEnd {
  bool signalled;
  int code;
};

// Starts vanchart in `dir` with `arguments`, standard error into `err` there.
pid_t Start(const TempDir& dir, const std::vector<std::string>& arguments,
            const std::string& err = "err.txt") {
  const int error = open(dir.Path(err).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  testsupport::Launch launch;
  launch.input = nothing;
  launch.output = nothing;
  launch.error = error;
  std::vector<std::string> argv = {VANCHART_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // One moment of making for every run, so that two runs of one report make the same bytes.
  const pid_t pid = testsupport::LaunchChild(
      argv, testsupport::ChildEnvironment({"SOURCE_DATE_EPOCH=1798000000"}, {}), dir.path(),
      launch);
  close(error);
  close(nothing);
  return pid;
}

RunEnd EndOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Whether the run has ended, leaving it to be waited for.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Polls `holds` for up to 20 seconds.
bool WaitFor(const std::function<bool()>& holds) {
  for (int i = 0; i < 2000; ++i) {
    if (holds()) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return holds();
}

std::vector<std::string> HiddenFiles(const TempDir& dir) {
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

bool Exists(const TempDir& dir, const std::string& name) {
  return std::filesystem::exists(dir.Path(name));
}

// A report of `count` samples, 24 alarm periods and a debug dump: the most a run has to make.
std::string LongReport(int count) {
  ReportPlan plan;
  plan.debugDump = true;
  plan.samples = Ramp(count, 2, 28);
  plan.alarms.assign(12, {false, "03/14/2001  09:30", "03/14/2001  09:40"});
  plan.alarms.resize(24, {true, "03/14/2001  10:30", "03/14/2001  10:40"});
  return MakeReportText(plan);
}

struct StopCase {
  int signal;
  const char* name;
};

TEST(VanchartStopped, AStopSignalWhileAFifoWaitsPutsBackWhatTheRunReplaced) {
  // The shell reports 130, 143 and 129 for these: 128 and the signal that ended the run.
  for (const StopCase& c :
       {StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"}, StopCase{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.Path("report.txt"), FixtureText("mission_celsius.txt"));
    WriteFile(dir.Path("a.json"), "old\n");
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    const pid_t run =
        Start(dir, {"report.txt", "--json", "a.json", "--summary", "s.txt", "--csv", "fifo"});
    ASSERT_GT(run, 0);
    // a.json is replaced before the FIFO is opened, and the FIFO has no reader.
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir.Path("a.json")) != "old\n"; }));
    kill(run, c.signal);
    const RunEnd end = EndOf(run);
    EXPECT_TRUE(end.signalled);
    EXPECT_EQ(end.code, c.signal);
    EXPECT_EQ(ReadFile(dir.Path("err.txt")),
              std::string("vanchart: stopped by ") + c.name + "; outputs rolled back\n");
    EXPECT_EQ(ReadFile(dir.Path("a.json")), "old\n");
    EXPECT_FALSE(Exists(dir, "s.txt"));
    EXPECT_TRUE(HiddenFiles(dir).empty());
  }
}

// Starts a run making four outputs of a full ring in `dir`, whose outputs hold "old".
pid_t StartFullRun(const TempDir& dir, const std::vector<std::string>& outputs) {
  WriteFile(dir.Path("report.txt"), LongReport(2048));
  for (const std::string& output : outputs)
    WriteFile(dir.Path(output), "old\n");
  return Start(dir, {"report.txt", "--pdf", "m.pdf", "--json", "a.json", "--summary", "s.txt",
                     "--csv", "l.csv"});
}

// What a run stopped by SIGTERM at some moment left: every output new, or every one old.
void ExpectAllOrNothing(const TempDir& dir, const std::vector<std::string>& outputs,
                        const RunEnd& end, int& stopped) {
  int old = 0;
  for (const std::string& output : outputs)
    old += ReadFile(dir.Path(output)) == "old\n" ? 1 : 0;
  const std::string err = ReadFile(dir.Path("err.txt"));
  if (end.signalled) {
    ++stopped;
    EXPECT_EQ(end.code, SIGTERM);
    EXPECT_EQ(old, static_cast<int>(outputs.size())) << "stopped, yet an output was replaced";
    // Before its handler is installed, the signal ends the run at once, with nothing done.
    EXPECT_TRUE(err.empty() || err == "vanchart: stopped by SIGTERM; outputs rolled back\n") << err;
  } else {
    EXPECT_EQ(end.code, 0) << err;
    EXPECT_EQ(old, 0) << "finished, yet an output was left old";
  }
  EXPECT_TRUE(HiddenFiles(dir).empty());
}

TEST(VanchartStopped, ATermAtAnyMomentLeavesEveryOutputNewOrEveryOneOld) {
  const std::vector<std::string> outputs = {"m.pdf", "a.json", "s.txt", "l.csv"};
  // How long a whole run takes here, at the quicker of two; the signals' moments spread from
  // the start to past the end.
  const auto began = std::chrono::steady_clock::now();
  auto whole = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(EndOf(StartFullRun(dir, outputs)).code, 0);
    whole = std::min(whole, std::chrono::steady_clock::now() - start);
  }
  int stopped = 0;
  for (int i = 0; i < 16 && std::chrono::steady_clock::now() - began < std::chrono::seconds(15);
       ++i) {
    const auto moment = whole * i / 12;
    SCOPED_TRACE("stopped after " +
                 std::to_string(std::chrono::duration_cast<milliseconds>(moment).count()) + " ms");
    TempDir dir;
    const pid_t run = StartFullRun(dir, outputs);
    std::this_thread::sleep_for(moment);
    kill(run, SIGTERM);
    ExpectAllOrNothing(dir, outputs, EndOf(run), stopped);
  }
  // And the moment its staging begins, as soon as a file of it shows in the directory.
  TempDir dir;
  const pid_t run = StartFullRun(dir, outputs);
  for (int i = 0; i < 2000000 && HiddenFiles(dir).empty() && !HasEnded(run); ++i) {
  }
  kill(run, SIGTERM);
  ExpectAllOrNothing(dir, outputs, EndOf(run), stopped);
  EXPECT_GT(stopped, 0) << "no run was stopped before it finished";
}

TEST(VanchartStopped, AKilledRunLeavesOnlyFilesTheNextRunKnowsAndRemoves) {
  TempDir dir;
  WriteFile(dir.Path("report.txt"), LongReport(2048));
  WriteFile(dir.Path("a.json"), "old\n");
  WriteFile(dir.Path("s.txt"), "old\n");
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const std::regex known(R"(\.(a\.json|s\.txt|m\.pdf)\.vanchart-(new|old|lock))");
  // Killed while it waits for the FIFO's reader, then at moments spread over its work.
  const pid_t waiting =
      Start(dir, {"report.txt", "--json", "a.json", "--summary", "s.txt", "--csv", "fifo"});
  EXPECT_TRUE(WaitFor([&] { return ReadFile(dir.Path("a.json")) != "old\n"; }));
  kill(waiting, SIGKILL);
  EXPECT_TRUE(EndOf(waiting).signalled);
  EXPECT_FALSE(HiddenFiles(dir).empty()) << "a run killed mid-way left nothing to clean up";
  for (int i = 0; i < 10; ++i) {
    const pid_t run =
        Start(dir, {"report.txt", "--pdf", "m.pdf", "--json", "a.json", "--summary", "s.txt"});
    std::this_thread::sleep_for(milliseconds(i * 15));
    kill(run, SIGKILL);
    EndOf(run);
    for (const std::string& name : HiddenFiles(dir))
      EXPECT_TRUE(std::regex_match(name, known)) << name;
  }
  const pid_t next =
      Start(dir, {"report.txt", "--pdf", "m.pdf", "--json", "a.json", "--summary", "s.txt"});
  const RunEnd end = EndOf(next);
  EXPECT_FALSE(end.signalled);
  EXPECT_EQ(end.code, 0) << ReadFile(dir.Path("err.txt"));
  EXPECT_TRUE(HiddenFiles(dir).empty());
  EXPECT_TRUE(ReadFile(dir.Path("a.json")).starts_with("{\n"));
}

TEST(VanchartConcurrent, ARunThatFailsNeverUndoesTheFileAnotherRunWroteAfterIt) {
  TempDir dir;
  WriteFile(dir.Path("a.txt"), FixtureText("mission_celsius.txt"));  // six samples
  WriteFile(dir.Path("b.txt"), LongReport(2048));
  WriteFile(dir.Path("a.json"), "old\n");
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  // A replaces a.json, then waits for the FIFO's reader with a picture bigger than a pipe holds.
  const pid_t a = Start(dir, {"a.txt", "--json", "a.json", "-o", "fifo"}, "err-a.txt");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(dir.Path("a.json")) != "old\n"; }));
  // B wants a.json too. It must wait for A; on a quick machine it would finish meanwhile
  // otherwise, and is given the time to.
  const pid_t b = Start(dir, {"b.txt", "--json", "a.json"}, "err-b.txt");
  for (int i = 0; i < 100 && !HasEnded(b); ++i)
    std::this_thread::sleep_for(milliseconds(20));
  // A's reader takes a byte and goes: A's write fails, and A undoes what it did.
  const int reader = open(dir.Path("fifo").c_str(), O_RDONLY);
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), 1);
  close(reader);
  const RunEnd endA = EndOf(a);
  const RunEnd endB = EndOf(b);
  EXPECT_FALSE(endA.signalled);
  EXPECT_EQ(endA.code, 1);
  EXPECT_EQ(ReadFile(dir.Path("err-a.txt")), "vanchart: cannot write fifo: Broken pipe\n");
  EXPECT_FALSE(endB.signalled);
  EXPECT_EQ(endB.code, 0) << ReadFile(dir.Path("err-b.txt"));
  EXPECT_NE(ReadFile(dir.Path("a.json")).find("\"samples\": 2048,"), std::string::npos)
      << "B's output was undone";
  EXPECT_TRUE(HiddenFiles(dir).empty());
}

// A full ring of samples from `first` degrees up, as a report.
std::string RingFrom(double first) {
  ReportPlan plan;
  plan.samples = Ramp(2048, first, first + 26);
  return MakeReportText(plan);
}

TEST(VanchartConcurrent, RunsOnDifferentReportsNamingTheSameOutputsNeverMixThem) {
  // Two reports of the same size, so that two runs reach their renames at about one moment;
  // what each makes alone is what every output must be, all of one or all of the other.
  const std::vector<std::string> outputs = {"a.json", "s.txt", "l.csv"};
  const char* const reports[2] = {"x.txt", "y.txt"};
  const auto arguments = [&](int r) {
    return std::vector<std::string>{reports[r], "--json", "a.json", "--summary",
                                    "s.txt",    "--csv",  "l.csv"};
  };
  std::vector<std::string> made[2];
  TempDir dir;
  for (int r = 0; r < 2; ++r) {
    WriteFile(dir.Path(reports[r]), RingFrom(r == 0 ? 2 : 5));
    ASSERT_EQ(EndOf(Start(dir, arguments(r))).code, 0) << ReadFile(dir.Path("err.txt"));
    for (const std::string& output : outputs)
      made[r].push_back(ReadFile(dir.Path(output)));
  }
  const auto began = std::chrono::steady_clock::now();
  for (int pair = 0;
       pair < 40 && std::chrono::steady_clock::now() - began < std::chrono::seconds(12); ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const pid_t runs[2] = {Start(dir, arguments(0), "err-0.txt"),
                           Start(dir, arguments(1), "err-1.txt")};
    for (int r = 0; r < 2; ++r)
      EXPECT_EQ(EndOf(runs[r]).code, 0) << ReadFile(dir.Path("err-" + std::to_string(r) + ".txt"));
    std::string origin;
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      const std::string content = ReadFile(dir.Path(outputs[o]));
      origin += content == made[0][o] ? "x" : content == made[1][o] ? "y" : "?";
    }
    ASSERT_TRUE(origin == "xxx" || origin == "yyy") << "outputs of the reports " << origin;
  }
  EXPECT_TRUE(HiddenFiles(dir).empty());
}

}  // namespace
