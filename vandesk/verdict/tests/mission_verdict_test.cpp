// The verdict on missions of every shape: excursions counted and timed per side, within limits on
// and off the thresholds, and never within limits for a mission that is not all there.
#include "vandesk/verdict/mission_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vanchart/report/tests/chart_samples.h"

namespace {

// Takes the plan through the real report reader and statistics, so these tests cover the verdict
// on what a reader would see rather than on statistics filled in by hand.
MissionVerdict Judged(const ReportPlan& plan) {
  const ChartReport report = ReadPlan(plan);
  return JudgeMission(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY));
}

MissionVerdict JudgedCase(const std::string& name) {
  return Judged(ChartCasePlan(name));
}

// Runs of samples beyond the thresholds, each run followed by a sample within them.
ReportPlan RunsPlan(const std::vector<int>& below, const std::vector<int>& above) {
  ReportPlan plan;
  plan.lowThreshold = 2.0;
  plan.highThreshold = 8.0;
  // Starts within the thresholds, so that the first run begins with a crossing.
  plan.samples.push_back(5.0);
  // The 5.0 after each run ends its alarm period. Without it, runs of 10 and 10 would merge into
  // one period of 20 samples.
  for (int run : below) {
    plan.samples.insert(plan.samples.end(), static_cast<std::size_t>(run), 1.0);
    plan.samples.push_back(5.0);
  }
  for (int run : above) {
    plan.samples.insert(plan.samples.end(), static_cast<std::size_t>(run), 9.5);
    plan.samples.push_back(5.0);
  }
  // Comes last because the alarms and the histogram are recorded from samples that must already be
  // in the plan.
  RecordAlarmsAndHistogram(plan);
  return plan;
}

// The sums behind the text: 37 samples of 10 minutes make 370 minutes, or 6 h 10 min, and 93 make
// 930, or 15 h 30 min.
TEST(Verdict, CountsAndTimesTheExcursionsOfEachSide) {
  // 37 samples of 10 minutes below in four periods, 93 above in three.
  const MissionVerdict both = Judged(RunsPlan({10, 10, 10, 7}, {30, 30, 33}));
  EXPECT_EQ(both.kind, VERDICT_EXCURSIONS);
  EXPECT_EQ(both.text, "excursions: 4 below 2.0 C for 6 h 10 min, 3 above 8.0 C for 15 h 30 min");
  EXPECT_EQ(both.below.periods, 4);
  EXPECT_EQ(both.below.minutes, 370);
  EXPECT_EQ(both.above.minutes, 930);
  // A side without a period is left out altogether, with no "0 below" in the text.
  EXPECT_EQ(Judged(RunsPlan({}, {1})).text, "excursions: 1 above 8.0 C for 10 min");
  EXPECT_EQ(Judged(RunsPlan({2}, {})).text, "excursions: 1 below 2.0 C for 20 min");
  // The time is the total of a side: two periods above share the 20 minutes.
  EXPECT_EQ(JudgedCase("OutsideBothThresholds").text,
            "excursions: 1 below 2.5 C for 20 min, 2 above 30.0 C for 20 min");
  const MissionVerdict fahrenheit = JudgedCase("Fahrenheit");
  EXPECT_NE(fahrenheit.text.find(" F for "), std::string::npos) << fahrenheit.text;
}

TEST(Verdict, APeriodLongerThanTheLoggerCountsIsTimedFromAWholeLog) {
  // 300 samples above: the logger's period stops at 255, the log holds all of them.
  const MissionVerdict longRun = Judged(RunsPlan({}, {300}));
  EXPECT_EQ(longRun.kind, VERDICT_EXCURSIONS) << longRun.text;
  // 300 samples of 10 minutes. Taken from the capped alarm period, the time would be 255 samples,
  // or 2550 minutes.
  EXPECT_EQ(longRun.above.minutes, 3000);
}

