// The three CSV texts: header, one row per sample, period or bin, ISO 8601 local times.
#include "vanchart/outputs/csv_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "vanchart/report/report_reader.h"
#include "vanchart/report/tests/fixture_file.h"
#include "vanchart/report/tests/report_text.h"

namespace {

// Feeds report texts, from a fixture file or built from a ReportPlan, through the real reader and
// compares the CSV formatted from the record with literal text. The log and alarm tables are
// compared whole, the long histogram only at chosen places. Read notes a parse failure with its
// line and reason but still returns the record, so the comparison after it runs and fails as well.
ChartReport Read(const std::string& text) {
  ChartReport report;
  ReadFailure failure;
  EXPECT_TRUE(ReadReport(text, report, failure)) << failure.line << ": " << failure.reason;
  return report;
}

TEST(CsvWriter, LogRowsFollowTheSamplesInTimeOrder) {
  EXPECT_EQ(FormatLogCsv(Read(FixtureText("mission_celsius.txt"))),
            "time,temperature,unit\n"
            "2001-03-14T09:30,21.5,Celsius\n"
            "2001-03-14T09:40,22.0,Celsius\n"
            "2001-03-14T09:50,24.5,Celsius\n"
            "2001-03-14T10:00,25.0,Celsius\n"
            "2001-03-14T10:10,23.0,Celsius\n"
            "2001-03-14T10:20,19.5,Celsius\n");
}

TEST(CsvWriter, LogRowsCrossMidnightAndCarryTheFahrenheitUnit) {
  ReportPlan plan;
  plan.fahrenheit = true;
  // 255 minutes is 4 h 15 min, so the fifth sample falls at 09:30 + 17 h = 02:30 on the next day.
  plan.sampleRate = 255;
  plan.lowThreshold = 36.5;
  plan.highThreshold = 86.0;
  plan.samples = {-40.0, 0.5, 189.5, 77.0, 19.4};
  EXPECT_EQ(FormatLogCsv(Read(MakeReportText(plan))),
            "time,temperature,unit\n"
            "2001-03-14T09:30,-40.0,Fahrenheit\n"
            "2001-03-14T13:45,0.5,Fahrenheit\n"
            "2001-03-14T18:00,189.5,Fahrenheit\n"
            "2001-03-14T22:15,77.0,Fahrenheit\n"
            "2001-03-15T02:30,19.4,Fahrenheit\n");
}

TEST(CsvWriter, AlarmRowsAreInOrderOfTheirBegin) {
  // The report lists the LOW period first although the HIGH one began earlier.
  EXPECT_EQ(FormatAlarmsCsv(Read(FixtureText("mission_celsius.txt"))),
            "alarm,begin,end\n"
            "HIGH,2001-03-14T09:50,2001-03-14T10:00\n"
            "LOW,2001-03-14T10:20,2001-03-14T10:20\n");
}

TEST(CsvWriter, NoAlarmsGiveTheHeaderAlone) {
  ReportPlan plan;
  plan.samples = {20.0};
  EXPECT_EQ(FormatAlarmsCsv(Read(MakeReportText(plan))), "alarm,begin,end\n");
}

TEST(CsvWriter, HistogramHasARowForEveryBin) {
  const std::string csv = FormatHistogramCsv(Read(FixtureText("mission_celsius.txt")));
  // The second newline ends the first bin's row, so the substring is the header and that row.
  EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
            "low,high,count,unit\n-40.0,-38.5,0,Celsius\n");
  EXPECT_NE(csv.find("\n22.0,23.5,2,Celsius\n"), std::string::npos);
  EXPECT_TRUE(csv.ends_with("\n84.0,85.5,0,Celsius\n"));
  // Bins start 2.0 apart, from -40.0 to 84.0, which makes 63 rows; the header is the 64th line.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 64);
}

}  // namespace
