// Builds report texts for the tests, line for line as vanfetch writes them, from a short
// description of a mission: the unit, the samples, thresholds, alarms, histogram and dump.
#pragma once

#include <string>
#include <vector>

struct TextAlarm {
  bool high;
  std::string begin;  // "MM/DD/YYYY  HH:MM"
  std::string end;
};

struct ReportPlan {
  bool fahrenheit = false;
  bool debugDump = false;
  bool consoleCapture = false;  // banner and progress lines before, closing line after
  int sampleRate = 10;
  bool rollOverOccurred = false;
  long missionSamples = -1;                        // -1: as many as `samples`
  std::string startTime = "03/14/2001  09:30:00";  // or "na", "not started yet"
  long startDelay = 0;
  double highThreshold = 30.0;
  double lowThreshold = 2.5;
  std::string loggerClock = "03/15/2001  08:20:12";  // "MM/DD/YYYY  HH:MM:SS" at download
  std::string pcTime = "03/15/2001  08:20:15";
  std::string logStart = "03/14/2001  09:30";  // the time of the log's first sample
  std::vector<double> samples;                 // in the report's unit, one per minute of sampleRate
  std::vector<TextAlarm> alarms;
  std::vector<long> histogram;  // up to 63 counts, the rest 0
};

std::string MakeReportText(const ReportPlan& plan);

// The time of the plan's log sample `i` (from 0), "MM/DD/YYYY  HH:MM".
std::string PlanSampleTime(const ReportPlan& plan, std::size_t i);

// The 1-based number of the first line equal to `line`, 0 when there is none.
int LineNumberOf(const std::string& text, const std::string& line);

// The text up to and including line `count`.
std::string FirstLines(const std::string& text, int count);

// The temperature nearest `value` that the logger can give, as the report shows it in its unit:
// a half degree Celsius from -40 to 87.5, or that converted to Fahrenheit with one decimal.
double LoggerValue(double value, bool fahrenheit = false);

// `count` samples from `first` to `last`, evenly apart, each one the logger can give.
std::vector<double> Ramp(int count, double first, double last, bool fahrenheit = false);
