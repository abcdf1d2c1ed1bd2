// A bench that cannot keep a change, or is taken away, fails the run there: one line on
// standard error naming the bench and the cause, exit code 1, nothing reported done, no
// endless repeat; the state file stays as the last whole change left it, and a later run on the
// mended bench works. Write failures come from a user who may not write the bench and from a
// file size limit; the bench's files are changed under the running tool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/bench_fixture.h"
#include "tests/e2e/matrix_row.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using enum FileAfter;
using enum MemoryAfter;

const std::string FIRST_WRITE =
    "Setup clear memory --> Write to setup clear memory\n"
    "Write clear memory bit --> ";

void SetMode(const std::string& path, mode_t mode) {
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// The bench readable, not writable: its directory, and its lock file (`lockMode`).
std::function<void(const TempBench&)> ReadOnly(mode_t lockMode) {
  return [lockMode](const TempBench& bench) {
    SetMode(bench.bench() + "/lock", lockMode);
    SetMode(bench.bench(), 0555);
  };
}

void Writable(const TempBench& bench) {
  SetMode(bench.bench(), 0755);
  SetMode(bench.bench() + "/lock", 0644);
}

// A mission start whose first change to the logger cannot be kept.
Row FirstWriteFails(const std::string& name, const std::string& cause) {
  return {.name = name,
          .tool = Tool::kStart,
          .lines = {ERASE_PROMPT, FIRST_WRITE},
          .exitCode = 1,
          .memory = kUnchanged,
          .benchFailure = cause};
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  Row row = FirstWriteFails("lock_file_not_writable_for_the_user", "/lock: Permission denied");
  row.otherUser = true;
  row.tamper = ReadOnly(0444);
  row.repair = Writable;
  rows.push_back(row);

  row = FirstWriteFails("bench_directory_read_only_for_the_user", "/state.tmp.");
  row.otherUser = true;
  row.tamper = ReadOnly(0666);
  row.repair = Writable;
  rows.push_back(row);

  // A download changes nothing in the bench: it completes for a user who may only read it, and
  // only the bus figures, added at the end, are not kept.
  rows.push_back({.name = "download_by_a_user_who_may_only_read_the_bench",
                  .lines = {FOUND, FETCH_DONE},
                  .exitCode = 0,
                  .file = kReport,
                  .memory = kUnchanged,
                  .figuresLost = true,
                  .otherUser = true,
                  .tamper = [](const TempBench& bench) {
                    ReadOnly(0444)(bench);
                    SetMode(bench.work(), 0777);
                  }});

  // The state file cannot grow past the limit: the write fails with EFBIG, not with SIGXFSZ.
  row = FirstWriteFails("file_size_limit", "File too large");
  row.wrapper = {"/usr/bin/prlimit", "--fsize=4096"};
  row.repair = [](const TempBench&) {};
  rows.push_back(row);

  // The lock file made a directory while the dialogue waits.
  row = FirstWriteFails("lock_made_a_directory_during_the_dialogue", "/lock is not a regular file");
  row.cues = {
      {.waitFor = ERASE_PROMPT, .keys = MISSION_ANSWERS, .tamper = [](const TempBench& bench) {
         const std::string lock = bench.bench() + "/lock";
         ASSERT_EQ(unlink(lock.c_str()), 0);
         ASSERT_EQ(mkdir(lock.c_str(), 0755), 0);
       }}};
  row.repair = [](const TempBench& bench) { fs::remove(bench.bench() + "/lock"); };
  rows.push_back(row);

  // The bench unloaded while the dialogue waits: the mission script finds the adapter gone.
  rows.push_back({.name = "bench_unloaded_during_the_dialogue",
                  .tool = Tool::kStart,
                  .lines = {ERASE_PROMPT, "Aquire a session --> Session aquired\n" + FIRST_WRITE},
                  .exitCode = 1,
                  .memory = kGone,
                  .benchFailure = "its state file is gone",
                  .repair =
                      [](const TempBench& bench) {
                        std::string why;
                        ASSERT_TRUE(bench.LoadDemo(why)) << why;
                      },
                  .cues = {{ERASE_PROMPT, {"unload"}, MISSION_ANSWERS}}});

  // The temporary file has a name of its own: a directory by the old name is no obstacle.
  rows.push_back({.name = "state_tmp_a_directory_is_no_obstacle",
                  .tool = Tool::kStart,
                  .lines = {FIRST_WRITE + "Memory written to Vantor\n", NEW_STATUS},
                  .exitCode = 0,
                  .memory = kNewMission,
                  .tamper = [](const TempBench& bench) {
                    ASSERT_EQ(mkdir((bench.bench() + "/state.tmp").c_str(), 0755), 0);
                  }});
  return rows;
}

class BenchFailureRows : public ::testing::TestWithParam<Row> {};

TEST_P(BenchFailureRows, EndsCompleteOrInAClearFailure) {
  CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bench, BenchFailureRows, ::testing::ValuesIn(Rows()), RowName);

// The bench fails a run at a terminal: the tool ends through its exit path, which puts the
// terminal's modes back (one key at a time without echo while it ran).
TEST(BenchFailure, TheTerminalIsPutBackWhenTheBenchEndsTheRun) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  Child child;
  child.argv = {"/bin/sh", "-c", "\"$0\"; status=$?; stty -a; exit $status", VANSTART};
  child.terminal = Terminal::kKeyboardAndScreen;
  child.cues = {
      {ERASE_PROMPT, [&bench] { EXPECT_EQ(bench.Sim({"unload"}).exitCode, 0); }, MISSION_ANSWERS}};
  const Outcome run = bench.Run(child);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find(" failed: its state file is gone\n"), std::string::npos) << run.err;
  const std::size_t modes = run.out.find("speed ");
  ASSERT_NE(modes, std::string::npos) << run.out;
  const std::string after = " " + run.out.substr(modes) + " ";
  for (const char* mode : {" icanon ", " echo "})
    EXPECT_NE(after.find(mode), std::string::npos) << mode << " not put back:" << after;
}

}  // namespace
}  // namespace e2e
