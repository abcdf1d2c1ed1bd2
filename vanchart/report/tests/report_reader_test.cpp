// ReadReport: the blocks of real report texts, both units, the dump and the console capture,
// and the line named for input that is foreign, damaged or cut short.
#include "vanchart/report/report_reader.h"

#include <gtest/gtest.h>

#include "vanchart/report/tests/fixture_file.h"
#include "vanchart/report/tests/report_text.h"

namespace {

bool SameMinute(const LocalMinute& a, const LocalMinute& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute;
}

TEST(ReportReader, ReadsEveryBlockOfTheCelsiusFixture) {
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(FixtureText("mission_celsius.txt"), report, failure)) << failure.reason;
  EXPECT_EQ(report.serialNumber, "5E0000000A1B2C21");
  EXPECT_TRUE(report.missionInProgress);
  EXPECT_EQ(report.sampleRate, 10);
  EXPECT_EQ(report.startKind, StartKind::kTime);
  EXPECT_TRUE(SameMinute(report.missionStart, {2001, 3, 14, 9, 30}));
  EXPECT_EQ(report.missionSamples, 6);
  EXPECT_FALSE(report.fahrenheit);
  EXPECT_DOUBLE_EQ(report.highThreshold, 24.0);
  EXPECT_DOUBLE_EQ(report.lowThreshold, 20.0);
  EXPECT_TRUE(SameMinute(report.loggerClockAtDownload.minute, {2001, 3, 14, 10, 31}));
  EXPECT_EQ(report.loggerClockAtDownload.second, 12);
  EXPECT_TRUE(SameMinute(report.pcTimeAtDownload.minute, {2001, 3, 14, 10, 31}));
  EXPECT_EQ(report.pcTimeAtDownload.second, 15);

  ASSERT_EQ(report.alarms.size(), 2u);
  EXPECT_FALSE(report.alarms[0].high);
  EXPECT_TRUE(SameMinute(report.alarms[0].begin, {2001, 3, 14, 10, 20}));
  EXPECT_TRUE(report.alarms[1].high);
  EXPECT_TRUE(SameMinute(report.alarms[1].begin, {2001, 3, 14, 9, 50}));
  EXPECT_TRUE(SameMinute(report.alarms[1].end, {2001, 3, 14, 10, 0}));

  ASSERT_EQ(report.histogram.size(), 63u);
  EXPECT_DOUBLE_EQ(report.histogram[0].low, -40.0);
  EXPECT_DOUBLE_EQ(report.histogram[62].high, 85.5);
  EXPECT_EQ(report.histogram[31].count, 2);

  ASSERT_EQ(report.log.size(), 6u);
  EXPECT_TRUE(SameMinute(report.log[0].time, {2001, 3, 14, 9, 30}));
  EXPECT_DOUBLE_EQ(report.log[0].temperature, 21.5);
  EXPECT_TRUE(SameMinute(report.log[5].time, {2001, 3, 14, 10, 20}));
  EXPECT_DOUBLE_EQ(report.log[5].temperature, 19.5);
  EXPECT_FALSE(report.hasDebugDump);
}

struct VariantCase {
  const char* name;
  bool fahrenheit;
  bool debugDump;
  bool consoleCapture;
  int samples;
};

class ReportVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(ReportVariants, ReadsTheUnitTheSamplesAndTheDump) {
  const VariantCase& c = GetParam();
  ReportPlan plan;
  plan.fahrenheit = c.fahrenheit;
  plan.debugDump = c.debugDump;
  plan.consoleCapture = c.consoleCapture;
  plan.samples = Ramp(c.samples, c.fahrenheit ? -40.0 : -40.0, c.fahrenheit ? 189.5 : 87.5);
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(MakeReportText(plan), report, failure))
      << "line " << failure.line << ": " << failure.reason;
  EXPECT_EQ(report.fahrenheit, c.fahrenheit);
  EXPECT_EQ(report.hasDebugDump, c.debugDump);
  ASSERT_EQ(report.log.size(), static_cast<std::size_t>(c.samples));
  if (c.samples > 0) {
    EXPECT_DOUBLE_EQ(report.log.back().temperature, plan.samples.back());
    EXPECT_DOUBLE_EQ(report.log.front().temperature, -40.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , ReportVariants,
    ::testing::Values(VariantCase{"Celsius", false, false, false, 137},
                      VariantCase{"CelsiusWithDump", false, true, false, 137},
                      VariantCase{"Fahrenheit", true, false, false, 20},
                      VariantCase{"FahrenheitWithDump", true, true, false, 20},
                      VariantCase{"DumpOfWholeLines", false, true, false, 32},
                      VariantCase{"EmptyLogWithDump", false, true, false, 0},
                      VariantCase{"FullRingWithDump", false, true, false, 2048},
                      VariantCase{"ConsoleCapture", false, false, true, 5},
                      VariantCase{"ConsoleCaptureWithDump", true, true, true, 5}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReportReader, ALogThatRolledOverHoldsTheWholeRing) {
  ReportPlan plan;
  plan.samples = Ramp(2048, 10, 20);
  plan.missionSamples = 5000;
  plan.rollOverOccurred = true;
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(MakeReportText(plan), report, failure)) << failure.reason;
  EXPECT_EQ(report.log.size(), 2048u);
  EXPECT_TRUE(report.rollOverOccurred);
}

TEST(ReportReader, ReadsTheStartLinesWithoutATime) {
  for (const char* start : {"na", "not started yet"}) {
    ReportPlan plan;
    plan.startTime = start;
    plan.startDelay = 30;
    plan.samples = {20.0};
    ChartReport report;
    ReadFailure failure;
    ASSERT_TRUE(ReadReport(MakeReportText(plan), report, failure)) << failure.reason;
    EXPECT_EQ(report.startKind,
              std::string(start) == "na" ? StartKind::kNotApplicable : StartKind::kNotStarted);
    EXPECT_EQ(report.startDelay, 30);
  }
}

TEST(ReportReader, AcceptsDosLineEnds) {
  std::string text;
  for (const char c : FixtureText("mission_celsius.txt")) {
    if (c == '\n') text += '\r';
    text += c;
  }
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(text, report, failure)) << failure.reason;
  EXPECT_EQ(report.log.size(), 6u);
}

