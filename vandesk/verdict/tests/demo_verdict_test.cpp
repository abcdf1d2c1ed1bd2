// The verdict on what the desk meets: strandsim's demo missions downloaded by vanfetch.
#include <gtest/gtest.h>

#include <string>

#include "vanchart/report/report_reader.h"
#include "vandesk/verdict/mission_verdict.h"
#include "vanfetch/tests/test_bench.h"

namespace {

// The report vanfetch writes of a logger carrying the demo mission `kind`.
std::string DemoReport(const char* kind) {
  // A new bench for each call, so one demo mission cannot show up in another's report.
  TestBench bench;
  // The first command spells out its type so that the braced list has an element type; the second
  // converts to it.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"load", "--force"}, {"timing", "instant"}}) {
    const ProgramRun run = bench.Sim(command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
  const ProgramRun added = bench.Sim({"logger", "add", "--demo", kind});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // The first 16 characters that the add command prints are what insert takes to pick out the
  // logger just made.
  const ProgramRun inserted = bench.Sim({"insert", added.out.substr(0, 16)});
  EXPECT_EQ(inserted.exitCode, 0) << inserted.err;
  // The logger has to be inserted by now. The report is written under the bench's directory, where
  // it is read back below.
  const ProgramRun fetched = bench.Run(VANFETCH_PATH, {"report.txt"});
  EXPECT_EQ(fetched.exitCode, 0) << fetched.out << fetched.err;
  return ReadFile(bench.dir() + "/report.txt");
}

MissionVerdict DemoVerdict(const char* kind) {
  ChartReport report;
  ReadFailure failure;
  const std::string text = DemoReport(kind);
  // A failed read is recorded without stopping, so a verdict still follows; look at this message
  // first when both fail.
  EXPECT_TRUE(ReadReport(text, report, failure)) << kind << ": " << failure.reason;
  return JudgeMission(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY));
}

TEST(DemoVerdict, EachDemoMissionGetsTheVerdictItsStoryTells) {
  const MissionVerdict clean = DemoVerdict("clean");
  EXPECT_EQ(clean.kind, VERDICT_WITHIN_LIMITS) << clean.text;

  const MissionVerdict excursions = DemoVerdict("excursions");
  EXPECT_EQ(excursions.kind, VERDICT_EXCURSIONS) << excursions.text;
  // The number of periods is left open, so the demo's data may change as long as both sides still
  // have some.
  EXPECT_GT(excursions.below.periods, 0);
  EXPECT_GT(excursions.above.periods, 0);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(excursions.text.rfind("excursions: ", 0), 0u);
  EXPECT_NE(excursions.text.find(" below 14.0 C for "), std::string::npos) << excursions.text;
  EXPECT_NE(excursions.text.find(" above 26.0 C for "), std::string::npos) << excursions.text;

  const MissionVerdict rolled = DemoVerdict("rolled-over");
  EXPECT_EQ(rolled.kind, VERDICT_INCOMPLETE) << rolled.text;
  EXPECT_EQ(rolled.text.rfind("incomplete: the log holds 2048 of the mission's 2161 samples", 0),
            0u)
      << rolled.text;

  // Without samples the text holds no figures, so it can be compared whole.
  EXPECT_EQ(DemoVerdict("delayed").text, "no data: start delay still running");
  EXPECT_EQ(DemoVerdict("new").text, "no data: never started");
}

}  // namespace
