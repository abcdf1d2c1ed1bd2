// What people read on the pages: a mission without samples has no figures ("na", nothing
// plotted), each temperature column in one unit named in its heading, the row tint explained,
// the logger chart's thresholds as a band with a legend and dates along its axis, and the
// archive's times in the one readable form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vandesk/web/archive_facts.h"
#include "vandesk/web/html_pages.h"
#include "vandesk/web/logger_chart.h"
#include "vandesk/web/tests/sample_archive.h"

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A mission in Celsius, the same in Fahrenheit, and one without samples.
std::vector<MissionRow> ThreeRows() {
  MissionRow celsius = SampleMission(1, CLEAN_SERIAL, "2024-03-04 09:10", 2.0, 8.0, 0).detail.row;
  celsius.lowThreshold = 2;
  celsius.highThreshold = 8;
  MissionRow fahrenheit =
      SampleMission(2, CLEAN_SERIAL, "2024-04-02 10:00", 35.6, 46.4, 2).detail.row;
  fahrenheit.unit = 'F';
  fahrenheit.kineticMean = 41.0;
  fahrenheit.lowThreshold = 35.6;
  fahrenheit.highThreshold = 46.4;
  MissionRow empty = SampleMission(3, CLEAN_SERIAL, "na", 0, 0, 0).detail.row;
  empty.samples = 0;
  empty.lowThreshold = 2;
  empty.highThreshold = 8;
  return {celsius, fahrenheit, empty};
}

TEST(PageReading, EachTemperatureColumnInTheServersUnitAndNoFiguresWithoutSamples) {
  struct Case {
    char unit;
    const char* heading;
    const char* celsiusMinimum;
    const char* fahrenheitMinimum;
  };
  for (const Case& c : {Case{'C', "Min (\u00b0C)", ">2.0<", ">2.0<"},
                        Case{'F', "Min (\u00b0F)", ">35.6<", ">35.6<"}}) {
    const std::vector<MissionRow> rows = ThreeRows();
    std::string html;
    std::string error;
    ASSERT_TRUE(RenderMissionsPage("sample", MissionFilter{}, rows, false, c.unit, html, error))
        << error;
    EXPECT_TRUE(Holds(html, c.heading)) << c.unit;
    EXPECT_EQ(Count(html, c.celsiusMinimum), 2u) << c.unit << html;
    EXPECT_EQ(Count(html, "\u00b0C<"), 0u) << "a unit in a cell";
    EXPECT_EQ(Count(html, "\u00b0F<"), 0u) << "a unit in a cell";
    // Min, max and MKT of the mission without samples.
    EXPECT_EQ(Count(html, ">na<"), 3u + 1u) << html;  // and its mission start
    EXPECT_FALSE(Holds(html, ">0.0<")) << html;
    // The tint is said in words.
    EXPECT_TRUE(Holds(html, "Tinted rows")) << html;

    ASSERT_TRUE(RenderLoggerPage("sample", CLEAN_SERIAL, rows, c.unit, html, error)) << error;
    EXPECT_TRUE(Holds(html, c.heading)) << c.unit;
    EXPECT_EQ(Count(html, ">na<"), 3u + 2u) << html;  // and its date under the chart
    EXPECT_TRUE(Holds(html, "Tinted rows")) << html;
  }
}

TEST(PageReading, TheLoggerChartPlotsOnlyMissionsWithSamplesOverTheirThresholdBand) {
  const std::vector<MissionRow> rows = ThreeRows();
  const LoggerChart chart = LayOutLoggerChart(rows, 'C');
  ASSERT_EQ(chart.columns.size(), 2u);  // nothing for the mission without samples
  EXPECT_EQ(chart.columns[0].id, 1);
  EXPECT_EQ(chart.columns[1].id, 2);
  // Both missions' thresholds are 2 and 8 C: one band height, the bars on its edges.
  for (const ChartColumn& column : chart.columns) {
    EXPECT_NEAR(column.yLowThreshold, chart.columns[0].yMinimum, 1e-9);
    EXPECT_NEAR(column.yHighThreshold, chart.columns[0].yMaximum, 1e-9);
    EXPECT_NEAR(column.yMinimum, column.yLowThreshold, 1e-9);
    EXPECT_LT(column.bandLeft, column.x);
    EXPECT_GT(column.bandRight, column.x);
  }
  // A date under each mission, the one without samples too: it is in the history.
  ASSERT_EQ(chart.dates.size(), 3u);
  EXPECT_EQ(chart.dates[0].label, "2024-03-04");
  EXPECT_EQ(chart.dates[2].label, "na");
  EXPECT_LT(chart.dates[0].x, chart.dates[1].x);

  std::string html;
  std::string error;
  ASSERT_TRUE(RenderLoggerPage("sample", CLEAN_SERIAL, rows, 'C', html, error)) << error;
  EXPECT_EQ(Count(html, "class=\"range\""), 2u);
  EXPECT_EQ(Count(html, "class=\"band\""), 2u);
  EXPECT_TRUE(Holds(html, ">2024-03-04</text>")) << html;
  for (const char* legend : {"minimum to maximum", "mean kinetic temperature",
                             "low to high threshold", "with excursions"}) {
    EXPECT_TRUE(Holds(html, legend)) << legend;
  }
}

