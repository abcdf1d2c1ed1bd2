// Missions the simulated logger ran, downloaded by vanfetch and read by vanchart: what the
// logger's own rules give (twelve alarm periods a side, a period counted to 255 samples, a ring
// that rolls over, a clock the bench ages ahead of the PC's) is explained in the JSON, never
// named as inconsistent data, and the download's facts are the bench's.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/bench_fixture.h"

namespace e2e {
namespace {

const std::string VANCHART = VANCHART_PATH;

// The demo mission downloaded after the bench has aged it by `age` (none when empty), then the
// report's JSON as vanchart writes it.
std::string DownloadedJson(const TempBench& bench, const std::string& age) {
  std::string why;
  EXPECT_TRUE(bench.LoadDemo(why)) << why;
  if (!age.empty()) {
    EXPECT_TRUE(bench.SimAll({{"advance", age}}, why)) << why;
  }
  Child fetch;
  fetch.argv = {VANFETCH, "report.txt"};
  const Outcome fetched = bench.Run(fetch);
  EXPECT_EQ(fetched.exitCode, 0) << fetched.err;
  Child chart;
  chart.argv = {VANCHART, "report.txt", "--json", "-"};
  chart.setEnv = {"SOURCE_DATE_EPOCH=1798000000", "TZ=UTC0"};
  const Outcome charted = bench.Run(chart);
  EXPECT_EQ(charted.exitCode, 0) << charted.err;
  return charted.out;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(ChartOfADownload, TheDemoMissionsAlarmsAgreeWithItsLog) {
  TempBench bench;
  ASSERT_TRUE(bench.ok());
  const std::string json = DownloadedJson(bench, "");
  EXPECT_EQ(Count(json, "\"againstLog\": \"agrees\""), 2) << json.substr(0, 3000);
  EXPECT_EQ(Count(json, "\"placed\": false"), 0);
  EXPECT_NE(json.find("\"inconsistentData\": []"), std::string::npos);
  EXPECT_NE(json.find("\"exceedsMission\": false"), std::string::npos);
}

TEST(ChartOfADownload, ARolledRingWithAFullAlarmMemoryIsExplainedAndTheClockFlagged) {
  TempBench bench;
  ASSERT_TRUE(bench.ok());
  // Twenty more days of daily crossings: the ring rolls over and both sides use all twelve
  // entries, while the logger's clock runs twenty days ahead of the PC's.
  const std::string json = DownloadedJson(bench, "20d");
  EXPECT_NE(json.find("\"rollOverOccurred\": true"), std::string::npos);
  EXPECT_EQ(Count(json, "\"memoryFull\": true"), 2) << json.substr(0, 3000);
  EXPECT_EQ(Count(json, "\"againstLog\": \"explained\""), 2);
  EXPECT_EQ(Count(json, "\"placed\": true"), 24);
  EXPECT_NE(json.find("\"inconsistentData\": []"), std::string::npos);
  EXPECT_NE(json.find("\"loggerClockOff\": true"), std::string::npos);
  // The bench's stopped clock stood still while the PC's went on for the test's few seconds.
  const std::string offsetField = "\"loggerClockOffsetSeconds\": ";
  const std::size_t at = json.find(offsetField);
  ASSERT_NE(at, std::string::npos);
  const long offset = std::stol(json.substr(at + offsetField.size()));
  EXPECT_LE(offset, 20L * 86400);
  EXPECT_GT(offset, 20L * 86400 - 600);
}

}  // namespace
}  // namespace e2e