// A damaged text and the line at which reading must stop.
struct DamageCase {
  const char* name;
  std::string text;
  int line;
  const char* reason;  // a part of the reason
};

std::string Fixture() {
  return FixtureText("mission_celsius.txt");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

std::vector<DamageCase> DamageCases() {
  const std::string fixture = Fixture();
  const int logTitle = LineNumberOf(fixture, "Log Data");
  const int lastSample = LineNumberOf(fixture, "03/14/2001  10:20 ,  19.5");
  ReportPlan dumped;
  dumped.debugDump = true;
  dumped.samples = Ramp(20, 1, 2);
  const std::string dump = MakeReportText(dumped);
  const int dumpLog = LineNumberOf(dump, "Log:");
  ReportPlan captured;
  captured.consoleCapture = true;
  captured.samples = {1.0};
  const std::string closedTwice = MakeReportText(captured) + "End program normally\n";
  const int lastLine = LineNumberOf(closedTwice, "End program normally") + 1;
  return {
      {"Foreign", "<html>\n<body>hello</body>\n", 1, "expected \"Mission State\""},
      {"Empty", "", 1, "cut short"},
      {"CutAtALineInTheLog", FirstLines(fixture, lastSample - 1), lastSample,
       "cut short here (expected log sample 6 of 6)"},
      {"CutInTheMiddleOfALine", fixture.substr(0, fixture.find(" ,  19.5") + 6), lastSample,
       "middle of this line"},
      {"CutBeforeTheLog", FirstLines(fixture, logTitle - 1), logTitle, "\"Log Data\""},
      {"MisspelledField", Replaced(fixture, "Sample rate: 10", "Sample rat: 10"), 6,
       "Sample rate: N minute(s)"},
      {"LogInTheOtherUnit",
       Replaced(fixture, "Temperature] (Celsius)", "Temperature] (Fahrenheit)"), logTitle + 2,
       "(Celsius)"},
      {"ImpossibleDate", Replaced(fixture, "03/14/2001  10:10 ,", "02/30/2001  10:10 ,"),
       lastSample - 1, "log sample 5 of 6"},
      {"FewerSamplesThanCounted", Replaced(fixture, "Mission Samples: 6", "Mission Samples: 7"),
       lastSample + 1, "log sample 7 of 7"},
      {"TextAfterTheReport", fixture + "P.S. more text\n", lastSample + 2, "the end of the report"},
      {"ShortDumpLine", Replaced(dump, "Alarms:\n05 2A ", "Alarms:\n05 "),
       LineNumberOf(dump, "Alarms:") + 1, "16 bytes"},
      {"DumpLogCutShort", FirstLines(dump, dumpLog + 1), dumpLog + 2, "4 bytes"},
      {"TwoConsoleClosings", closedTwice, lastLine, "the end of the report"},
  };
}

TEST(ReportReader, StopsAtTheLineWhereTheTextStopsBeingAReport) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    ChartReport report;
    ReadFailure failure{};
    ASSERT_FALSE(ReadReport(c.text, report, failure));
    EXPECT_EQ(failure.line, c.line) << failure.reason;
    EXPECT_NE(failure.reason.find(c.reason), std::string::npos) << failure.reason;
    EXPECT_EQ(failure.reason.find('\n'), std::string::npos);
  }
}

}  // namespace
