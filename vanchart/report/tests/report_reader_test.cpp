// ReadReport: the blocks of real report texts, both units, the dump and the console capture,
// and the line named for input that is foreign, damaged or cut short.
#include "vanchart/report/report_reader.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "vanchart/report/tests/fixture_file.h"
#include "vanchart/report/tests/report_text.h"

namespace {

// Exercises ReadReport from both sides: texts it must accept, and texts it must refuse at a given
// line. The accepted ones come from a stored fixture or from a ReportPlan turned into text by
// MakeReportText. The refused ones are mostly the same texts with one spot altered or the end cut
// off, listed as DamageCase tables that ExpectEachRefusedAtItsLine runs through. Since the rest of
// the text stays sound, the line and reason reported can be tied to that one change.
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
  // The PC's time differs from the logger's clock by three seconds, so the checks would notice the
  // two being swapped.
  EXPECT_TRUE(SameMinute(report.pcTimeAtDownload.minute, {2001, 3, 14, 10, 31}));
  EXPECT_EQ(report.pcTimeAtDownload.second, 15);

  ASSERT_EQ(report.alarms.size(), 2u);
  // The LOW period comes first although it begins half an hour after the HIGH one: the list is
  // ordered by side, not by time.
  EXPECT_FALSE(report.alarms[0].high);
  EXPECT_TRUE(SameMinute(report.alarms[0].begin, {2001, 3, 14, 10, 20}));
  EXPECT_TRUE(report.alarms[1].high);
  EXPECT_TRUE(SameMinute(report.alarms[1].begin, {2001, 3, 14, 9, 50}));
  EXPECT_TRUE(SameMinute(report.alarms[1].end, {2001, 3, 14, 10, 0}));

  ASSERT_EQ(report.histogram.size(), 63u);
  // Bin b runs from 2b - 40 to 1.5 degrees above that, the last half-degree step inside it. Bin 62
  // is therefore 84.0 to 85.5, and bin 31, checked below, starts at 22.0.
  EXPECT_DOUBLE_EQ(report.histogram[0].low, -40.0);
  EXPECT_DOUBLE_EQ(report.histogram[62].high, 85.5);
  EXPECT_EQ(report.histogram[31].count, 2);

  ASSERT_EQ(report.log.size(), 6u);
  EXPECT_TRUE(SameMinute(report.log[0].time, {2001, 3, 14, 9, 30}));
  EXPECT_DOUBLE_EQ(report.log[0].temperature, 21.5);
  // Sample 5 is five intervals of ten minutes after 09:30.
  EXPECT_TRUE(SameMinute(report.log[5].time, {2001, 3, 14, 10, 20}));
  EXPECT_DOUBLE_EQ(report.log[5].temperature, 19.5);
  EXPECT_FALSE(report.hasDebugDump);
}

struct VariantCase {
  // Also becomes the test's name, so it must be unique in the list and made of letters and digits.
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
  // Both ramps cover the logger's whole range: -40 is the same temperature in either unit, and
  // 87.5 C is 87.5 * 1.8 + 32 = 189.5 F. The thresholds below are likewise the same two
  // temperatures in each unit, 2.5 C being 36.5 F and 30 C being 86 F.
  plan.samples = Ramp(c.samples, -40.0, c.fahrenheit ? 189.5 : 87.5, c.fahrenheit);
  plan.lowThreshold = c.fahrenheit ? 36.5 : 2.5;
  plan.highThreshold = c.fahrenheit ? 86.0 : 30.0;
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(MakeReportText(plan), report, failure))
      << "line " << failure.line << ": " << failure.reason;
  EXPECT_EQ(report.fahrenheit, c.fahrenheit);
  EXPECT_EQ(report.hasDebugDump, c.debugDump);
  ASSERT_EQ(report.log.size(), static_cast<std::size_t>(c.samples));
  // An empty log has no first or last sample, and calling front() or back() on an empty vector is
  // undefined.
  if (c.samples > 0) {
    EXPECT_DOUBLE_EQ(report.log.back().temperature, plan.samples.back());
    EXPECT_DOUBLE_EQ(report.log.front().temperature, -40.0);
  }
}

