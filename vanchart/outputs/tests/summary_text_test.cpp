// FormatSummary: the fixture's statistics as a person reads them, aligned, the unit on every
// temperature; the lines a mission longer than its log adds; an empty log; and the lines that
// tell what the download said and what the logger could not record.
#include "vanchart/outputs/summary_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>

#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/chart_samples.h"
#include "vanchart/report/tests/fixture_file.h"

namespace {

// Builds reports from a fixture text or from named plans, formats each with its statistics, and
// compares the result either as a whole text or line by line. SummaryOf runs the formatting with
// the default activation energy, and ValueOf then picks one line out of the text by its name. The
// whole-text test pins order, wording and alignment, while the others check only the lines their
// mission is about. Absent lines are tested as well, through the "(none)" that ValueOf gives for
// them.
std::string SummaryOf(const ChartReport& report) {
  return FormatSummary(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY));
}

// The value of the line `name: value`, or "(none)" when there is no such line.
std::string ValueOf(const std::string& summary, const std::string& name) {
  std::istringstream lines(summary);
  for (std::string line; std::getline(lines, line);) {
    // The colon is part of the match, so "Mean" does not stop at "Mean kinetic temperature:". The
    // first matching line wins.
    if (!line.starts_with(name + ":")) continue;
    // The search starts just past the colon and skips the padding that aligns the values. A line
    // with nothing after its colon gives an empty string, which stays distinct from a missing
    // line.
    const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "(none)";
}

TEST(SummaryText, TheFixtureMission) {
  ChartReport report;
  ReadFailure failure;
  // A failed read ends the test here, so the comparison below never works on a half-filled report.
  ASSERT_TRUE(ReadReport(FixtureText("mission_celsius.txt"), report, failure));
  // The degree sign is written as two UTF-8 bytes, and the literal is broken before the C because
  // C is a hexadecimal digit and would be taken into the escape. The figures follow from six
  // samples ten minutes apart: one below 20.0 is 10 min and 16.7 %, two above 24.0 are 20 min and
  // 33.3 %. The clock offset is 10:31:15 less 10:31:12.
  EXPECT_EQ(SummaryOf(report),
            "Device:                   VX7140 5E0000000A1B2C21\n"
            "Mission:                  in progress\n"
            "Sample rate:              10 minute(s)\n"
            "Mission start:            2001-03-14 09:30:00\n"
            "Start delay:              0 minute(s)\n"
            "Roll-over enabled:        no\n"
            "Roll-over occurred:       no\n"
            "Mission samples:          6\n"
            "Device total samples:     2911\n"
            "Unit:                     Celsius\n"
            "Low threshold:            20.0 \xC2\xB0"
            "C\n"
            "High threshold:           24.0 \xC2\xB0"
            "C\n"
            "\n"
            "Logger clock at download: 2001-03-14 10:31:12\n"
            "PC time at download:      2001-03-14 10:31:15\n"
            "Logger clock offset:      3 s behind the PC\n"
            "\n"
            "Samples in the log:       6 (the whole mission)\n"
            "First sample:             2001-03-14 09:30\n"
            "Last sample:              2001-03-14 10:20\n"
            "Minimum:                  19.5 \xC2\xB0"
            "C, first at 2001-03-14 10:20\n"
            "Maximum:                  25.0 \xC2\xB0"
            "C, first at 2001-03-14 10:00\n"
            "Mean:                     22.58 \xC2\xB0"
            "C\n"
            "Standard deviation:       1.86 \xC2\xB0"
            "C\n"
            "Mean kinetic temperature: 22.77 \xC2\xB0"
            "C\n"
            "Activation energy:        83.144 kJ/mol\n"
            "Below low threshold:      1 sample, 10 min, 16.7 %\n"
            "Above high threshold:     2 samples, 20 min, 33.3 %\n"
            "\n"
            "Low alarm periods:        1\n"
            "Low alarms in total:      10 min\n"
            "Longest low alarm:        10 min\n"
            "First low alarm:          2001-03-14 10:20\n"
            "Log below low threshold:  10 min (1 sample)\n"
            "High alarm periods:       1\n"
            "High alarms in total:     20 min\n"
            "Longest high alarm:       20 min\n"
            "First high alarm:         2001-03-14 09:50\n"
            "Log above high threshold: 20 min (2 samples)\n");
}

TEST(SummaryText, AMissionLongerThanItsLogNamesItsPartAndTheHistogramsView) {
  const std::string summary = SummaryOf(ReadPlan(ChartCasePlan("RolledOver")));
  // The log keeps the newest 2048 samples, so its first one is number 5000 - 2048 + 1 = 2953.
  EXPECT_EQ(ValueOf(summary, "Samples in the log"), "2048 (samples 2953 to 5000)");
  EXPECT_EQ(ValueOf(summary, "Whole mission (histogram)"), "2048 of 5000 samples");
  EXPECT_EQ(ValueOf(summary, "Lowest occupied bin"),
            "2.0 to 3.5 \xC2\xB0"
            "C");
  EXPECT_EQ(ValueOf(summary, "Highest occupied bin"),
            "8.0 to 9.5 \xC2\xB0"
            "C");
  // The counter-case: this mission's summary must not have the histogram's bin line at all.
  EXPECT_EQ(ValueOf(SummaryOf(ReadPlan(ChartCasePlan("DemoMission"))), "Lowest occupied bin"),
            "(none)");
}

TEST(SummaryText, EveryTemperatureCarriesTheFahrenheitUnit) {
  std::istringstream lines(SummaryOf(ReadPlan(ChartCasePlan("Fahrenheit"))));
  int temperatures = 0;
  for (std::string line; std::getline(lines, line);) {
    // Six prefixes find seven lines, because "Mean" also matches the mean kinetic temperature.
    const bool temperature = line.starts_with("Minimum") || line.starts_with("Maximum") ||
                             line.starts_with("Mean") || line.starts_with("Standard") ||
                             line.starts_with("Low threshold") ||
                             line.starts_with("High threshold");
    if (!temperature) continue;
    ++temperatures;
    // F is a hexadecimal digit too, so the literal is split after the degree sign's bytes.
    EXPECT_NE(line.find("\xC2\xB0"
                        "F"),
              std::string::npos)
        << line;
  }
  // Without this count the test would pass even if no line matched a prefix and the loop checked
  // nothing.
  EXPECT_EQ(temperatures, 7);  // two thresholds, minimum, maximum, mean, deviation, MKT
}

TEST(SummaryText, AnEmptyLogHasItsCountAndNoFigures) {
  const std::string summary = SummaryOf(ReadPlan(ChartCasePlan("NoSamples")));
  EXPECT_EQ(ValueOf(summary, "Samples in the log"), "0");
  EXPECT_EQ(ValueOf(summary, "Mean"), "(none)");
  // Here "none" is the text the summary itself prints, unlike the "(none)" around it, which means
  // that the line is absent.
  EXPECT_EQ(ValueOf(summary, "Low alarm periods"), "none");
  EXPECT_EQ(ValueOf(summary, "First low alarm"), "(none)");
}

// One expected line: the plan to build, the name before the colon, and the exact text after it.
struct LineCase {
  const char* mission;
  const char* name;
  const char* value;  // "(none)": no such line
};

// GoogleTest finds this overload through the type's namespace and uses it to name the case in its
// messages, in place of a dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.mission << ", " << c.name;
}

class SummaryLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SummaryLines, SayWhatTheDownloadAndTheLoggerCouldNotTell) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ValueOf(SummaryOf(ReadPlan(ChartCasePlan(c.mission))), c.name), c.value);
}

// Cases for one mission belong together, the absent lines included. In RolledOverFullAlarmMemory
// 276 samples of ten minutes make 1 d 22 h, and the log starts at sample 4000 - 2048 + 1 = 1953.
// In UnplacedAlarm one period of two has no place in the mission, so neither a total nor a first
// alarm may appear.
INSTANTIATE_TEST_SUITE_P(
    , SummaryLines,
    ::testing::Values(
        LineCase{"ClockTwoDaysAhead", "Logger clock at download", "2001-03-19 09:30:15"},
        LineCase{"ClockTwoDaysAhead", "PC time at download", "2001-03-17 09:30:15"},
        LineCase{"ClockTwoDaysAhead", "Logger clock offset",
                 "2 d 0 h 0 min 0 s ahead of the PC: more than a minute off, and the log's "
                 "times come from this clock"},
        LineCase{"DemoMission", "Mission's first sample", "(none)"},
        LineCase{"DelayedStart", "Mission start", "na (start delay 30 minute(s))"},
        LineCase{"DelayedStart", "Mission's first sample",
                 "2001-03-14 10:00 (from the log; the report shows the start as na: a start "
                 "delay of 30 minute(s) was set)"},
        LineCase{"RolledOverFullAlarmMemory", "Low alarm periods", "12"},
        LineCase{"RolledOverFullAlarmMemory", "Low alarm memory",
                 "full: later excursions on this side are not in the logger's alarm list"},
        LineCase{"RolledOverFullAlarmMemory", "Log below low threshold",
                 "1 d 22 h 0 min (276 samples)"},
        LineCase{"RolledOverFullAlarmMemory", "Low alarms against log",
                 "8 h 0 min more in the log: the log holds only samples 1953 to 4000 of the "
                 "mission; the alarm memory is full"},
        LineCase{"DemoMission", "Low alarms against log", "(none)"},
        LineCase{"DemoMission", "Low alarm memory", "(none)"},
        LineCase{"HistogramTooHigh", "Whole mission (histogram)",
                 "inconsistent data: the histogram counts 150 samples, the mission took 50"},
        LineCase{"HistogramTooHigh", "Lowest occupied bin", "(none)"},
        LineCase{"UnplacedAlarm", "Unplaced low periods",
                 "1 of 2: inconsistent data, off the mission's sample times; no total is given"},
        LineCase{"UnplacedAlarm", "First low alarm", "(none)"},
        LineCase{"UnplacedAlarm", "Low alarms in total", "(none)"},
        LineCase{"NoSamples", "Log below low threshold", "(none)"}),
    [](const auto& test) {
      // Mission and line name together form the test's name, which GoogleTest requires to be
      // unique, so a pair may stand in the list only once.
      std::string name = std::string(test.param.mission) + "_" + test.param.name;
      for (char& c : name) {
        // Test names may hold only letters, digits and underscores: "Mission's first sample" ends
        // up as "Mission_s_first_sample". The cast keeps a negative char away from isalnum, where
        // it would be undefined.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(SummaryText, AnExcursionLongerThanTheLoggerCountsIsNamedSo) {
  ReportPlan hot;
  // 300 samples in one unbroken excursion go past the 255 that a single period can count.
  hot.samples = std::vector<double>(300, 35.0);
  RecordAlarmsAndHistogram(hot);
  const std::string summary = SummaryOf(ReadPlan(hot));
  // 255 samples of ten minutes are 2550 min, or 1 d 18 h 30 min; "or more" marks it as a lower
  // bound.
  EXPECT_EQ(ValueOf(summary, "Longest high alarm"),
            "1 d 18 h 30 min or more (255 samples, the most the logger counts)");
  // The log still holds all 300 samples, so it shows 45 more than the alarm period, which is 450
  // min or 7 h 30 min.
  EXPECT_EQ(ValueOf(summary, "High alarms against log"),
            "7 h 30 min more in the log: a period reached 255 samples, the most the logger counts");
}

}  // namespace
