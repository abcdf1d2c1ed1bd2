// Running a row of the fault matrix on a fresh bench and checking what came of it: the
// message lines in order, the exit code, the output file, the logger's memory, the bench
// files, and that no failure is ever followed by the word of success.
#include "tests/e2e/matrix_row.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "tests/e2e/bench_fixture.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

const char* const OUTPUT_FILE = "mission.txt";
const std::string SUCCESS = "End program normally\n";

// Lines after which no run may still report success.
const std::vector<std::string> FAILURES = {
    "Aborting script due to non-recoverable error\n",
    "Aborting script due to key press\n",
    "Vantr not downloaded, end program\n",
    "Vantr not found, end program\n",
    "Vantr missioning not complete, end program\n",
    "Aborting program\n",
    "ERROR, ",
    "No Hardware Driver for this type found!",
};

// The register page's clock bytes, 0x200 to 0x206: vanstart sets them from the PC's clock.
constexpr int CLOCK_FIRST = 0x200;
constexpr int CLOCK_LAST = 0x206;

// What a clean run of the row's tool gives on an untouched copy of the bench.
struct Reference {
  std::string report;       // vanfetch's output file
  long busBytes = 0;        // what vanfetch's download carried on the bus
  std::vector<int> memory;  // the logger after vanstart
  std::string finalState;   // vanstart's closing printout
};

std::vector<std::string> Arguments(const Row& row) {
  if (row.tool == Tool::kFetch) return {VANFETCH, OUTPUT_FILE};
  return {VANSTART};
}

std::string MaskClocks(const std::string& text) {
  return MaskLines(MaskPcTime(text), "Current Real-Time Clock from VX7140: ");
}

// vanstart's last mission state, its two clock lines masked (the logger's clock was set from
// the PC's, a moment apart from the reference run's).
std::string FinalState(const std::string& out) {
  const std::size_t at = out.rfind("\nMission State\n");
  return at == std::string::npos ? "" : MaskClocks(out.substr(at));
}

std::vector<int> WithoutClock(std::vector<int> memory) {
  for (int address = CLOCK_FIRST; address <= CLOCK_LAST && address < std::ssize(memory); ++address)
    memory[static_cast<std::size_t>(address)] = -1;
  return memory;
}

// Where two texts first differ, line by line, for a failure message that fits on a screen.
std::string TextDifference(const std::string& got, const std::string& expected) {
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < got.size() && at < expected.size()) {
    const std::size_t gotEnd = std::min(got.find('\n', at), got.size());
    const std::size_t expectedEnd = std::min(expected.find('\n', at), expected.size());
    const std::string gotLine = got.substr(at, gotEnd - at);
    const std::string expectedLine = expected.substr(at, expectedEnd - at);
    if (gotLine != expectedLine) {
      return "line " + std::to_string(line) + ": \"" + gotLine + "\", expected \"" + expectedLine +
             "\"";
    }
    at = gotEnd + 1;
    ++line;
  }
  return "lengths " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
}

std::string MemoryDifference(const std::vector<int>& got, const std::vector<int>& expected) {
  for (std::size_t address = 0; address < got.size() && address < expected.size(); ++address) {
    if (got[address] == expected[address]) continue;
    char text[80];
    std::snprintf(text, sizeof text, "first difference at 0x%04zX: %d, expected %d", address,
                  got[address], expected[address]);
    return text;
  }
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
}

// The bus bytes of the tool runs since the figures were last reset, and a reset.
long TakeBusBytes(const TempBench& bench) {
  const Outcome run = bench.Sim({"stats"});
  const std::size_t at = run.out.find("\nbytes: ");
  EXPECT_EQ(bench.Sim({"stats", "reset"}).exitCode, 0);
  if (run.exitCode != 0 || at == std::string::npos) return -1;
  return std::stol(run.out.substr(at + 8));
}

void MakeBench(const TempBench& bench, const Row& row) {
  std::string why;
  switch (row.bench) {
    case BenchKind::kNoDirectory:
      return;
    case BenchKind::kEmpty:
      ASSERT_TRUE(fs::create_directory(bench.bench()));
      return;
    case BenchKind::kDemo:
    case BenchKind::kDamaged:
      ASSERT_TRUE(bench.LoadDemo(why)) << why;
  }
}

