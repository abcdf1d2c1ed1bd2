// ReadReport against the mission library's own formatters: the sample mission, formatted block by
// block as vanfetch writes its report, reads back with every sample, period and bin in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mission/alarm_log.h"
#include "mission/date_time.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/sample_mission.h"
#include "mission/temperature_log.h"
#include "vanchart/report/report_reader.h"

namespace {

// Checks the reader against text made by the mission library instead of by the tests' own report
// writer. BuildSampleMission fills the raw records, ReportOf decodes and formats them block by
// block into one text, and ReadReport parses that text. The expected values come from the same
// records, which hold their decoded form by then, and pass through Printed where the report rounds
// them. A test that wants other raw bytes must change them after building the mission and before
// calling ReportOf.
constexpr std::size_t kBufferSize = 57000;

struct SampleRecords {
  MissionStatus status;
  AlarmLog alarms;
  Histogram histogram;
  TemperatureLog log;
};

// The report of the records' raw pages, in the order and with the line breaks vanfetch uses.
std::string ReportOf(SampleRecords& records, int16_t fahrenheit, bool debugDump) {
  // The device id is a global of the mission library, not part of the records, so it is set before
  // formatting.
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    CurrentDeviceId[i] = SAMPLE_DEVICE_ID[i];
  // One buffer serves all the formatters in turn, so each block is appended to the text before the
  // next call overwrites it.
  std::vector<char> buffer(kBufferSize);
  std::string text;
  // The status is decoded first because decoding the alarms and the log takes it as input.
  DecodeStatus(records.status);
  FormatMissionStatus(records.status, fahrenheit, buffer.data(), buffer.size());
  text += "\n" + std::string(buffer.data()) + "\n";
  DecodeAlarms(records.alarms, records.status);
  FormatAlarms(records.alarms, buffer.data(), buffer.size());
  text += std::string(buffer.data()) + "\n";
  DecodeHistogram(records.histogram);
  FormatHistogram(records.histogram, fahrenheit, buffer.data(), buffer.size());
  text += std::string(buffer.data()) + "\n";
  DecodeLog(records.log, records.status);
  FormatLog(records.log, fahrenheit, buffer.data(), buffer.size());
  text += std::string(buffer.data()) + "\n";
  // The dump is the last block, after the log, and is made from the same records as the blocks
  // above it.
  if (debugDump) {
    FormatDebugDump(records.status, records.alarms, records.histogram, records.log, buffer.data(),
                    buffer.size());
    text += std::string(buffer.data()) + "\n";
  }
  return text;
}

std::string SampleReport(SampleRecords& records, int16_t fahrenheit, bool debugDump) {
  // Refills the records on each call, so a caller may reuse one object that an earlier report has
  // already decoded.
  BuildSampleMission(records.status, records.alarms, records.histogram, records.log);
  return ReportOf(records, fahrenheit, debugDump);
}

// A temperature as the report prints it, one decimal.
double Printed(float value) {
  // Going through the text gives the very double a reader of the report gets. The float nearest
  // 70.7 widens to about 70.699997, which is not equal to 70.7; printed as "70.7" and parsed
  // again, it is.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

// The first parameter is the unit flag the formatters take (nonzero for Fahrenheit), the second
// whether a debug dump follows the log.
class SampleMissionReport : public ::testing::TestWithParam<std::tuple<int16_t, bool>> {};

TEST_P(SampleMissionReport, ReadsBackEverySamplePeriodAndBin) {
  const auto [fahrenheit, debugDump] = GetParam();
  static SampleRecords records;  // large; one per process is enough
  const std::string text = SampleReport(records, fahrenheit, debugDump);
  ChartReport report;
  ReadFailure failure;
  ASSERT_TRUE(ReadReport(text, report, failure)) << failure.line << ": " << failure.reason;

  EXPECT_EQ(report.fahrenheit, fahrenheit != 0);
  EXPECT_EQ(report.hasDebugDump, debugDump);
  EXPECT_EQ(report.serialNumber, "5E0000000A1B2C21");
  EXPECT_EQ(report.missionSamples, static_cast<long>(SAMPLE_MISSION_SAMPLES));
  // Fatal on a mismatch, because the loop below indexes the records by the report's own length.
  ASSERT_EQ(report.log.size(), static_cast<std::size_t>(records.log.sampleCount));
  for (std::size_t i = 0; i < report.log.size(); ++i) {
    const float celsius = records.log.temperatures[i];
    // The decoded log stays in Celsius even when the report is in Fahrenheit, so the expected
    // value is converted before it is rounded.
    const float shown = fahrenheit != 0 ? CelsiusToFahrenheit(celsius) : celsius;
    ASSERT_DOUBLE_EQ(report.log[i].temperature, Printed(shown)) << "sample " << i;
  }
  EXPECT_EQ(report.alarms.size(),
            static_cast<std::size_t>(records.alarms.lowCount + records.alarms.highCount));
  ASSERT_EQ(report.histogram.size(), static_cast<std::size_t>(HISTOGRAM_REPORTED_BINS));
  for (int b = 0; b < HISTOGRAM_REPORTED_BINS; ++b) {
    // The counts are compared without conversion: the unit changes how a bin's limits are shown,
    // not how many samples it holds.
    EXPECT_EQ(report.histogram[static_cast<std::size_t>(b)].count, records.histogram.counts[b]);
  }
}

TEST(MissionReport, EveryByteTheLoggerStoresReadsInBothUnits) {
  static SampleRecords records;
  for (const int16_t fahrenheit : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(fahrenheit != 0 ? "Fahrenheit" : "Celsius");
    // Built anew for each unit, since the previous pass decoded these records and overwrote some
    // of their raw pages.
    BuildSampleMission(records.status, records.alarms, records.histogram, records.log);
    // The thresholds at both ends of the sensor's range, the ring holding every byte eight times.
    records.status.registerPage[0x0B] = 0;
    records.status.registerPage[0x0C] = 255;
    // The cast keeps k modulo 256, so the pages run 0 to 255 over and over and neighbouring
    // samples differ, which makes a shift by one sample visible.
    for (int k = 0; k < LOG_SAMPLES; ++k)
      records.log.logPages[k] = static_cast<uint8_t>(k);
    const std::string text = ReportOf(records, fahrenheit, false);
    ChartReport report;
    ReadFailure failure;
    ASSERT_TRUE(ReadReport(text, report, failure)) << failure.line << ": " << failure.reason;
    EXPECT_DOUBLE_EQ(report.lowThreshold, Printed(RawToTemperature(0, fahrenheit)));
    EXPECT_DOUBLE_EQ(report.highThreshold, Printed(RawToTemperature(255, fahrenheit)));
    ASSERT_EQ(report.log.size(), static_cast<std::size_t>(LOG_SAMPLES));
    for (std::size_t i = 0; i < report.log.size(); ++i) {
      // In a ring that has wrapped, the oldest sample lies where the next one would be written, at
      // the mission's count modulo the ring's size. With a ring of 2048, a mission of 5000 samples
      // would start its log at index 5000 - 2 * 2048 = 904.
      ASSERT_DOUBLE_EQ(
          report.log[i].temperature,
          Printed(RawToTemperature(records.log.logPages[(SAMPLE_MISSION_SAMPLES + i) % LOG_SAMPLES],
                                   fahrenheit)))
          << "sample " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, SampleMissionReport,
                         ::testing::Combine(::testing::Values(int16_t{0}, int16_t{1}),
                                            ::testing::Bool()),
                         [](const auto& test) {
                           // Test names must be unique and free of spaces, so the two parameters
                           // give Celsius, CelsiusWithDump, Fahrenheit and FahrenheitWithDump.
                           return std::string(std::get<0>(test.param) != 0 ? "Fahrenheit"
                                                                           : "Celsius") +
                                  (std::get<1>(test.param) ? "WithDump" : "");
                         });

}  // namespace
