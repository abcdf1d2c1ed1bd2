// The bench's reader and the built tools: a download waits through the system's own device
// search until a logger is in the reader and sees it taken out; and a logger put in the reader
// in the middle of a download is never mixed into its report. The tools select the logger by
// its identity, which the other logger does not answer to, so the download either completes
// with the first logger's data alone, once that one is back, or ends clearly at a key.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/bench_fixture.h"
#include "tests/e2e/matrix_row.h"

namespace e2e {
namespace {

const std::string DEMO_SERIAL = "9E000000053A6B21";
const std::string KEY_PRESS = "Aborting script due to key press\n";
// A quarter of the log pages' wire time on a realtime bench.
constexpr std::chrono::milliseconds STREAMING{300};

// Runs strandsim from a cue, where a failure can only be recorded.
void SimFromCue(const TempBench& bench, const std::vector<std::string>& args) {
  const Outcome run = bench.Sim(args);
  EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
}

// A download of the logger in the reader on its own, into `name`: the report, PC time masked.
std::string Reference(const TempBench& bench, const std::string& name) {
  Child fetch;
  fetch.argv = {VANFETCH, name};
  const Outcome run = bench.Run(fetch);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  return MaskPcTime(ReadFile(bench.work() + "/" + name));
}

// Adds a demo logger of `kind` to the tray with its clock stopped, so that every download of it
// reads the same bytes; its serial. The logger in the reader goes back in.
std::string AddStopped(const TempBench& bench, const std::string& kind) {
  const Outcome added = bench.Sim({"logger", "add", "--demo", kind});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  const std::string serial = added.out.substr(0, 16);
  const Outcome listed = bench.Sim({"logger", "list"});
  const std::string reader = listed.out.substr(listed.out.find(" on-bus ") - 16, 16);
  std::string why;
  EXPECT_TRUE(bench.SimAll({{"insert", serial}, {"clock", "stop"}, {"insert", reader}}, why))
      << why;
  return serial;
}

TEST(Reader, ADownloadWaitsForALoggerInTheReaderAndSeesItTakenOut) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  const std::string reference = Reference(bench, "reference.txt");
  ASSERT_TRUE(bench.SimAll({{"remove"}, {"timing", "realtime"}}, why)) << why;

  Child fetch;
  fetch.argv = {VANFETCH, "mission.txt"};
  fetch.cues = {{"Search for Vantor --> Vantor not on Strand Net\n.",
                 [&bench] {
                   SimFromCue(bench, {"insert", DEMO_SERIAL});
                 },
                 ""}};
  const Outcome run = bench.Run(fetch);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.cuesSeen, 1u) << run.out;
  EXPECT_NE(run.out.find("Vantor found: " + DEMO_SERIAL + "\n"), std::string::npos) << run.out;
  EXPECT_TRUE(MaskPcTime(ReadFile(bench.work() + "/mission.txt")) == reference)
      << "the report differs from a download of the logger on its own";

  // Taken out again, the search finds nothing until a key gives up.
  ASSERT_TRUE(bench.SimAll({{"remove"}}, why)) << why;
  Child again;
  again.argv = {VANFETCH, "again.txt"};
  again.terminal = Terminal::kKeyboardAndScreen;
  again.cues = {{"Search for Vantor --> Vantor not on Strand Net\n..", {}, "q"}};
  const Outcome gaveUp = bench.Run(again);
  EXPECT_EQ(gaveUp.exitCode, 1) << gaveUp.out;
  EXPECT_NE(gaveUp.out.find(KEY_PRESS + NOT_DOWNLOADED), std::string::npos) << gaveUp.out;
}

// How a download that met the second logger ends: the first put back, or a key.
struct Ending {
  const char* name;
  bool firstComesBack;
};

// The second logger goes in a little after the log pages begin to stream, which takes over a
// second on a realtime bench, so that it meets the stream between two of its blocks; on a
// machine so slow that the download ended first, the run is tried again, and its report must
// still be the first logger's alone.
TEST(Reader, ALoggerPutInTheReaderMidDownloadIsNeverMixedIn) {
  const Ending endings[] = {{"the first logger comes back", true}, {"a key gives up", false}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    TempBench bench;
    std::string why;
    ASSERT_TRUE(bench.ok());
    ASSERT_TRUE(bench.LoadDemo(why)) << why;
    // The first logger's log is full, so that every log page differs from the second one's.
    const std::string first = AddStopped(bench, "rolled-over");
    const std::string second = AddStopped(bench, "clean");
    ASSERT_TRUE(bench.SimAll({{"insert", second}}, why)) << why;
    const std::string secondReport = Reference(bench, "second.txt");
    ASSERT_TRUE(bench.SimAll({{"insert", first}}, why)) << why;
    const std::string firstReport = Reference(bench, "first.txt");
    ASSERT_NE(secondReport, firstReport);
    ASSERT_TRUE(bench.SimAll({{"timing", "realtime"}}, why)) << why;

    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      Child fetch;
      fetch.argv = {VANFETCH, "mission.txt"};
      fetch.terminal = Terminal::kKeyboardAndScreen;
      fetch.cues = {{"Read the log pages --> ",
                     [&] {
                       std::this_thread::sleep_for(STREAMING);
                       SimFromCue(bench, {"insert", second});
                     },
                     ""},
                    {"Vantor not on Strand Net",
                     [&] {
                       if (ending.firstComesBack) SimFromCue(bench, {"insert", first});
                     },
                     ending.firstComesBack ? "" : "q"}};
      const Outcome run = bench.Run(fetch);
      const std::string report = MaskPcTime(ReadFile(bench.work() + "/mission.txt"));
      landed = run.cuesSeen == 2;
      if (!landed) {
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_TRUE(report == firstReport)
            << "a download that met no failure mixed in another logger";
        ASSERT_TRUE(bench.SimAll({{"insert", first}}, why)) << why;
      } else if (ending.firstComesBack) {
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Read the log pages --> Vantor not on Strand Net\n"),
                  std::string::npos)
            << run.out;
        EXPECT_TRUE(report == firstReport) << "the report is not the first logger's alone:\n"
                                           << report;
      } else {
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(KEY_PRESS + NOT_DOWNLOADED), std::string::npos) << run.out;
        EXPECT_EQ(report, "");
      }
    }
    EXPECT_TRUE(landed) << "the second logger never went in while the log pages streamed";
  }
}

}  // namespace
}  // namespace e2e
