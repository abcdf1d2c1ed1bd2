// strandsim as its users run it, process by process: state kept across processes, refusals
// with one line, bench files that are links, FIFOs or directories, concurrent writers, writers
// killed at any moment, and the loader's answer to a missing or damaged bench.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/interrupts.h"
#include "sim/drivers/resident_bench.h"
#include "sim/strandsim/tests/strandsim_fixture.h"
#include "tests/support/background_process.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace sim {
namespace {

using testsupport::Outcome;
using testsupport::RunCommand;

class Strandsim : public StrandsimFixture {
 protected:
  Strandsim() : StrandsimFixture("strandsim-test") {}

  std::string ReadFile(const char* name) { return testsupport::ReadFile(dir.Join(name)); }
};

TEST_F(Strandsim, KeepsTheBenchAcrossProcesses) {
  Ok({"load"});
  // With the clock stopped, the time that passes between processes cannot change the register
  // bytes compared below.
  Ok({"clock", "stop"});
  Ok({"poke", "0x0100", "DE", "AD", "beef"});
  // 256 is 0x0100 in decimal, so this also checks that both notations lead to the same address,
  // and that hex pairs may be split or joined, in either case.
  EXPECT_EQ(Ok({"peek", "256", "4"}), "0100: DE AD BE EF\n");
  Ok({"clock", "set", "2030-01-02 03:04:05"});
  // The time is held in BCD, seconds first: 05 04 03 is 03:04:05, the next 03 is the weekday (a
  // Wednesday), 02 the day, 81 month 01 with its top bit set, and 30 the year.
  EXPECT_EQ(Ok({"peek", "0x200", "7"}), "0200: 05 04 03 03 02 81 30\n");
  // 90 minutes after 03:04:05 is 04:34:05: `advance` moves the clock even while it is stopped.
  Ok({"advance", "90m"});
  EXPECT_EQ(Ok({"peek", "0x200", "7"}), "0200: 05 34 04 03 02 81 30\n");
  Ok({"serial", "0102030405060721"});
  Ok({"fault", "short", "2"});
  Ok({"fault", "crc", "130", "3"});
  // The ID comes as two words and is kept as one text with a blank between them, as the `show`
  // output below confirms.
  Ok({"slot", "62", "id", "FOREIGN", "driver"});
  Ok({"port", "fail"});
  const std::string show = Ok({"show"});
  for (const char* expected :
       {"identity: 0102030405060721 (family 0x21), attached", "clock: 2030-01-02 04:34:05, stopped",
        "\nfaults: short 2; crc page 130, 3 times\n", "slot 62: foreign ID \"FOREIGN driver\"",
        "default port: none"}) {
    EXPECT_NE(show.find(expected), std::string::npos) << expected << "\n" << show;
  }
  Ok({"unload"});
  EXPECT_FALSE(BenchExists(dir.path().c_str()));
}

TEST_F(Strandsim, DemoHasAThreeDayMissionWithAlarmsOnBothSides) {
  Ok({"load", "--demo"});
  // 3 days of 1440 minutes at one sample per 10 minutes are 432 intervals, and the sample at the
  // start makes 433.
  EXPECT_NE(Ok({"show"}).find("samples: 433 in the mission"), std::string::npos);
  // 0x220 and 0x250 are the first bytes of the low and the high alarm entries, 48 bytes apart. A
  // value other than zero means that at least one period was recorded on that side.
  EXPECT_NE(Ok({"peek", "0x220", "1"}), "0220: 00\n");
  EXPECT_NE(Ok({"peek", "0x250", "1"}), "0250: 00\n");
  // A second load without --force must fail and keep the demo; the forced one after it, without
  // --demo, leaves no mission.
  EXPECT_EQ(Run({"load"}).exitCode, 1);
  Ok({"load", "--force"});
  EXPECT_NE(Ok({"show"}).find("mission: none in progress"), std::string::npos);
}

TEST_F(Strandsim, RefusesWithOneClearLine) {
  // Each refusal with what its line must say; a number out of range names its range.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{"show"}, "no bench"},  // no bench yet
      {{"load", "--dem"}, "--dem"},
      {{"frobnicate"}, "unknown command"},
      {{"peek", "0x1800", "1"}, "0x0000-0x17FF"},
      {{"peek", "0x17F0", "17"}, "0x0000-0x17FF"},
      {{"poke", "0x17FF", "0102"}, "past the end"},
      {{"poke", "0", "ABC"}, "hex pairs"},
      {{"clock", "set", "2026-02-30 00:00:00"}, "from 1900 to 2099"},
      {{"clock", "later"}, "clock run | stop"},
      {{"advance", "3w"}, "at most 100 years"},
      {{"advance", "100000d"}, "at most 100 years"},
      {{"advance", "36601d"}, "at most 100 years"},
      {{"advance", "99999999999999999999"}, "at most 100 years"},
      {{"serial", "0102"}, "HEX16"},
      {{"timing", "fast"}, "realtime | instant"},
      {{"temperature", "wave", "x", "1"}, "-40 to 87.5"},
      {{"temperature", "wave", "20", "101"}, "AMPLITUDE 0 to 100"},
      {{"slot", "67", "main"}, "60 to 66"},
      {{"slot", "61", "length", "256"}, "N from 0 to 255"},
      {{"port", "1"}, "0 to 255 each"},
      {{"fault", "crc"}, "crc PAGE [N]"},
      {{"fault", "crc", "300"}, "PAGE is 0 to 191, not \"300\""},
      {{"fault", "crc", "130", "-2"}, "N is 0 to 2147483647"},
      {{"fault", "readpage", "256"}, "CODE is 0 to 255"},
      {{"fault", "short", "-1"}, "N is 0 to 2147483647, not \"-1\""},
      {{"stats", "again"}, "stats [reset]"},
  };
  bool loaded = false;
  for (const auto& [words, says] : refusals) {
    ExpectRefused(words, says);
    if (!loaded) Ok({"load"});
    loaded = true;
  }
  // The longest advance there is still goes.
  Ok({"advance", "36600d"});
}

