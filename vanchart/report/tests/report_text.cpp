// Report texts for the tests, in the formats of the report's blocks.
#include "vanchart/report/tests/report_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "vanchart/report/local_minute.h"

namespace {

// The buffer holds 255 characters and the terminator. vsnprintf cuts off what is longer, so only
// short lines with numbers pass through here, while the plan's own strings are appended outside
// it. The attribute lets the compiler check the arguments against the format.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  char text[256];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  return text;
}

std::string MissionState(const ReportPlan& plan) {
  // Zero is a real count and is printed as such; only a negative value falls back to the number of
  // samples. A test of a rolled-over log can so claim more samples than it lists.
  const long samples =
      plan.missionSamples >= 0 ? plan.missionSamples : static_cast<long>(plan.samples.size());
  std::string text = "Mission State\n-------------\n";
  text += "Serial Number of VX7140: 5E0000000A1B2C21\nMission is in progress\n";
  text += Format("Sample rate: %d minute(s)\n", plan.sampleRate);
  text += "Roll-Over Enabled: yes\n";
  text += std::string("Roll-Over Occurred: ") + (plan.rollOverOccurred ? "yes\n" : "no\n");
  text += "Mission Start time: " + plan.startTime + "\n";
  text += Format("Mission Start delay: %ld minute(s)\n", plan.startDelay);
  text += Format("Mission Samples: %ld\n", samples);
  // Kept above the mission's count by a fixed amount: 100 samples give a device total of 2874.
  text += Format("Device total samples: %ld\n", samples + 2774);
  text += std::string("Temperature displayed in: ") +
          (plan.fahrenheit ? "(Fahrenheit)\n" : "(Celsius)\n");
  text += Format("High Threshold: %6.1f\n", plan.highThreshold);
  text += Format("Low Threshold: %6.1f\n", plan.lowThreshold);
  text += "Current Real-Time Clock from VX7140: " + plan.loggerClock + "\n";
  text += "Current PC Time: " + plan.pcTime + "\n";
  return text;
}

std::string Alarms(const ReportPlan& plan) {
  std::string text =
      "Temperature Alarms\n------------------\nFormat: [(HIGH/LOW), Time/Date Range]\n";
  for (const TextAlarm& alarm : plan.alarms) {
    // Both words are padded to the same width, so the dates line up. The begin and end times are
    // copied as given, without a check of their form.
    text += std::string(alarm.high ? "HIGH , " : "LOW  , ") + " " + alarm.begin + "  to  " + " " +
            alarm.end + "\n";
  }
  return text;
}

std::string Unit(const ReportPlan& plan) {
  return plan.fahrenheit ? "(Fahrenheit)\n" : "(Celsius)\n";
}

std::string HistogramBlock(const ReportPlan& plan) {
  std::string text = "Temperature Histogram\n---------------------\nFormat: [Temp Range, Count] ";
  text += Unit(plan);
  // The bins start 2 degrees Celsius apart and end 1.5 above their start: bin 0 is -40.0 to -38.5,
  // bin 62 is 84.0 to 85.5. In Fahrenheit bin 0 reads -40.0 to -37.3.
  for (int b = 0; b < 63; ++b) {
    double low = 2 * b - 40;
    double high = low + 1.5;
    if (plan.fahrenheit) low = low * 9 / 5 + 32, high = high * 9 / 5 + 32;
    const auto bin = static_cast<std::size_t>(b);
    // All 63 lines are written even for an empty histogram, and counts past the 63rd are ignored.
    const long count = bin < plan.histogram.size() ? plan.histogram[bin] : 0;
    text += Format("%6.1f to %6.1f, %ld\n", low, high, count);
  }
  return text;
}

std::string LogBlock(const ReportPlan& plan) {
  std::string text = "Log Data\n--------\nFormat: [Time/Date , Temperature] " + Unit(plan);
  for (std::size_t i = 0; i < plan.samples.size(); ++i)
    text += PlanSampleTime(plan, i) + Format(" ,%6.1f\n", plan.samples[i]);
  return text;
}

