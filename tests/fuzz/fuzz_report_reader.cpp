// Fuzz target: any text either is refused with one message naming a line of it, or reads into
// a record that a logger and vanfetch could have given (samples in time order at the mission's
// interval, temperatures and counts within the logger's range) whose statistics are finite and
// ordered at both ends of the activation energy's range, and whose JSON parses back with a
// number wherever the log's figures are documented as numbers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "vanchart/outputs/csv_writer.h"
#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/mission_json.h"
#include "vanchart/outputs/summary_text.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/statistics/mission_statistics.h"

namespace {

constexpr double kCelsiusLowest = -40.0;
constexpr double kCelsiusHighest = 87.5;
constexpr int kAlarmsPerSide = 12;

void CheckRefusal(std::string_view text, const ReadFailure& failure) {
  FUZZ_CHECK(!failure.reason.empty());
  FUZZ_CHECK(failure.reason.find('\n') == std::string::npos);
  FUZZ_CHECK(failure.line >= 1);
  // One past the last line at most: where a text cut short was expected to go on.
  const auto lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  FUZZ_CHECK(failure.line <= lines + 2);
}

bool InLoggerRange(const ChartReport& report, double value) {
  const double low = report.fahrenheit ? kCelsiusLowest * 9 / 5 + 32 : kCelsiusLowest;
  const double high = report.fahrenheit ? kCelsiusHighest * 9 / 5 + 32 : kCelsiusHighest;
  return std::isfinite(value) && value >= low && value <= high;
}

void CheckRecord(const ChartReport& report) {
  FUZZ_CHECK(report.log.size() <= static_cast<std::size_t>(REPORT_LOG_SAMPLES));
  FUZZ_CHECK(report.histogram.size() == static_cast<std::size_t>(REPORT_HISTOGRAM_BINS));
  FUZZ_CHECK(InLoggerRange(report, report.lowThreshold));
  FUZZ_CHECK(InLoggerRange(report, report.highThreshold));
  for (std::size_t i = 0; i < report.log.size(); ++i) {
    FUZZ_CHECK(InLoggerRange(report, report.log[i].temperature));
    if (i == 0) continue;
    const int64_t step =
        MinutesSince1970(report.log[i].time) - MinutesSince1970(report.log[i - 1].time);
    FUZZ_CHECK(step == report.sampleRate);
  }
  int sides[2] = {0, 0};
  for (const AlarmPeriod& period : report.alarms)
    ++sides[period.high ? 1 : 0];
  FUZZ_CHECK(sides[0] <= kAlarmsPerSide && sides[1] <= kAlarmsPerSide);
  for (const HistogramBin& bin : report.histogram)
    FUZZ_CHECK(bin.count <= 0xFFFF);
}

void CheckStatistics(const ChartReport& report, const MissionStatistics& stats) {
  FUZZ_CHECK(stats.count == static_cast<long>(report.log.size()));
  FUZZ_CHECK(stats.histogram.samples <= int64_t{0xFFFF} * REPORT_HISTOGRAM_BINS);
  if (stats.count == 0) return;
  for (const double figure : {stats.mean, stats.standardDeviation, stats.meanKinetic,
                              stats.belowLow.share, stats.aboveHigh.share}) {
    FUZZ_CHECK(std::isfinite(figure));
  }
  FUZZ_CHECK(stats.minimum.value <= stats.mean && stats.mean <= stats.maximum.value);
  FUZZ_CHECK(stats.minimum.value <= stats.meanKinetic);
  FUZZ_CHECK(stats.meanKinetic <= stats.maximum.value);
  FUZZ_CHECK(stats.standardDeviation >= 0);
  FUZZ_CHECK(stats.belowLow.share >= 0 && stats.belowLow.share <= 1);
  FUZZ_CHECK(stats.aboveHigh.share >= 0 && stats.aboveHigh.share <= 1);
}

void CheckJson(const ChartReport& report, const MissionStatistics& stats) {
  const ReportSource source = {"fuzz.txt", std::string(64, '0')};
  static const DocumentFacts document = DocumentFactsAt(0);
  const nlohmann::json json =
      nlohmann::json::parse(FormatMissionJson(report, stats, source, document), nullptr, false);
  FUZZ_CHECK(!json.is_discarded());
  FUZZ_CHECK(json["inconsistentData"].is_array());
  FUZZ_CHECK(json["alarmPeriods"].size() == report.alarms.size());
  FUZZ_CHECK(json["samples"].size() == report.log.size());
  FUZZ_CHECK(json["histogram"].size() == report.histogram.size());
  FUZZ_CHECK(json["settings"]["lowThreshold"].is_number());
  FUZZ_CHECK(json["settings"]["highThreshold"].is_number());
  if (stats.count == 0) return;
  const nlohmann::json& figures = json["statistics"];
  for (const char* name : {"mean", "standardDeviation", "meanKineticTemperature"})
    FUZZ_CHECK(figures[name].is_number());
  FUZZ_CHECK(figures["minimum"]["temperature"].is_number());
  FUZZ_CHECK(figures["maximum"]["temperature"].is_number());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static ChartReport report;
  ReadFailure failure;
  if (!ReadReport(text, report, failure)) {
    CheckRefusal(text, failure);
    return 0;
  }
  CheckRecord(report);
  for (const double energy :
       {ACTIVATION_ENERGY_LOWEST, DEFAULT_ACTIVATION_ENERGY, ACTIVATION_ENERGY_HIGHEST}) {
    CheckStatistics(report, ComputeStatistics(report, energy));
  }
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  CheckJson(report, stats);
  FUZZ_CHECK(!FormatSummary(report, stats).empty());
  FUZZ_CHECK(FormatLogCsv(report).size() >= report.log.size());
  return 0;
}
