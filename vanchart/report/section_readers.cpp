// Reads the alarm, histogram, log and debug dump blocks of a report.
#include <string>
#include <string_view>

#include "vanchart/report/logger_temperatures.h"
#include "vanchart/report/report_fields.h"
#include "vanchart/report/section_readers.h"
#include "vanchart/report/text_join.h"

namespace {

constexpr int kRegisterPageBytes = 32;
constexpr int kAlarmPagesBytes = 96;
constexpr int kHistogramPagesBytes = 128;
constexpr int kDumpBytesPerLine = 16;
constexpr long kBinCountMax = 0xFFFF;
constexpr int kAlarmsPerSide = 12;

std::string UnitSuffix(const ChartReport& report) {
  return report.fahrenheit ? "(Fahrenheit)" : "(Celsius)";
}

// "LOW  ,  MM/DD/YYYY  HH:MM  to   MM/DD/YYYY  HH:MM" or the same with "HIGH , ", both times
// within the logger's clock. A period may end before it begins: the logger's duration byte of 0
// puts the end one sample before the begin.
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
         ParseDateMinute(line.substr(17 + kTo.size()), period.end) &&
         IsLoggerTime(period.begin, 0) && IsLoggerTime(period.end, 0);
}

// Bin `b` as vanfetch prints it, "%6.1f to %6.1f, %u": its bounds are the logger's bytes 4b and
// 4b + 3, and its count is the logger's 16-bit counter.
bool ParseHistogramLine(std::string_view line, bool fahrenheit, int b, HistogramBin& bin) {
  const std::string_view low = LoggerTemperatureText(static_cast<uint8_t>(4 * b), fahrenheit);
  const std::string_view high = LoggerTemperatureText(static_cast<uint8_t>(4 * b + 3), fahrenheit);
  const std::string bounds = Joined({low, " to ", high, ", "});
  long count = 0;
  if (!line.starts_with(bounds) || !ParseCounter(line.substr(bounds.size()), kBinCountMax, count)) {
    return false;
  }
  uint8_t raw = 0;
  ParseLoggerTemperature(low, fahrenheit, raw, bin.low);
  ParseLoggerTemperature(high, fahrenheit, raw, bin.high);
  bin.count = static_cast<uint16_t>(count);
  return true;
}

// "MM/DD/YYYY  HH:MM ,%6.1f"
bool ParseLogLine(std::string_view line, bool fahrenheit, LogSample& sample) {
  uint8_t raw = 0;
  return line.size() > 19 && line.substr(17, 2) == " ," &&
         ParseDateMinute(line.substr(0, 17), sample.time) && IsLoggerTime(sample.time, 0) &&
         ParseLoggerTemperature(line.substr(19), fahrenheit, raw, sample.temperature);
}

// The number of samples the log block holds, by the mission state's counters.
long ExpectedSamples(const ChartReport& report) {
  if (report.rollOverOccurred || report.missionSamples > REPORT_LOG_SAMPLES) {
    return REPORT_LOG_SAMPLES;
  }
  return report.missionSamples;
}

// The next log sample by its number, as a line cut short names it.
std::string SampleNumber(const ChartReport& report, long expected) {
  return Joined(
      {"log sample ", std::to_string(report.log.size() + 1), " of ", std::to_string(expected)});
}

// What the next log line must hold: after the first, the time one sample interval on.
std::string SampleExpected(const ChartReport& report, long expected) {
  std::string when = Joined({" at a time from ", LOGGER_TIME_RANGE});
  if (!report.log.empty()) {
    const int64_t next = MinutesSince1970(report.log.back().time) + report.sampleRate;
    when = Joined({" at ", FormatReportMinute(MinuteFromCount(next)), " (",
                   std::to_string(report.sampleRate), " minute(s) after the one before)"});
  }
  return Joined({SampleNumber(report, expected), when, " with a temperature from ",
                 LoggerRangeText(report.fahrenheit)});
}

bool FollowsAtTheRate(const ChartReport& report, const LogSample& sample) {
  if (report.log.empty()) return true;
  return MinutesSince1970(sample.time) - MinutesSince1970(report.log.back().time) ==
         report.sampleRate;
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
  int sides[2] = {0, 0};
  for (;;) {
    // Every LOW period comes before every HIGH one, at most twelve of each: the logger keeps
    // twelve entries a side.
    const bool lowAllowed = sides[1] == 0 && sides[0] < kAlarmsPerSide;
    const bool highAllowed = sides[1] < kAlarmsPerSide;
    const std::string expected =
        Joined({lowAllowed    ? "a LOW or HIGH"
                : highAllowed ? "a HIGH"
                              : "no further",
                " alarm period (times from ", LOGGER_TIME_RANGE, ") or an empty line"});
    std::string_view line;
    if (!NextLine(lines, expected, line, failure)) return false;
    if (line.empty()) return true;
    AlarmPeriod period{};
    if (!ParseAlarmLine(line, period) || !(period.high ? highAllowed : lowAllowed)) {
      return FailFound(lines, expected, line, failure);
    }
    ++sides[period.high ? 1 : 0];
    report.alarms.push_back(period);
  }
}

bool ReadHistogram(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  if (!ExpectLine(lines, "---------------------", failure) ||
      !ExpectLine(lines, "Format: [Temp Range, Count] " + UnitSuffix(report), failure)) {
    return false;
  }
  report.histogram.clear();
  for (int b = 0; b < REPORT_HISTOGRAM_BINS; ++b) {
    const std::string expected =
        Joined({"histogram bin ", std::to_string(b + 1), " \"",
                LoggerTemperatureText(static_cast<uint8_t>(4 * b), report.fahrenheit), " to ",
                LoggerTemperatureText(static_cast<uint8_t>(4 * b + 3), report.fahrenheit),
                ", COUNT\" with COUNT from 0 to 65535"});
    std::string_view line;
    if (!NextLine(lines, expected, line, failure)) return false;
    HistogramBin bin{};
    if (!ParseHistogramLine(line, report.fahrenheit, b, bin)) {
      return FailFound(lines, expected, line, failure);
    }
    report.histogram.push_back(bin);
  }
  return ExpectLine(lines, "", failure);
}

// The samples follow each other at the mission's sample rate, the first at any time the logger
// can show.
bool ReadLog(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  if (!ExpectLine(lines, "--------", failure) ||
      !ExpectLine(lines, "Format: [Time/Date , Temperature] " + UnitSuffix(report), failure)) {
    return false;
  }
  const long expected = ExpectedSamples(report);
  report.log.clear();
  report.log.reserve(static_cast<std::size_t>(expected));
  while (static_cast<long>(report.log.size()) < expected) {
    std::string_view line;
    if (!NextLine(lines, SampleNumber(report, expected), line, failure)) return false;
    LogSample sample{};
    if (!ParseLogLine(line, report.fahrenheit, sample) || !FollowsAtTheRate(report, sample)) {
      return FailFound(lines, SampleExpected(report, expected), line, failure);
    }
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