TEST(PageReading, ARecordsTimesAndFiguresAsPeopleReadThem) {
  MissionRecord record{};
  std::snprintf(record.serial, sizeof record.serial, "27000000A1B2C321");
  std::snprintf(record.missionStart, sizeof record.missionStart, "2027-01-05T02:47:00");
  std::snprintf(record.loggerClock, sizeof record.loggerClock, "2027-01-07T09:00:05");
  std::snprintf(record.unit, sizeof record.unit, "C");
  record.downloadedAt = 1799312400;
  record.zoneOffset = 3600;
  record.clockOffset = 7200;
  record.lowThreshold = 2;
  record.highThreshold = 8;
  const MissionRow row = RowOfRecord(record);
  EXPECT_EQ(row.missionStart, "2027-01-05 02:47");
  EXPECT_EQ(row.lowThreshold, 2);
  EXPECT_EQ(row.highThreshold, 8);

  std::string facts;
  for (const Fact& fact : DownloadFacts(record))
    facts += fact.name + ": " + fact.value + "\n";
  EXPECT_TRUE(Holds(facts, "Logger clock then: 2027-01-07 09:00:05\n")) << facts;
  EXPECT_TRUE(Holds(facts, "First sample: na\n")) << facts;
  EXPECT_TRUE(Holds(facts, "Logger clock against the PC: 2 h 0 min 0 s ahead of the PC")) << facts;
  EXPECT_FALSE(Holds(facts, "T0")) << facts;

  std::string figures;
  for (const Fact& fact : RecordStatistics(record))
    figures += fact.name + ": " + fact.value + "\n";
  EXPECT_TRUE(Holds(figures, "Minimum: na\n")) << figures;
  EXPECT_TRUE(Holds(figures, "Mean kinetic temperature: na\n")) << figures;
}

}  // namespace

namespace {

// The archive's check says what was checked, in a neutral style and after the mission's own
// result; it never reads as the shipment's result.
TEST(PageReading, TheArchivesCheckIsWordedAsWhatWasCheckedAfterTheMissionsResult) {
  MissionDetail detail = SampleMission(6, CLEAN_SERIAL, "2024-06-24 09:00", 6, 14, 10).detail;
  detail.verify = VERIFY_HOLDS;
  std::string html;
  std::string error;
  ASSERT_TRUE(RenderMissionPage("sample", detail, html, error)) << error;
  const std::size_t result = html.find("10 excursions");
  const std::size_t check = html.find("Files unchanged since archived");
  ASSERT_NE(result, std::string::npos) << html;
  ASSERT_NE(check, std::string::npos) << html;
  EXPECT_LT(result, check);
  EXPECT_FALSE(Holds(html, "holds")) << html;
  EXPECT_FALSE(Holds(html, "verify-holds")) << html;

  detail.verify = VERIFY_FAILS;
  detail.problems = {"report.txt has changed since it was archived"};
  ASSERT_TRUE(RenderMissionPage("sample", detail, html, error)) << error;
  EXPECT_TRUE(Holds(html, "Changed since archived")) << html;

  // Each row of a table: its record only, its files not re-read there.
  std::vector<MissionRow> rows = ThreeRows();
  rows[0].verify = VERIFY_RECORD_HOLDS;
  rows[1].verify = VERIFY_RECORD_HOLDS;
  rows[2].verify = VERIFY_FAILS;
  ASSERT_TRUE(RenderLoggerPage("sample", CLEAN_SERIAL, rows, 'C', html, error)) << error;
  EXPECT_EQ(Count(html, ">Record only: files not re-read here<"), 2u) << html;
  EXPECT_EQ(Count(html, ">Changed since archived<"), 1u) << html;
  ASSERT_TRUE(RenderMissionsPage("sample", MissionFilter{}, rows, false, 'C', html, error));
  EXPECT_EQ(Count(html, ">Record only: files not re-read here<"), 2u) << html;
  EXPECT_FALSE(Holds(html, "holds")) << html;
}

}  // namespace