// `load` says in one line what it made and where; --version is one line.
TEST_F(Strandsim, LoadSaysWhatItMadeAndVersionIsOneLine) {
  // The identity is the one a new bench starts with, printed last byte first; 21 at the end is the
  // family code.
  EXPECT_EQ(Ok({"load"}),
            "made a bench in " + dir.path() + ": logger 9E000000053A6B21 with no mission\n");
  EXPECT_EQ(Ok({"load", "--force", "--demo"}),
            "replaced the bench in " + dir.path() +
                ": logger 9E000000053A6B21 with the demo mission (433 samples so far, one every "
                "10 minutes)\n");
  // Called without the fixture's Run: main accepts --version only as the first argument, and Run
  // would put --bench before it.
  const Outcome version = RunCommand({STRANDSIM_PATH, "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "strandsim 1.03\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(Strandsim, HelpNamesEveryCommandAndTheLoggersRules) {
  const Outcome run = RunCommand({STRANDSIM_PATH, "--help"});
  EXPECT_EQ(run.exitCode, 0);
  const char* const usages[] = {
      "load [--demo] [--force]",
      "unload",
      "logger add [--serial HEX16] [--demo KIND] | logger list",
      "insert SERIAL",
      "remove",
      "show",
      "peek ADDR COUNT",
      "poke ADDR HEX...",
      "clock run | stop | set 'YYYY-MM-DD HH:MM:SS'",
      "advance DURATION",
      "serial HEX16",
      "attach",
      "detach",
      "timing realtime | instant",
      "temperature MODEL...",
      "slot NN main|sub|empty|id TEXT|length N",
      "port CH CL | port fail",
      "fault short N | crc PAGE [N] | absent N | readpage CODE [N] | noclear N | scratch N | "
      "nocopy N | clear",
      "stats [reset]"};
  for (const char* usage : usages)
    EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
  EXPECT_NE(run.out.find("strictly below the low threshold"), std::string::npos);
}

// lstat looks at the name itself, so a link gives false even when it points to a regular file.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A state or lock file that is a FIFO, a directory or a link is refused at once with one line,
// by a reader and by a writer, and nothing is written through it.
TEST_F(Strandsim, BenchFilesThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  // The victim gets a copy of the real file's content. A program that followed the link would then
  // find a good file and succeed, which the exit code check would show.
  const std::string victim = dir.Join("victim");
  struct Case {
    const char* file;
    const char* kind;
  };
  const Case cases[] = {{"state", "fifo"}, {"state", "directory"}, {"state", "link"},
                        {"lock", "fifo"},  {"lock", "directory"},  {"lock", "link"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as a " + c.kind);
    // Each case starts from a fresh bench, because the case before it ended by removing the state
    // or the lock.
    Ok({"load", "--force"});
    const std::string path = dir.Join(c.file);
    { std::ofstream(victim, std::ios::trunc) << ReadFile(c.file); }
    ASSERT_EQ(unlink(path.c_str()), 0);
    int made = 0;
    if (std::strcmp(c.kind, "fifo") == 0) made = mkfifo(path.c_str(), 0644);
    if (std::strcmp(c.kind, "directory") == 0) made = mkdir(path.c_str(), 0755);
    if (std::strcmp(c.kind, "link") == 0) made = symlink(victim.c_str(), path.c_str());
    // Some file systems do not allow these kinds of file. The skip ends the whole test, not just
    // this case.
    if (made != 0) GTEST_SKIP() << "cannot make a " << c.kind << " in a temporary directory";
    const std::string before = testsupport::ReadFile(victim);
    // `show` stands for the readers and `poke` for the writers. If either opened a FIFO in the
    // ordinary way it would wait for the other end, and the run would hang.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"show"}, {"poke", "0x300", "AA"}}) {
      const Outcome run = Run(words);
      EXPECT_EQ(run.exitCode, 1) << words[0];
      const std::string tail = path + " is not a regular file\n";
      EXPECT_EQ(run.err.rfind("strandsim: ", 0), 0u) << run.err;
      EXPECT_TRUE(run.err.ends_with(tail)) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // A write that went through the link would show up here as changed content.
    EXPECT_EQ(testsupport::ReadFile(victim), before);
    // remove_all also takes a directory, and for a link it removes the link and not the victim,
    // which goes in the next step.
    std::filesystem::remove_all(path);
    std::filesystem::remove(victim);
  }
}

// The temporary file of a change has a name of its own, created exclusively: a link planted
// under the old fixed name is never written through, and a directory there is no obstacle.
TEST_F(Strandsim, AChangeNeverWritesThroughALinkAtTheTemporaryName) {
  Ok({"load"});
  const std::string victim = dir.Join("victim");
  std::ofstream(victim) << "precious\n";
  // Two obstacles at once: a link under a plain temporary name and a directory under a numbered
  // one. The poke has to succeed despite both.
  ASSERT_EQ(symlink(victim.c_str(), dir.Join("state.tmp").c_str()), 0);
  ASSERT_EQ(mkdir(dir.Join("state.tmp.1").c_str(), 0755), 0);
  Ok({"poke", "0x300", "AA"});
  EXPECT_EQ(Ok({"peek", "0x300", "1"}), "0300: AA\n");
  EXPECT_EQ(testsupport::ReadFile(victim), "precious\n");
  // The state must still be a file of its own: neither the link nor its target may have taken its
  // place.
  EXPECT_TRUE(IsRegularFile(dir.Join("state")));
  // A killed writer's leftovers go with the next change and with the bench.
  std::ofstream(dir.Join("state.tmp.99999.0")) << "half a bench";
  Ok({"poke", "0x301", "BB"});
  EXPECT_FALSE(std::filesystem::exists(dir.Join("state.tmp.99999.0")));
  // The test clears away its own directory and the victim so that `unload` can remove the bench
  // directory. The state.tmp link is not removed here, so the program has to have dealt with it
  // for the last check to pass.
  std::filesystem::remove(dir.Join("state.tmp.1"));
  std::filesystem::remove(victim);
  Ok({"unload"});
  EXPECT_FALSE(std::filesystem::exists(dir.path()));
}

// A change replaces the state file with one of the same mode, whatever the writer's umask: a
// bench its owner made private stays so, and one changed under umask 777 still reads.
TEST_F(Strandsim, AChangeKeepsTheStateFilesModeUnderAnyUmask) {
  Ok({"load"});
  const std::string state = dir.Join("state");
  ASSERT_EQ(chmod(state.c_str(), 0600), 0);
  const std::string command = std::string("umask 777 && exec '") + STRANDSIM_PATH + "' --bench '" +
                              dir.path() + "' poke 0x300 5A";
  EXPECT_EQ(RunCommand({"/bin/sh", "-c", command}).exitCode, 0);
  struct stat info {};
  ASSERT_EQ(stat(state.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(Ok({"peek", "0x300", "1"}), "0300: 5A\n");
}

// Started with a standard stream closed, strandsim lends its number to no bench file: what it
// prints never lands in the lock or the state, and the change it makes is kept.
TEST_F(Strandsim, AClosedStandardStreamLendsItsNumberToNoBenchFile) {
  Ok({"load"});
  // exec replaces the shell with strandsim, which then starts with exactly the descriptors the
  // redirection left open.
  const std::string command =
      std::string("exec '") + STRANDSIM_PATH + "' --bench '" + dir.path() + "' ";
  // A newly opened file gets the lowest free number, so with 1 or 2 closed a bench file could take
  // the place of an output stream. The last case closes all three streams.
  for (const char* closing : {">&-", "2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(closing);
    const std::string before = ReadFile("state");
    EXPECT_EQ(RunCommand({"/bin/sh", "-c", command + "show " + closing}).exitCode, 0);
    EXPECT_EQ(RunCommand({"/bin/sh", "-c", command + "poke 0x300 5A " + closing}).exitCode, 0);
    EXPECT_EQ(Ok({"peek", "0x300", "1"}), "0300: 5A\n");
    // The lock file is expected to be empty, so a single byte of output that strayed into it would
    // be noticed.
    EXPECT_EQ(ReadFile("lock"), "");
    EXPECT_NE(ReadFile("state"), before);  // the poke's change, in a state that still reads
    // Puts the byte back to 00, so that the poke of 5A in the next round is a real change again.
    Ok({"poke", "0x300", "00"});
  }
}

TEST_F(Strandsim, ConcurrentWritersLoseNoUpdate) {
  Ok({"load"});
  // Stopped first, then set: a clock set while running may tick before it is stopped.
  Ok({"clock", "stop"});
  Ok({"clock", "set", "2030-01-01 00:00:00"});
  // 6 writers with 8 rounds each make 48 pokes and 48 advances. Every poke has its own address,
  // writer * 8 + round, from 0x000 to 0x02F, so a lost update leaves a gap that no other writer
  // fills.
  constexpr int WRITERS = 6;
  constexpr int ROUNDS = 8;
  std::vector<int> writers;
  for (int writer = 0; writer < WRITERS; ++writer) {
    std::string script;
    for (int round = 0; round < ROUNDS; ++round) {
      char address[16];
      std::snprintf(address, sizeof address, "0x%03X", writer * ROUNDS + round);
      script +=
          std::string(STRANDSIM_PATH) + " --bench '" + dir.path() + "' poke " + address + " A5 && ";
      script += std::string(STRANDSIM_PATH) + " --bench '" + dir.path() + "' advance 60s && ";
    }
    // The commands are joined with &&, so one failed command fails the whole script and shows in
    // its exit code; "true" closes the chain.
    writers.push_back(testsupport::StartInBackground({"/bin/sh", "-c", script + "true"}));
  }
  for (int pid : writers)
    EXPECT_EQ(testsupport::WaitForBackground(pid), 0);
  const std::string pokes = Ok({"peek", "0", std::to_string(WRITERS * ROUNDS)});
  // Each A5 holds one A, and the row labels 0000, 0010 and 0020 hold none, so the number of A's is
  // the number of pokes kept.
  EXPECT_EQ(std::count(pokes.begin(), pokes.end(), 'A'), WRITERS * ROUNDS) << pokes;
  // 48 minutes of advances on a stopped clock: every one of them counted.
  EXPECT_EQ(Ok({"peek", "0x200", "3"}), "0200: 00 48 00\n");
}

TEST_F(Strandsim, AWriterKilledAtAnyMomentLeavesABenchThatLoads) {
  Ok({"load", "--demo"});
  // A fixed seed gives the same series of delays in each run, though the moment a kill hits still
  // depends on the machine.
  std::mt19937 random(12345);
  const std::string loop = "while :; do " + std::string(STRANDSIM_PATH) + " --bench '" +
                           dir.path() + "' poke 0x100 0102 && " + STRANDSIM_PATH + " --bench '" +
                           dir.path() + "' advance 10m; done";
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int pid = testsupport::StartInBackground({"/bin/sh", "-c", loop});
    // Between 2 and just under 32 milliseconds, so that the kills fall at different points of the
    // loop's load, change and write.
    usleep(static_cast<useconds_t>(2000 + random() % 30000));
    // The negative number sends the signal to the whole process group, so the strandsim process
    // that is running dies along with the shell that started it.
    kill(-pid, SIGKILL);
    testsupport::WaitForBackground(pid);
    usleep(2000);  // let the killed group's last member go
    const Outcome run = Run({"show"});
    // Stops at the first bench that does not load, with the files still as the killed writer left
    // them.
    ASSERT_EQ(run.exitCode, 0) << "attempt " << attempt << ": " << run.err;
  }
}

TEST_F(Strandsim, LoaderSaysOneLineForADamagedBenchAndLeavesItAlone) {
  Ok({"load"});
  {
    std::ofstream state(dir.Join("state"), std::ios::trunc);
    // A valid first line, but the file stops before its "end" line, as if it had been cut short.
    state << "strandsim-bench 1\nanchor 12\n";
  }
  std::filesystem::remove(dir.Join("lock"));  // reading must not even create it
  const std::string damaged = ReadFile("state");
  const Outcome run = Run({"show"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "strandsim: bench " + dir.path() +
                         " cannot be read: the bench file is cut short (no \"end\" line)\n");

  // The loader runs inside the test process and finds the bench through this variable, not through
  // --bench, so its message has to be captured from the test's own standard error.
  setenv("STRAND_BENCH", dir.path().c_str(), 1);
  testing::internal::CaptureStderr();
  SimLoadResident();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "strandsim: bench " + dir.path() +
                      " cannot be read: the bench file is cut short (no \"end\" line)\n");
  // Segment and offset joined by OR are 0 only if both are 0: the loader has installed nothing at
  // either interrupt.
  EXPECT_EQ(ReadVector(0x60).segment | ReadVector(0x60).offset, 0);
  EXPECT_EQ(ReadVector(0x61).segment | ReadVector(0x61).offset, 0);
  // Neither `show` nor the loader may repair or rewrite the damaged file, or bring back the lock
  // that was removed above.
  EXPECT_EQ(ReadFile("state"), damaged);
  EXPECT_FALSE(std::filesystem::exists(dir.Join("lock")));
  unsetenv("STRAND_BENCH");
}

TEST_F(Strandsim, LoaderSaysHowToMakeAMissingBenchAndAddsItsFiguresAtTheEnd) {
  // A bench can be missing in two ways: the directory is not there, or it is there but holds no
  // bench. Both must give the same advice.
  for (const std::string& none : {dir.Join("none"), dir.path()}) {
    setenv("STRAND_BENCH", none.c_str(), 1);
    testing::internal::CaptureStderr();
    SimLoadResident();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "strandsim: no bench in " + none + " (strandsim load --demo makes one)\n");
    EXPECT_EQ(ReadVector(0x61).segment | ReadVector(0x61).offset, 0);
  }
  // Looking for a bench must not create its directory.
  EXPECT_FALSE(std::filesystem::exists(dir.Join("none")));

  Ok({"load"});
  Ok({"timing", "instant"});
  setenv("STRAND_BENCH", dir.path().c_str(), 1);
  SimLoadResident();
  RegisterBlock reset{};
  // The high byte of ax is 1 and the low byte 0. This one call is the single reset that the
  // figures below count, and it answers with 1 in the low byte.
  reset.ax = 0x0100;
  IssueInterrupt(0x61, reset);
  EXPECT_EQ(LowByte(reset.ax), 1);
  // The bench has to be closed before `stats` runs, because that is a separate process and sees
  // only what has been written to the files.
  SimCloseBench();
  unsetenv("STRAND_BENCH");
  const std::string stats = Ok({"stats"});
  EXPECT_NE(stats.find("resets: 1\n"), std::string::npos) << stats;
  // The reset counts as 1000 microseconds on the wire even though the timing is set to instant.
  EXPECT_NE(stats.find("wire_us: 1000\n"), std::string::npos) << stats;
  Ok({"stats", "reset"});
  EXPECT_NE(Ok({"stats"}).find("resets: 0\n"), std::string::npos);
}

}  // namespace
}  // namespace sim