void MakeReference(const TempBench& bench, const Row& row, Reference& reference) {
  ASSERT_TRUE(fs::create_directory(bench.Path("clean")));
  Child clean;
  clean.argv = Arguments(row);
  clean.directory = bench.Path("clean");
  if (row.tool == Tool::kFetch && row.file == FileAfter::kReport) {
    TakeBusBytes(bench);
    const Outcome run = bench.Run(clean);
    ASSERT_EQ(run.exitCode, 0) << "clean run\n" << run.out << run.err;
    reference.report = ReadFile(bench.Path("clean/") + OUTPUT_FILE);
    reference.busBytes = TakeBusBytes(bench);
  }
  if (row.tool == Tool::kStart && row.memory == MemoryAfter::kNewMission) {
    ASSERT_TRUE(bench.CopyBench("twin"));
    clean.setEnv = {"STRAND_BENCH=" + bench.Path("twin")};
    clean.input = MISSION_ANSWERS;
    const Outcome run = bench.Run(clean);
    ASSERT_EQ(run.exitCode, 0) << "clean run\n" << run.out << run.err;
    reference.memory = bench.Memory(bench.Path("twin"));
    reference.finalState = FinalState(run.out);
    ASSERT_EQ(reference.memory.size(), static_cast<std::size_t>(MEMORY_SIZE));
  }
}

// The row's faults and settings, after the reference run.
void BreakBench(const TempBench& bench, const Row& row) {
  std::string why;
  ASSERT_TRUE(bench.SimAll(row.sim, why)) << why;
  if (row.defaultPrt) WriteFile(bench.work() + "/default.prt", *row.defaultPrt);
  if (row.damage) {
    const std::string state = bench.bench() + "/state";
    WriteFile(state, row.damage(ReadFile(state)));
  }
  if (row.tamper) row.tamper(bench);
}

const char* const SETPRIV = "/usr/bin/setpriv";

// The words that run the tool as a user who may read the bench but not write it: nobody, when
// the tests run as root; the tests' own user otherwise, the bench's directory made read-only.
// The temporary directory is opened to that user. Empty when it cannot be arranged.
std::vector<std::string> OtherUser(const TempBench& bench) {
  std::error_code failed;
  fs::permissions(bench.Path(""),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  failed);
  if (failed) return {};
  if (geteuid() != 0) return {"/usr/bin/env"};
  if (access(SETPRIV, X_OK) != 0) return {};
  return {SETPRIV, "--reuid=65534", "--regid=65534", "--clear-groups"};
}

Child ToolRun(const TempBench& bench, const Row& row, const std::vector<std::string>& wrapper) {
  Child child;
  child.argv = wrapper;
  for (const std::string& word : Arguments(row))
    child.argv.push_back(word);
  child.terminal = row.terminal ? Terminal::kKeyboardAndScreen : Terminal::kNone;
  if (row.strandPort) child.setEnv.push_back("STRANDPORT=" + *row.strandPort);
  if (row.bench == BenchKind::kNoDirectory)
    child.setEnv.push_back("STRAND_BENCH=" + bench.Path("no-bench"));
  if (row.tool == Tool::kStart && row.cues.empty()) child.input = MISSION_ANSWERS;
  for (const RowCue& planned : row.cues) {
    Cue cue{planned.waitFor, nullptr, planned.keys};
    if (!planned.sim.empty() || planned.tamper) {
      cue.act = [&bench, planned] {
        if (!planned.sim.empty()) {
          const Outcome run = bench.Sim(planned.sim);
          EXPECT_EQ(run.exitCode, 0) << "strandsim " << planned.sim[0] << ": " << run.err;
        }
        if (planned.tamper) planned.tamper(bench);
      };
    }
    child.cues.push_back(cue);
  }
  return child;
}

void ExpectLinesInOrder(const Row& row, const Outcome& run) {
  if (row.wholeOutput) {
    std::string whole;
    for (const std::string& line : row.lines)
      whole += line;
    EXPECT_EQ(run.out, whole);
    return;
  }
  std::size_t from = 0;
  for (const std::string& line : row.lines) {
    const std::size_t at = run.out.find(line, from);
    EXPECT_TRUE(at != std::string::npos) << "missing, or out of order:\n"
                                         << line << "\nin:\n"
                                         << run.out;
    if (at == std::string::npos) return;
    from = at + line.size();
  }
}