std::string DumpSection(const char* title, std::size_t bytes) {
  std::string text = title;
  for (std::size_t i = 0; i < bytes; ++i) {
    // A fixed pattern, so that equal plans give equal texts: the bytes begin 05 2A 4F.
    text += Format("%02X ", static_cast<unsigned>((i * 37 + 5) & 0xFF));
    // A length that is no multiple of 16 leaves its last line open. The fixed sections are
    // multiples of 16, so each following title starts on a new line; only the log section, one
    // byte per sample, may end midway.
    if (i % 16 == 15) text += "\n";
  }
  return text;
}

std::string DebugDump(const ReportPlan& plan) {
  return "Debug Dump\n----------\n" + DumpSection("Register Page:\n", 32) +
         DumpSection("Alarms:\n", 96) + DumpSection("Histogram:\n", 128) +
         DumpSection("Log:\n", plan.samples.size());
}

}  // namespace

std::string PlanSampleTime(const ReportPlan& plan, std::size_t i) {
  LocalMinute start{};
  // The blank in the format matches a run of blanks, so the two between date and time are read
  // too.
  std::sscanf(plan.logStart.c_str(), "%d/%d/%d %d:%d", &start.month, &start.day, &start.year,
              &start.hour, &start.minute);
  // Counting in minutes carries over hours, days and months: from 03/14/2001 09:30 at a rate of
  // 10, sample 87 is 870 minutes later, at 03/15/2001 00:00.
  return FormatReportMinute(
      MinuteFromCount(MinutesSince1970(start) + static_cast<int64_t>(i) * plan.sampleRate));
}

std::string MakeReportText(const ReportPlan& plan) {
  std::string text;
  if (plan.consoleCapture) {
    text += "\nvanfetch Version 1.03\nA maker line\nA year line\n\n";
    text += "Port number: 1    Port type: 5\nMain driver version: ZARNF sim\n";
    text += "Sub-driver version, Type5: VYRF sim\n\n\n";
    text += "Aquire a session\nRead the mission status\nEnd script normally\n";
  }
  text += "\n" + MissionState(plan) + "\n";
  text += Alarms(plan) + "\n";
  text += HistogramBlock(plan) + "\n";
  text += LogBlock(plan) + "\n";
  if (plan.debugDump) text += DebugDump(plan) + "\n";
  if (plan.consoleCapture) text += "End program normally\n";
  return text;
}

int LineNumberOf(const std::string& text, const std::string& line) {
  std::istringstream stream(text);
  std::string current;
  // The newline is not part of `current`, so `line` must be given without one and match in full,
  // padding included. Of equal lines the first counts.
  for (int number = 1; std::getline(stream, current); ++number) {
    if (current == line) return number;
  }
  return 0;
}

std::string FirstLines(const std::string& text, int count) {
  std::size_t at = 0;
  // `at` stands just past the last newline found. A count of 0 gives an empty text, and a count
  // beyond the last newline gives the whole text.
  for (int i = 0; i < count && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

double LoggerValue(double value, bool fahrenheit) {
  const double celsius = fahrenheit ? (value - 32) * 5 / 9 : value;
  // The logger's steps are half degrees counted from -40: 21.3 Celsius becomes step 123 and
  // returns as 21.5, and 70 Fahrenheit becomes step 122, shown as 69.8. Values out of range end at
  // step 0 or 255.
  const double raw = std::clamp(std::round((celsius + 40) * 2), 0.0, 255.0);
  const double shown = fahrenheit ? (raw / 2 - 40) * 9 / 5 + 32 : raw / 2 - 40;
  return std::round(shown * 10) / 10;
}

std::vector<double> Ramp(int count, double first, double last, bool fahrenheit) {
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    // The guard keeps a single sample from dividing by zero; it takes the value `first`. Where the
    // ramp is flatter than the logger's steps, neighbours come out equal.
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    samples.push_back(LoggerValue(first + (last - first) * t, fahrenheit));
  }
  return samples;
}
