// The record that vanchart reads out of a report's text: the mission state, the alarm periods,
// the histogram and the log, temperatures in the report's own unit. It holds no raw pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vanchart/report/local_minute.h"

inline constexpr int REPORT_HISTOGRAM_BINS = 63;
inline constexpr int REPORT_LOG_SAMPLES = 2048;

// How the report shows the mission's start: a time, "na" (a start delay is set) or
// "not started yet".
enum class StartKind { kTime, kNotApplicable, kNotStarted };

struct AlarmPeriod {
  bool high;  // false: a LOW period
  LocalMinute begin;
  LocalMinute end;
};

struct HistogramBin {
  double low;
  double high;
  uint16_t count;  // the logger's 16-bit counter
};

struct LogSample {
  LocalMinute time;
  double temperature;
};

struct ChartReport {
  std::string serialNumber;  // 16 hexadecimal digits, family code last
  bool missionInProgress;
  int sampleRate;  // minutes
  bool rollOverEnabled;
  bool rollOverOccurred;
  StartKind startKind;
  LocalMinute missionStart;  // only with StartKind::kTime
  int missionStartSeconds;
  long startDelay;  // minutes
  long missionSamples;
  long deviceSamples;
  bool fahrenheit;
  double highThreshold;
  double lowThreshold;
  LocalSecond loggerClockAtDownload;  // the logger's own clock as the download read it
  LocalSecond pcTimeAtDownload;       // the PC's local time at that moment
  std::vector<AlarmPeriod> alarms;    // in the report's order: every LOW, then every HIGH
  std::vector<HistogramBin> histogram;
  std::vector<LogSample> log;  // oldest first
  bool hasDebugDump;
};

// "Celsius" or "Fahrenheit", as the report names its unit.
inline const char* UnitName(const ChartReport& report) {
  return report.fahrenheit ? "Fahrenheit" : "Celsius";
}

// "°C" or "°F".
inline const char* UnitSymbol(const ChartReport& report) {
  return report.fahrenheit ? "\xC2\xB0"
                             "F"
                           : "\xC2\xB0"
                             "C";
}
