// Reads the "Mission State" block, line by line in the order the report prints it.
#include <string>
#include <string_view>

#include "vanchart/report/logger_temperatures.h"
#include "vanchart/report/report_fields.h"
#include "vanchart/report/section_readers.h"
#include "vanchart/report/text_join.h"

namespace {

// The widths of the logger's own registers: an 8-bit sample rate, a 16-bit start delay and the
// 24-bit sample counters.
constexpr long kSampleRateMax = 0xFF;
constexpr long kStartDelayMax = 0xFFFF;
constexpr long kSampleCounterMax = 0xFFFFFF;

// Lower-case digits are refused: "0A" could be part of a serial number, "0a" could not. The length
// test comes first, so an empty or cut field fails before the loop.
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
  // Both allowed lines are spelled out before anything is read, because PrefixedLine needs the
  // wording for a report that stops here as well as for a line with another prefix.
  const std::string expected = Joined({"\"", prefix, yes, "\" or \"", prefix, no, "\""});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  if (rest != yes && rest != no) {
    // PrefixedLine has already moved the cursor on, so the line just read is at next - 1. The
    // whole line goes into the message, not just the part after the prefix. For the report's third
    // line, next is 3, the index is 2 and FailFound gives line number 3.
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  // Set only after one of the two words has matched, so a refused line leaves the caller's flag as
  // it was.
  value = rest == yes;
  return true;
}

// A line `prefix` + a counter of at most `most` + `suffix`.
bool ReadCounterField(ReportLines& lines, std::string_view prefix, std::string_view suffix,
                      long most, long& value, ReadFailure& failure) {
  // The message names the same limit that ParseCounter gets below, so the two cannot drift apart.
  const std::string expected =
      Joined({"\"", prefix, "N", suffix, "\" with N from 0 to ", std::to_string(most)});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  // The || below stops when the suffix is missing, so the length subtraction cannot wrap around on
  // a short rest. For "10 minute(s)" the rest has 12 characters and the suffix 10, which leaves
  // "10" for ParseCounter. With an empty suffix the whole rest must be the number.
  const bool hasSuffix = rest.size() >= suffix.size() && rest.ends_with(suffix);
  if (!hasSuffix || !ParseCounter(rest.substr(0, rest.size() - suffix.size()), most, value)) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

// `fahrenheit` must be the unit the report itself states, because the text is looked up among that
// unit's 256 printed values. "  21.5" is accepted in Celsius, but in Fahrenheit the neighbouring
// texts are "  21.2" and "  22.1", so there it fails.
bool ReadThreshold(ReportLines& lines, std::string_view prefix, bool fahrenheit, double& value,
                   ReadFailure& failure) {
  const std::string expected = Joined({"\"", prefix, "\" and a temperature the logger can hold (",
                                       LoggerRangeText(fahrenheit), ")"});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  // The parser hands back the logger's byte as well; here just the printed number is kept.
  uint8_t raw = 0;
  if (!ParseLoggerTemperature(rest, fahrenheit, raw, value)) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

// A clock line: the logger's clock or the PC's time at the moment of download. The logger's
// clock is shown within the span vanfetch converts; the PC's may be any date.
bool ReadClock(ReportLines& lines, std::string_view prefix, bool loggerClock, LocalSecond& when,
               ReadFailure& failure) {
  const std::string expected =
      Joined({"\"", prefix, "MM/DD/YYYY  HH:MM:SS\"",
              loggerClock ? Joined({" from ", LOGGER_TIME_RANGE}) : std::string()});
  std::string_view rest;
  if (!PrefixedLine(lines, prefix, expected, rest, failure)) return false;
  // Parsed into a local first, because ParseDateSeconds can store the seconds and then still fail
  // on the date. `when` changes only once the whole line has passed.
  LocalSecond read{};
  // The range test runs after a successful parse, so IsLoggerTime gets a date that exists. For the
  // PC's time it is skipped, and a year such as 2085 passes.
  if (!ParseDateSeconds(rest, read.minute, read.second) ||
      (loggerClock && !IsLoggerTime(read.minute, read.second))) {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  when = read;
  return true;
}

bool ReadStartTime(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  static constexpr std::string_view kPrefix = "Mission Start time: ";
  const std::string expected = Joined({"\"Mission Start time: \" and a time from ",
                                       LOGGER_TIME_RANGE, ", \"na\" or \"not started yet\""});
  std::string_view rest;
  if (!PrefixedLine(lines, kPrefix, expected, rest, failure)) return false;
  // Cleared first, so that "na" and "not started yet" leave zeros instead of an earlier time. Code
  // that uses the start time must look at startKind first, since the zeros are not a date.
  report.missionStart = LocalMinute{};
  report.missionStartSeconds = 0;
  // The two fixed wordings are compared whole, so "na" with a trailing blank falls through to the
  // date parser and fails there.
  if (rest == "na") {
    report.startKind = StartKind::kNotApplicable;
  } else if (rest == "not started yet") {
    report.startKind = StartKind::kNotStarted;
  } else if (ParseDateSeconds(rest, report.missionStart, report.missionStartSeconds) &&
             IsLoggerTime(report.missionStart, report.missionStartSeconds)) {
    report.startKind = StartKind::kTime;
  } else {
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  }
  return true;
}

// Takes two lines, the serial number and then the mission's state.
bool ReadSerialAndState(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  static constexpr std::string_view kPrefix = "Serial Number of VX7140: ";
  const std::string expected = "\"Serial Number of VX7140: \" and 16 hexadecimal digits";
  std::string_view rest;
  if (!PrefixedLine(lines, kPrefix, expected, rest, failure)) return false;
  if (!IsSerialNumber(rest))
    return FailFound(lines, expected, lines.lines[lines.next - 1], failure);
  // `rest` is a view into the report's text; the string made here holds its own characters.
  report.serialNumber = std::string(rest);
  return ReadChoice(lines, "Mission is ", "in progress", "ended", report.missionInProgress,
                    failure);
}

bool ReadSettings(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  // ReadCounterField gives a long, while the report keeps the rate as an int. The limit of 255 has
  // been checked by the time of the cast, so no value is lost.
  long sampleRate = 0;
  if (!ReadCounterField(lines, "Sample rate: ", " minute(s)", kSampleRateMax, sampleRate,
                        failure)) {
    return false;
  }
  report.sampleRate = static_cast<int>(sampleRate);
  // Each call takes one line and && runs them from left to right, so their order here is the order
  // of the lines in the report. The first failure ends the chain with `failure` set for that line.
  // The roll-over flag and the mission's sample count matter beyond this block: ReadLog derives
  // from them how many log lines to demand, and checks the log's times against the sample rate.
  return ReadChoice(lines, "Roll-Over Enabled: ", "yes", "no", report.rollOverEnabled, failure) &&
         ReadChoice(lines, "Roll-Over Occurred: ", "yes", "no", report.rollOverOccurred, failure) &&
         ReadStartTime(lines, report, failure) &&
         ReadCounterField(lines, "Mission Start delay: ", " minute(s)", kStartDelayMax,
                          report.startDelay, failure) &&
         ReadCounterField(lines, "Mission Samples: ", "", kSampleCounterMax, report.missionSamples,
                          failure) &&
         ReadCounterField(lines, "Device total samples: ", "", kSampleCounterMax,
                          report.deviceSamples, failure);
}

}  // namespace

// The caller has already taken the title line, so this begins at the dashes beneath it and ends
// with the empty line that closes the block.
bool ReadMissionState(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  // The unit line has to be read before the thresholds: report.fahrenheit is passed by value and
  // is evaluated when the chain reaches those calls. The histogram and the log later use the same
  // flag.
  return ExpectLine(lines, "-------------", failure) &&
         ReadSerialAndState(lines, report, failure) && ReadSettings(lines, report, failure) &&
         ReadChoice(lines, "Temperature displayed in: ", "(Fahrenheit)", "(Celsius)",
                    report.fahrenheit, failure) &&
         ReadThreshold(lines, "High Threshold: ", report.fahrenheit, report.highThreshold,
                       failure) &&
         ReadThreshold(lines, "Low Threshold: ", report.fahrenheit, report.lowThreshold, failure) &&
         ReadClock(lines, "Current Real-Time Clock from VX7140: ", true,
                   report.loggerClockAtDownload, failure) &&
         ReadClock(lines, "Current PC Time: ", false, report.pcTimeAtDownload, failure) &&
         ExpectLine(lines, "", failure);
}
