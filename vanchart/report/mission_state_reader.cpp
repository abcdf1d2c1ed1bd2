// Reads the "Mission State" block, line by line in the order the report prints it.
#include <string>
#include <string_view>

#include "vanchart/report/report_fields.h"
#include "vanchart/report/section_readers.h"
#include "vanchart/report/text_join.h"

namespace {

bool IsSerialNumber(std::string_view text) {
  if (text.size() != 16) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// A line `prefix` + `yes` or `prefix` + `no`.
bool ReadChoice(ReportLines& lines, std::string_view prefix, std::string_view yes,
                std::string_view no, bool& value, ReadFailure& failure) {
  const std::string expected = Joined({"\"", prefix, yes, "\" or \"", prefix, no, "\""});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  if (rest != yes && rest != no) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  value = rest == yes;
  return true;
}

// A line `prefix` + a whole number + `suffix`.
bool ReadWholeField(ReportLines& lines, std::string_view prefix, std::string_view suffix,
                    long& value, ReadFailure& failure) {
  const std::string expected = Joined({"\"", prefix, "N", suffix, "\""});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  const bool hasSuffix = rest.size() >= suffix.size() && rest.ends_with(suffix);
  if (!hasSuffix || !ParseWhole(rest.substr(0, rest.size() - suffix.size()), value) || value < 0) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

bool ReadThreshold(ReportLines& lines, std::string_view prefix, double& value,
                   ReadFailure& failure) {
  const std::string expected = Joined({"\"", prefix, "\" and a temperature"});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  if (!ParseDecimal(rest, value)) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

// A clock line: the logger's clock or the PC's time at the moment of download.
bool ReadClock(ReportLines& lines, std::string_view prefix, LocalSecond& when,
               ReadFailure& failure) {
  const std::string expected = Joined({"\"", prefix, "MM/DD/YYYY  HH:MM:SS\""});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  if (!ParseDateSeconds(rest, when.minute, when.second)) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

bool ReadStartTime(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  static constexpr std::string_view kPrefix = "Mission Start time: ";
  const std::string expected = "\"Mission Start time: \" and a time, \"na\" or \"not started yet\"";
  std::string_view rest;
  if (!PrefixedLine(lines, kPrefix, expected, rest, failure)) return false;
  report.missionStart = LocalMinute{};
  report.missionStartSeconds = 0;
  if (rest == "na") {
    report.startKind = StartKind::kNotApplicable;
  } else if (rest == "not started yet") {
    report.startKind = StartKind::kNotStarted;
  } else if (ParseDateSeconds(rest, report.missionStart, report.missionStartSeconds)) {
    report.startKind = StartKind::kTime;
  } else {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

bool ReadSerialAndState(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  static constexpr std::string_view kPrefix = "Serial Number of VX7140: ";
  const std::string expected = "\"Serial Number of VX7140: \" and 16 hexadecimal digits";
  std::string_view rest;
  if (!PrefixedLine(lines, kPrefix, expected, rest, failure)) return false;
  if (!IsSerialNumber(rest))
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  report.serialNumber = std::string(rest);
  return ReadChoice(lines, "Mission is ", "in progress", "ended", report.missionInProgress,
                    failure);
}

bool ReadSettings(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  long sampleRate = 0;
  if (!ReadWholeField(lines, "Sample rate: ", " minute(s)", sampleRate, failure)) return false;
  if (sampleRate > 255) {
    return FailFound(lines, "a sample rate of 0 to 255 minutes", lines.lines[lines.next - 1],
                     failure);
  }
  report.sampleRate = static_cast<int>(sampleRate);
  return ReadChoice(lines, "Roll-Over Enabled: ", "yes", "no", report.rollOverEnabled, failure) &&
         ReadChoice(lines, "Roll-Over Occurred: ", "yes", "no", report.rollOverOccurred, failure) &&
         ReadStartTime(lines, report, failure) &&
         ReadWholeField(lines, "Mission Start delay: ", " minute(s)", report.startDelay, failure) &&
         ReadWholeField(lines, "Mission Samples: ", "", report.missionSamples, failure) &&
         ReadWholeField(lines, "Device total samples: ", "", report.deviceSamples, failure);
}

}  // namespace

bool ReadMissionState(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  return ExpectLine(lines, "-------------", failure) &&
         ReadSerialAndState(lines, report, failure) && ReadSettings(lines, report, failure) &&
         ReadChoice(lines, "Temperature displayed in: ", "(Fahrenheit)", "(Celsius)",
                    report.fahrenheit, failure) &&
         ReadThreshold(lines, "High Threshold: ", report.highThreshold, failure) &&
         ReadThreshold(lines, "Low Threshold: ", report.lowThreshold, failure) &&
         ReadClock(lines, "Current Real-Time Clock from VX7140: ", report.loggerClockAtDownload,
                   failure) &&
         ReadClock(lines, "Current PC Time: ", report.pcTimeAtDownload, failure) &&
         ExpectLine(lines, "", failure);
}