// A run either ends in its complete result or in a clear failure with exit code 1, and
// "End program normally" never follows a failure.
void ExpectNoSuccessAfterFailure(const Row& row, const Outcome& run) {
  std::size_t firstFailure = std::string::npos;
  for (const std::string& failure : FAILURES)
    firstFailure = std::min(firstFailure, run.out.find(failure));
  const std::size_t success = run.out.find(SUCCESS);
  if (success != std::string::npos) {
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(success + SUCCESS.size(), run.out.size()) << "success is the last word\n" << run.out;
    EXPECT_EQ(firstFailure, std::string::npos) << "success after a failure\n" << run.out;
  }
  if (run.exitCode == 0) {
    EXPECT_EQ(firstFailure, std::string::npos) << run.out;
    if (row.tool == Tool::kFetch) {
      EXPECT_NE(success, std::string::npos) << run.out;
    }
  } else if (row.benchFailure.empty()) {
    EXPECT_NE(firstFailure, std::string::npos) << "a failure must say so\n" << run.out;
  } else {
    EXPECT_NE(run.err.find(" failed: "), std::string::npos) << "a failure must say so\n" << run.err;
  }
  // The last line the row names is the run's last word (vanstart's new state aside).
  if (!row.lines.empty() && !(row.tool == Tool::kStart && run.exitCode == 0)) {
    const std::string& last = row.lines.back();
    EXPECT_TRUE(run.out.size() >= last.size() &&
                run.out.compare(run.out.size() - last.size(), last.size(), last) == 0)
        << "the run does not end with\n"
        << last << "\nit ends:\n"
        << run.out;
  }
}

// What the tool used as its bench.
std::string BenchUsed(const TempBench& bench, const Row& row) {
  return row.bench == BenchKind::kNoDirectory ? bench.Path("no-bench") : bench.bench();
}

void ExpectErrors(const TempBench& bench, const Row& row, const Outcome& run) {
  const std::string dir = BenchUsed(bench, row);
  if (row.noBenchHint) {
    EXPECT_EQ(run.err, "strandsim: no bench in " + dir + " (strandsim load --demo makes one)\n");
    return;
  }
  if (row.figuresLost) {
    const std::string head = "strandsim: bench " + dir + ": the bus figures were not kept: ";
    EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
    return;
  }
  if (!row.benchFailure.empty()) {
    const std::string head = "strandsim: bench " + dir + " failed: ";
    EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(row.benchFailure), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
    return;
  }
  if (row.loaderReason.empty()) {
    EXPECT_EQ(run.err, "");
    return;
  }
  const std::string head = "strandsim: bench " + dir + " cannot be read: ";
  EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
  EXPECT_NE(run.err.find(row.loaderReason), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
}

void ExpectFile(const TempBench& bench, const Row& row, const Reference& reference) {
  const std::string path = bench.work() + "/" + OUTPUT_FILE;
  switch (row.file) {
    case FileAfter::kReport:
      EXPECT_NE(reference.report, "");
      // The logger's clock stands still: only the PC's time may differ.
      EXPECT_TRUE(MaskPcTime(ReadFile(path)) == MaskPcTime(reference.report))
          << "the report differs from a clean run's: "
          << TextDifference(MaskPcTime(ReadFile(path)), MaskPcTime(reference.report));
      break;
    case FileAfter::kEmpty:
      EXPECT_TRUE(fs::exists(path));
      EXPECT_EQ(ReadFile(path), "");
      break;
    case FileAfter::kAbsent:
      EXPECT_FALSE(fs::exists(path));
      break;
    case FileAfter::kNone:
      break;
  }
}

void ExpectNewMission(const std::vector<int>& memory, const Outcome& run,
                      const Reference& reference) {
  ASSERT_EQ(memory.size(), static_cast<std::size_t>(MEMORY_SIZE));
  EXPECT_TRUE(WithoutClock(memory) == WithoutClock(reference.memory))
      << "the logger differs from a clean mission start's: "
      << MemoryDifference(WithoutClock(memory), WithoutClock(reference.memory));
  EXPECT_EQ(memory[0x20D], 10);        // sample rate
  EXPECT_EQ(memory[0x20B], 70);        // low threshold, -5 C
  EXPECT_EQ(memory[0x20C], 140);       // high threshold, 30 C
  EXPECT_EQ(memory[0x212], 5);         // start delay
  EXPECT_NE(memory[0x214] & 0x20, 0);  // mission in progress
  EXPECT_TRUE(FinalState(run.out) == reference.finalState)
      << "the new state differs from a clean mission start's: "
      << TextDifference(FinalState(run.out), reference.finalState);
}

// Each page fault costs one page read again and a new select, not a restarted stream.
void ExpectResumedStreams(const TempBench& bench, const Row& row, const Reference& reference) {
  if (row.resumedFaults == 0) return;
  const long extra = TakeBusBytes(bench) - reference.busBytes;
  EXPECT_GE(extra, 34L * row.resumedFaults) << "bus bytes over a clean download";
  EXPECT_LE(extra, 80L * row.resumedFaults) << "bus bytes over a clean download";
}

// The bench and the logger after the run.
void ExpectBenchAfter(const TempBench& bench, const Row& row, const Outcome& run,
                      const Reference& reference, const std::vector<int>& memoryBefore,
                      const std::map<std::string, std::string>& filesBefore) {
  if (row.bench != BenchKind::kDemo) {
    // A missing or damaged bench is left exactly as it was, and none is made.
    EXPECT_EQ(DirectoryFiles(bench.bench()), filesBefore);
    EXPECT_EQ(fs::exists(bench.bench()), row.bench != BenchKind::kNoDirectory);
    EXPECT_FALSE(fs::exists(bench.Path("no-bench")));
    return;
  }
  if (row.memory == MemoryAfter::kGone) {
    EXPECT_FALSE(fs::exists(bench.bench()));
    return;
  }
  if (!row.benchFailure.empty()) {
    // The state file is the last whole change, byte for byte, and no half-written temporary
    // file is left.
    std::map<std::string, std::string> files = DirectoryFiles(bench.bench());
    EXPECT_TRUE(files["state"] == filesBefore.at("state")) << "the state file changed";
    for (const auto& [name, bytes] : files)
      EXPECT_NE(name.rfind("state.tmp", 0), 0u) << name << " was left";
    return;
  }
  const std::vector<int> memory = bench.Memory();
  if (row.memory == MemoryAfter::kNewMission) {
    ExpectNewMission(memory, run, reference);
    return;
  }
  EXPECT_TRUE(memory == memoryBefore)
      << "the logger's memory changed: " << MemoryDifference(memory, memoryBefore);
}

// A bench mended after a failure works again: the tool, run plainly, completes.
void ExpectRepairedRun(const TempBench& bench, const Row& row) {
  row.repair(bench);
  Child child;
  child.argv = Arguments(row);
  if (row.tool == Tool::kStart) child.input = MISSION_ANSWERS;
  const Outcome run = bench.Run(child);
  EXPECT_EQ(run.exitCode, 0) << "after the repair\n" << run.out << run.err;
  EXPECT_EQ(run.err, "") << "after the repair";
}

}  // namespace