// The sample counts are chosen around the dump's lines of 16 bytes: 137 samples leave a last line
// of 9, 32 fill two lines exactly, 2048 fill 128, and 0 leaves the dump's log without bytes.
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
  // The counter runs on past the ring's size, so the reader must expect 2048 samples here and not
  // 5000.
  plan.missionSamples = 5000;
  plan.rollOverOccurred = true;
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(MakeReportText(plan), report, failure)) << failure.reason;
  EXPECT_EQ(report.log.size(), 2048u);
  EXPECT_TRUE(report.rollOverOccurred);
}

TEST(ReportReader, ReadsTheStartLinesWithoutATime) {
  // Both wordings stand where a start time would be, and each must give its own StartKind. The
  // delay is read in either case.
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
    // The fixture is opened in binary mode, so its line ends arrive as stored and the carriage
    // return is added here before each newline.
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
  // Shown through SCOPED_TRACE when a check fails, to tell which entry of the table it was.
  const char* name;
  std::string text;
  // Counted from 1. For a text that is cut short between lines, it is the first line that is
  // absent.
  int line;
  std::string reason;  // a part of the reason
};

std::string Fixture() {
  return FixtureText("mission_celsius.txt");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Changes the first occurrence alone, so `from` must be long enough to pick out the intended
  // line. If it does not occur, find returns npos and replace throws std::out_of_range, so a case
  // cannot silently run on an unchanged text.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Each case's text refused at its line, with a one-line reason holding the case's part.
void ExpectEachRefusedAtItsLine(const std::vector<DamageCase>& cases) {
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChartReport report;
    // Value-initialised, so that a line number left by an earlier case cannot pass for this one's.
    ReadFailure failure{};
    // A text that is wrongly accepted ends the whole function, and the cases after it are not run.
    // The EXPECT_ checks below let the loop go on.
    ASSERT_FALSE(ReadReport(c.text, report, failure));
    EXPECT_EQ(failure.line, c.line) << failure.reason;
    EXPECT_NE(failure.reason.find(c.reason), std::string::npos) << failure.reason;
    EXPECT_EQ(failure.reason.find('\n'), std::string::npos);
  }
}

