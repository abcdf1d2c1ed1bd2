// FormatSummary: the fixture's statistics as a person reads them, aligned, the unit on every
// temperature; the lines a mission longer than its log adds; an empty log.
#include "vanchart/outputs/summary_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/chart_samples.h"
#include "vanchart/report/tests/fixture_file.h"

namespace {

std::string SummaryOf(const ChartReport& report) {
  return FormatSummary(report, ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY));
}

// The value of the line `name: value`, or "(none)" when there is no such line.
std::string ValueOf(const std::string& summary, const std::string& name) {
  std::istringstream lines(summary);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(name + ":")) continue;
    const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "(none)";
}

TEST(SummaryText, TheFixtureMission) {
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(FixtureText("mission_celsius.txt"), report, failure));
  EXPECT_EQ(SummaryOf(report),
            "Device:                   VX7140 5E0000000A1B2C21\n"
            "Mission:                  in progress\n"
            "Sample rate:              10 minute(s)\n"
            "Mission start:            03/14/2001  09:30:00\n"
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
            "Samples in the log:       6 (the whole mission)\n"
            "First sample:             03/14/2001  09:30\n"
            "Last sample:              03/14/2001  10:20\n"
            "Minimum:                  19.5 \xC2\xB0"
            "C, first at 03/14/2001  10:20\n"
            "Maximum:                  25.0 \xC2\xB0"
            "C, first at 03/14/2001  10:00\n"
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
            "First low alarm:          03/14/2001  10:20\n"
            "High alarm periods:       1\n"
            "High alarms in total:     20 min\n"
            "Longest high alarm:       20 min\n"
            "First high alarm:         03/14/2001  09:50\n");
}

TEST(SummaryText, AMissionLongerThanItsLogNamesItsPartAndTheHistogramsView) {
  const std::string summary = SummaryOf(ReadPlan(ChartCasePlan("RolledOver")));
  EXPECT_EQ(ValueOf(summary, "Samples in the log"), "2048 (samples 2953 to 5000)");
  EXPECT_EQ(ValueOf(summary, "Whole mission (histogram)"), "2048 of 5000 samples");
  EXPECT_EQ(ValueOf(summary, "Lowest occupied bin"),
            "2.0 to 3.5 \xC2\xB0"
            "C");
  EXPECT_EQ(ValueOf(summary, "Highest occupied bin"),
            "8.0 to 9.5 \xC2\xB0"
            "C");
  EXPECT_EQ(ValueOf(SummaryOf(ReadPlan(ChartCasePlan("DemoMission"))), "Lowest occupied bin"),
            "(none)");
}

TEST(SummaryText, EveryTemperatureCarriesTheFahrenheitUnit) {
  std::istringstream lines(SummaryOf(ReadPlan(ChartCasePlan("Fahrenheit"))));
  int temperatures = 0;
  for (std::string line; std::getline(lines, line);) {
    const bool temperature = line.starts_with("Minimum") || line.starts_with("Maximum") ||
                             line.starts_with("Mean") || line.starts_with("Standard") ||
                             line.starts_with("Low threshold") ||
                             line.starts_with("High threshold");
    if (!temperature) continue;
    ++temperatures;
    EXPECT_NE(line.find("\xC2\xB0"
                        "F"),
              std::string::npos)
        << line;
  }
  EXPECT_EQ(temperatures, 7);  // two thresholds, minimum, maximum, mean, deviation, MKT
}

TEST(SummaryText, AnEmptyLogHasItsCountAndNoFigures) {
  const std::string summary = SummaryOf(ReadPlan(ChartCasePlan("NoSamples")));
  EXPECT_EQ(ValueOf(summary, "Samples in the log"), "0");
  EXPECT_EQ(ValueOf(summary, "Mean"), "(none)");
  EXPECT_EQ(ValueOf(summary, "Low alarm periods"), "none");
  EXPECT_EQ(ValueOf(summary, "First low alarm"), "(none)");
}

}  // namespace