void CheckRow(const Row& row) {
  TempBench bench;
  ASSERT_TRUE(bench.ok());
  ASSERT_NO_FATAL_FAILURE(MakeBench(bench, row));
  Reference reference;
  ASSERT_NO_FATAL_FAILURE(MakeReference(bench, row, reference));
  ASSERT_NO_FATAL_FAILURE(BreakBench(bench, row));
  const bool readable = row.bench == BenchKind::kDemo;
  const std::vector<int> memoryBefore = readable ? bench.Memory() : std::vector<int>{};
  const std::map<std::string, std::string> filesBefore = DirectoryFiles(bench.bench());
  if (readable) {
    ASSERT_EQ(memoryBefore.size(), static_cast<std::size_t>(MEMORY_SIZE));
  }

  std::vector<std::string> wrapper = row.wrapper;
  if (!wrapper.empty() && access(wrapper[0].c_str(), X_OK) != 0) {
    GTEST_SKIP() << wrapper[0] << " is not there to run the tool under";
  }
  if (row.otherUser) {
    wrapper = OtherUser(bench);
    if (wrapper.empty()) GTEST_SKIP() << "no other user to run the tool as";
  }
  const Outcome run = bench.Run(ToolRun(bench, row, wrapper));
  std::error_code failed;  // the tests' own user may need to write there again
  fs::permissions(bench.bench(), fs::perms::owner_all, fs::perm_options::add, failed);

  ExpectResumedStreams(bench, row, reference);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
  EXPECT_EQ(run.cuesSeen, row.cues.size()) << "cues the output never showed\n" << run.out;
  ExpectLinesInOrder(row, run);
  ExpectNoSuccessAfterFailure(row, run);
  ExpectErrors(bench, row, run);
  ExpectFile(bench, row, reference);
  ExpectBenchAfter(bench, row, run, reference, memoryBefore, filesBefore);
  if (row.repair) ExpectRepairedRun(bench, row);
}

}  // namespace e2e