std::vector<DamageCase> DamageCases() {
  const std::string fixture = Fixture();
  const int logTitle = LineNumberOf(fixture, "Log Data");
  // The fixture's sixth and last sample. Several cases count from it: the line before holds sample
  // 5, the line after is the empty one that ends the block, and text placed behind the report
  // lands two lines on.
  const int lastSample = LineNumberOf(fixture, "03/14/2001  10:20 ,  19.5");
  // Twenty samples make the dump's log one full line of 16 bytes and one of 4, so a text cut after
  // the first of them must be refused with "4 bytes" expected.
  ReportPlan dumped;
  dumped.debugDump = true;
  dumped.samples = Ramp(20, 1, 2);
  const std::string dump = MakeReportText(dumped);
  const int dumpLog = LineNumberOf(dump, "Log:");
  ReportPlan captured;
  captured.consoleCapture = true;
  captured.samples = {1.0};
  // A console capture already ends with this closing line. One is accepted as part of the capture,
  // so the second is the line to be refused.
  const std::string closedTwice = MakeReportText(captured) + "End program normally\n";
  const int lastLine = LineNumberOf(closedTwice, "End program normally") + 1;
  // Cuts are tried both between lines and inside one. CutInTheMiddleOfALine keeps six characters
  // from the separator on, leaving " ,  19" of " ,  19.5": still a number, but without its
  // decimal. FewerSamplesThanCounted raises the counter to 7, so the reader looks for a seventh
  // sample and meets the empty line instead.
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

// A plan of `low` LOW and `high` HIGH alarm periods, in the report's order.
std::string WithAlarms(int low, int high) {
  // Nothing limits the numbers here, so a caller can ask for more periods than the twelve a side
  // that the reader accepts.
  ReportPlan plan;
  plan.samples = {20.0};
  plan.alarms.assign(static_cast<std::size_t>(low),
                     {false, "03/14/2001  09:30", "03/14/2001  09:30"});
  // resize keeps the LOW entries already there and appends copies of the HIGH one up to the new
  // total, which puts the LOW periods first. With `high` at 0 it changes nothing.
  plan.alarms.resize(static_cast<std::size_t>(low + high),
                     {true, "03/14/2001  09:30", "03/14/2001  09:30"});
  return MakeReportText(plan);
}

// Fields that no logger holds and vanfetch never prints, each in an otherwise sound report.
std::vector<DamageCase> ImpossibleCases() {
  const std::string f = Fixture();
  // Looks a line up in the unaltered fixture. The number also holds for the altered text, because
  // the replacements keep the count of lines.
  const auto at = [&](const std::string& line) { return LineNumberOf(f, line); };
  const std::string sample = "03/14/2001  10:00 ,  25.0";
  // The bin from 22.0 has index (22 + 40) / 2 = 31, and the reader's messages count from 1, so
  // they call it bin 32.
  const std::string bin = "  22.0 to   23.5, 2";
  const std::string sample4 = "log sample 4 of 6 at 03/14/2001  10:00";
  // 1e300 written out in full. It still fits a double, so it has to be refused for its range and
  // not for failing to parse.
  const std::string huge = "1" + std::string(300, '0') + ".0";
  // Twelve LOW periods are accepted, so the thirteenth line after the format line is the one
  // refused, where a HIGH period could still follow. With 79 HIGH periods the thirteenth is
  // refused as well, but there no further period may come.
  const std::string alarms13 = WithAlarms(13, 0);
  const std::string alarms79 = WithAlarms(0, 79);
  // Numbers are mostly set one step past their limit: 65536 for a 16-bit count, 16777216 for the
  // 24-bit sample counter, 256 for the one-byte sample rate, 88.0 for a temperature that ends at
  // 87.5. In LowAfterHigh the two alarm lines trade places, so the line looked up as HIGH in the
  // fixture holds the LOW period in the altered text.
  return {
      {"SampleOf1e16", Replaced(f, sample, "03/14/2001  10:00 ,10000000000000000.0"), at(sample),
       sample4},
      {"SampleAtAbsoluteZero", Replaced(f, sample, "03/14/2001  10:00 ,-273.1"), at(sample),
       "temperature from -40.0 to 87.5 in steps of 0.5"},
      {"SampleBelowTheRange", Replaced(f, sample, "03/14/2001  10:00 ,-300.0"), at(sample),
       sample4},
      {"SampleOf1e300", Replaced(f, sample, "03/14/2001  10:00 ," + huge), at(sample), sample4},
      {"SampleAboveTheRange", Replaced(f, sample, "03/14/2001  10:00 ,  88.0"), at(sample),
       sample4},
      {"SampleBetweenHalfDegrees", Replaced(f, sample, "03/14/2001  10:00 ,  25.3"), at(sample),
       sample4},
      {"SamplePaddedOtherwise", Replaced(f, sample, "03/14/2001  10:00 , 25.0"), at(sample),
       sample4},
      {"SampleInAFlippedYear", Replaced(f, sample, "03/14/2526  10:00 ,  25.0"), at(sample),
       sample4},
      {"SampleInTheYear9999", Replaced(f, sample, "03/14/9999  10:00 ,  25.0"), at(sample),
       sample4},
      {"SampleOffTheInterval", Replaced(f, sample, "03/14/2001  10:05 ,  25.0"), at(sample),
       "(10 minute(s) after the one before)"},
      {"FirstSampleBefore1970",
       Replaced(f, "03/14/2001  09:30 ,  21.5", "12/31/1969  23:50 ,  21.5"),
       at("03/14/2001  09:30 ,  21.5"), "log sample 1 of 6 at a time from 01/01/1970  00:00"},
      {"ThresholdOf1e24",
       Replaced(f, "High Threshold:   24.0", "High Threshold: 999999999999999983222784.0"),
       at("High Threshold:   24.0"), "a temperature the logger can hold"},
      {"ThresholdBetweenHalfDegrees", Replaced(f, "Low Threshold:   20.0", "Low Threshold:   20.2"),
       at("Low Threshold:   20.0"), "(-40.0 to 87.5 in steps of 0.5)"},
      {"CountPast16Bits", Replaced(f, bin, "  22.0 to   23.5, 65536"), at(bin),
       "COUNT from 0 to 65535"},
      {"CountOfLongMax", Replaced(f, bin, "  22.0 to   23.5, 9223372036854775807"), at(bin),
       "histogram bin 32"},
      {"NegativeCount", Replaced(f, bin, "  22.0 to   23.5, -1"), at(bin), "histogram bin 32"},
      {"BinOfNoWidth", Replaced(f, bin, "  22.0 to   22.0, 2"), at(bin),
       "\"  22.0 to   23.5, COUNT\""},
      {"BinShifted", Replaced(f, bin, "  22.5 to   24.0, 2"), at(bin), "histogram bin 32"},
      {"ThirteenLowPeriods", alarms13,
       LineNumberOf(alarms13, "Format: [(HIGH/LOW), Time/Date Range]") + 13,
       "expected a HIGH alarm period"},
      {"SeventyNineHighPeriods", alarms79,
       LineNumberOf(alarms79, "Format: [(HIGH/LOW), Time/Date Range]") + 13,
       "expected no further alarm period"},
      {"LowAfterHigh",
       Replaced(f,
                "LOW  ,  03/14/2001  10:20  to   03/14/2001  10:20\n"
                "HIGH ,  03/14/2001  09:50  to   03/14/2001  10:00\n",
                "HIGH ,  03/14/2001  09:50  to   03/14/2001  10:00\n"
                "LOW  ,  03/14/2001  10:20  to   03/14/2001  10:20\n"),
       at("HIGH ,  03/14/2001  09:50  to   03/14/2001  10:00"), "expected a HIGH alarm period"},
      {"AlarmBefore1970", Replaced(f, "LOW  ,  03/14/2001  10:20", "LOW  ,  12/31/1969  10:20"),
       at("LOW  ,  03/14/2001  10:20  to   03/14/2001  10:20"), "times from 01/01/1970  00:00"},
      {"SampleRateOf256", Replaced(f, "Sample rate: 10 ", "Sample rate: 256 "), 6,
       "N from 0 to 255"},
      {"StartDelayPast16Bits",
       Replaced(f, "Mission Start delay: 0 ", "Mission Start delay: 65536 "), 10,
       "N from 0 to 65535"},
      {"MissionSamplesPast24Bits", Replaced(f, "Mission Samples: 6", "Mission Samples: 16777216"),
       11, "N from 0 to 16777215"},
      {"CounterWithALeadingZero", Replaced(f, "Mission Samples: 6", "Mission Samples: 06"), 11,
       "\"Mission Samples: N\""},
      {"MissionStartIn2070",
       Replaced(f, "Mission Start time: 03/14/2001  09:30:00",
                "Mission Start time: 01/01/2070  00:00:00"),
       9, "a time from 01/01/1970  00:00 to 12/07/2069  00:00"},
      {"LoggerClockPastItsSpan",
       Replaced(f, "from VX7140: 03/14/2001  10:31:12", "from VX7140: 12/07/2069  00:00:01"), 16,
       "MM/DD/YYYY  HH:MM:SS\" from 01/01/1970  00:00 to 12/07/2069  00:00"},
  };
}

TEST(ReportReader, RefusesAtItsLineAFieldNoLoggerGives) {
  ExpectEachRefusedAtItsLine(ImpossibleCases());
}

TEST(ReportReader, ReadsFieldsThatAreEachPossibleThoughTheyDisagree) {
  // Every bin full: 63 x 65535 samples counted for a mission of six. And the PC's clock, which
  // is no logger's, may show any date.
  std::string text = Fixture();
  for (int b = 0; b < 63; ++b) {
    // The same rule as the bins above, with 1.5 added for the upper limit: b = 31 gives "  22.0 to
    // 23.5, ". The width of six must match the report's padding, or the search finds nothing.
    const double low = 2 * b - 40;
    char from[64];
    std::snprintf(from, sizeof from, "%6.1f to %6.1f, ", low, low + 1.5);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // Everything from the bin's limits to the end of its line is replaced, so the old count goes
    // whatever its number of digits.
    const std::size_t end = text.find('\n', at);
    text.replace(at, end - at, std::string(from) + "65535");
  }
  // The year 2201 lies far beyond the end of 2069, where the logger's own clock is refused.
  text = Replaced(text, "Current PC Time: 03/14/2001", "Current PC Time: 03/14/2201");
  ChartReport report;
  ReadFailure failure{};
  // The reader checks each field against its own range and does not weigh the histogram's total
  // against the mission's sample counter.
  ASSERT_TRUE(ReadReport(text, report, failure)) << failure.line << ": " << failure.reason;
  for (const HistogramBin& bin : report.histogram)
    EXPECT_EQ(bin.count, 65535);
  EXPECT_EQ(report.missionSamples, 6);
}

TEST(ReportReader, StopsAtTheLineWhereTheTextStopsBeingAReport) {
  ExpectEachRefusedAtItsLine(DamageCases());
}

}  // namespace
