// Reads the alarm, histogram, log and debug dump blocks of a report.
#include <string>
#include <string_view>

#include "vanchart/report/report_fields.h"
#include "vanchart/report/section_readers.h"

namespace {

constexpr int kRegisterPageBytes = 32;
constexpr int kAlarmPagesBytes = 96;
constexpr int kHistogramPagesBytes = 128;
constexpr int kDumpBytesPerLine = 16;

std::string UnitSuffix(const ChartReport& report) {
  return report.fahrenheit ? "(Fahrenheit)" : "(Celsius)";
}

// "LOW  ,  MM/DD/YYYY  HH:MM  to   MM/DD/YYYY  HH:MM" or the same with "HIGH , ".
bool ParseAlarmLine(std::string_view line, AlarmPeriod& period) {
  static constexpr std::string_view kLow = "LOW  ,  ";
  static constexpr std::string_view kHigh = "HIGH ,  ";
  static constexpr std::string_view kTo = "  to   ";
  if (line.starts_with(kLow)) {
    period.high = false;
  } else if (line.starts_with(kHigh)) {
    period.high = true;
  } else {
    return false;
  }
  line.remove_prefix(kLow.size());
  return line.size() == 17 + kTo.size() + 17 && line.substr(17, kTo.size()) == kTo &&
         ParseDateMinute(line.substr(0, 17), period.begin) &&
         ParseDateMinute(line.substr(17 + kTo.size()), period.end);
}

// "%6.1f to %6.1f, %d"
bool ParseHistogramLine(std::string_view line, HistogramBin& bin) {
  const std::size_t to = line.find(" to ");
  const std::size_t comma = line.find(", ");
  if (to == std::string_view::npos || comma == std::string_view::npos || comma < to) return false;
  return ParseDecimal(line.substr(0, to), bin.low) &&
         ParseDecimal(line.substr(to + 4, comma - to - 4), bin.high) &&
         ParseWhole(line.substr(comma + 2), bin.count) && bin.count >= 0;
}

// "MM/DD/YYYY  HH:MM ,%6.1f"
bool ParseLogLine(std::string_view line, LogSample& sample) {
  return line.size() > 19 && line.substr(17, 2) == " ," &&
         ParseDateMinute(line.substr(0, 17), sample.time) &&
         ParseDecimal(line.substr(19), sample.temperature);
}

// The number of samples the log block holds, by the mission state's counters.
long ExpectedSamples(const ChartReport& report) {
  if (report.rollOverOccurred || report.missionSamples > REPORT_LOG_SAMPLES) {
    return REPORT_LOG_SAMPLES;
  }
  return report.missionSamples;
}

// A dump section: its title line, then `bytes` bytes, 16 a line.
bool ReadDumpSection(ReportLines& lines, std::string_view title, long bytes, ReadFailure& failure) {
  if (!ExpectLine(lines, title, failure)) return false;
  for (long left = bytes; left > 0; left -= kDumpBytesPerLine) {
    const int count = static_cast<int>(left < kDumpBytesPerLine ? left : kDumpBytesPerLine);
    const std::string expected = std::to_string(count) + " bytes as \"XX \"";
    std::string_view line;
    if (!NextLine(lines, expected, line, failure)) return false;
    if (!IsHexByteLine(line, count)) return FailFound(lines, expected, line, failure);
  }
  return true;
}

}  // namespace

bool ReadAlarms(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  if (!ExpectLine(lines, "------------------", failure) ||
      !ExpectLine(lines, "Format: [(HIGH/LOW), Time/Date Range]", failure)) {
    return false;
  }
  report.alarms.clear();
  static constexpr std::string_view kExpected = "a LOW or HIGH alarm period or an empty line";
  for (;;) {
    std::string_view line;
    if (!NextLine(lines, kExpected, line, failure)) return false;
    if (line.empty()) return true;
    AlarmPeriod period{};
    if (!ParseAlarmLine(line, period)) return FailFound(lines, kExpected, line, failure);
    report.alarms.push_back(period);
  }
}

bool ReadHistogram(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  if (!ExpectLine(lines, "---------------------", failure) ||
      !ExpectLine(lines, "Format: [Temp Range, Count] " + UnitSuffix(report), failure)) {
    return false;
  }
  report.histogram.clear();
  static constexpr std::string_view kExpected = "a histogram bin \"LOW to HIGH, COUNT\"";
  for (int b = 0; b < REPORT_HISTOGRAM_BINS; ++b) {
    std::string_view line;
    if (!NextLine(lines, kExpected, line, failure)) return false;
    HistogramBin bin{};
    if (!ParseHistogramLine(line, bin)) return FailFound(lines, kExpected, line, failure);
    report.histogram.push_back(bin);
  }
  return ExpectLine(lines, "", failure);
}

bool ReadLog(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  if (!ExpectLine(lines, "--------", failure) ||
      !ExpectLine(lines, "Format: [Time/Date , Temperature] " + UnitSuffix(report), failure)) {
    return false;
  }
  const long expected = ExpectedSamples(report);
  report.log.clear();
  report.log.reserve(static_cast<std::size_t>(expected));
  while (static_cast<long>(report.log.size()) < expected) {
    const std::string sampleWhat =
        "log sample " + std::to_string(report.log.size() + 1) + " of " + std::to_string(expected);
    std::string_view line;
    if (!NextLine(lines, sampleWhat, line, failure)) return false;
    LogSample sample{};
    if (!ParseLogLine(line, sample)) return FailFound(lines, sampleWhat, line, failure);
    report.log.push_back(sample);
  }
  return ExpectLine(lines, "", failure);
}

bool ReadDebugDump(ReportLines& lines, const ChartReport& report, ReadFailure& failure) {
  const long logBytes = static_cast<long>(report.log.size());
  if (!ExpectLine(lines, "----------", failure) ||
      !ReadDumpSection(lines, "Register Page:", kRegisterPageBytes, failure) ||
      !ReadDumpSection(lines, "Alarms:", kAlarmPagesBytes, failure) ||
      !ReadDumpSection(lines, "Histogram:", kHistogramPagesBytes, failure) ||
      !ReadDumpSection(lines, "Log:", logBytes, failure)) {
    return false;
  }
  // A log section of whole lines ends with its own line break, to which the report adds one.
  if (logBytes % kDumpBytesPerLine == 0) return ExpectLine(lines, "", failure);
  return true;
}