// A sample equal to a threshold is not beyond it, so a flat mission lying on both thresholds has
// no excursion.
TEST(Verdict, SamplesOnTheThresholdsOrFarFromThemAreWithinLimits) {
  for (const char* name : {"FlatOnBothThresholds", "FarThresholds", "OneSample"}) {
    const MissionVerdict verdict = JudgedCase(name);
    EXPECT_EQ(verdict.kind, VERDICT_WITHIN_LIMITS) << name << ": " << verdict.text;
    EXPECT_EQ(verdict.text, "within limits");
  }
}

TEST(Verdict, AMissionNotAllThereIsIncompleteAndSaysWhy) {
  struct Case {
    const char* name;
    // Only the start of the text is compared; excursions may follow the reasons.
    const char* begins;
  } cases[] = {
      {"RolledOver", "incomplete: the log holds 2048 of the mission's "},
      {"RolledOverFullAlarmMemory",
       "incomplete: the log holds 2048 of the mission's 4000 "
       "samples; the alarm memory is full on "},
      {"HistogramTooHigh", "incomplete: inconsistent data (1 finding)"},
      {"UnplacedAlarm", "incomplete: inconsistent data (1 finding)"},
  };
  for (const Case& c : cases) {
    const MissionVerdict verdict = JudgedCase(c.name);
    EXPECT_EQ(verdict.kind, VERDICT_INCOMPLETE) << c.name << ": " << verdict.text;
    EXPECT_EQ(verdict.text.rfind(c.begins, 0), 0u) << c.name << ": " << verdict.text;
  }
  // The excursions known so far follow the reasons.
  const MissionVerdict full = JudgedCase("RolledOverFullAlarmMemory");
  EXPECT_NE(full.text.find(" below 2.5 C for "), std::string::npos) << full.text;
}

// Thirteen runs of one sample each, of which the alarm memory holds twelve. The log is whole, so
// the time still covers all thirteen: 130 minutes, or 2 h 10 min, beside a count of 12.
TEST(Verdict, AFullAlarmMemoryIsIncompleteEvenWithAWholeLog) {
  const MissionVerdict verdict = Judged(RunsPlan({}, std::vector<int>(13, 1)));
  EXPECT_EQ(verdict.kind, VERDICT_INCOMPLETE);
  EXPECT_EQ(verdict.text,
            "incomplete: the alarm memory is full on the high side; 12 above 8.0 C for 2 h 10 min");
}

TEST(Verdict, NoSampleIsNoDataAndSaysWhy) {
  const MissionVerdict empty = JudgedCase("NoSamples");
  EXPECT_EQ(empty.kind, VERDICT_NO_DATA);
  EXPECT_EQ(empty.text.rfind("no data: ", 0), 0u) << empty.text;
  ReportPlan delayed;
  delayed.startTime = "na";
  delayed.startDelay = 90;
  // No sample taken and a delay above zero together give the reason "start delay still running".
  delayed.missionSamples = 0;
  RecordAlarmsAndHistogram(delayed);
  EXPECT_EQ(Judged(delayed).text, "no data: start delay still running");
  ReportPlan never;
  // This start time makes the mission one that never started, and that reason is tested before the
  // empty sample count.
  never.startTime = "not started yet";
  never.missionSamples = 0;
  RecordAlarmsAndHistogram(never);
  EXPECT_EQ(Judged(never).text, "no data: never started");
  EXPECT_STREQ(VerdictKindName(VERDICT_NO_DATA), "no data");
}

// Runs over all the chart cases, so a case added there is checked here without further work.
TEST(Verdict, EveryTextIsOneLineOfAscii) {
  for (const ChartCase& c : ChartCases()) {
    const MissionVerdict verdict = Judged(c.plan);
    // Programs may read the kind and people the text, so the text has to open with the name of its
    // own kind.
    EXPECT_EQ(verdict.text.rfind(VerdictKindName(verdict.kind), 0), 0u) << verdict.text;
    // The range from 0x20 to 0x7e shuts out line breaks and other control characters, as well as
    // each byte of a multi-byte character such as a degree sign, whether char is signed or not.
    for (const char ch : verdict.text)
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.name << ": " << verdict.text;
  }
}

}  // namespace
