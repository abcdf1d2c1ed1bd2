// CSV text for the log, the alarm periods and the histogram of a report.
#include "vanchart/outputs/csv_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One decimal, as the report prints its temperatures.
std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::string FormatLogCsv(const ChartReport& report) {
  std::string csv = "time,temperature,unit\n";
  const std::string unit = UnitName(report);
  for (const LogSample& sample : report.log) {
    csv += FormatIsoMinute(sample.time) + "," + Decimal(sample.temperature) + "," + unit + "\n";
  }
  return csv;
}

std::string FormatAlarmsCsv(const ChartReport& report) {
  std::vector<AlarmPeriod> periods = report.alarms;
  // The report lists every LOW period before every HIGH one; a spreadsheet wants them in time.
  std::stable_sort(periods.begin(), periods.end(), [](const AlarmPeriod& a, const AlarmPeriod& b) {
    return MinutesSince1970(a.begin) < MinutesSince1970(b.begin);
  });
  std::string csv = "alarm,begin,end\n";
  for (const AlarmPeriod& period : periods) {
    csv += std::string(period.high ? "HIGH" : "LOW") + "," + FormatIsoMinute(period.begin) + "," +
           FormatIsoMinute(period.end) + "\n";
  }
  return csv;
}

std::string FormatHistogramCsv(const ChartReport& report) {
  std::string csv = "low,high,count,unit\n";
  const std::string unit = UnitName(report);
  for (const HistogramBin& bin : report.histogram) {
    csv += Decimal(bin.low) + "," + Decimal(bin.high) + "," + std::to_string(bin.count) + "," +
           unit + "\n";
  }
  return csv;
}
