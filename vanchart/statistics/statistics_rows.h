// The mission's settings and statistics in words, as rows of a name and a value: the one wording
// that the summary text and the printed report share. Every temperature carries its unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

struct NamedValue {
  std::string name;
  std::string value;
};

// Device, mission state, sample rate, start, counters, unit and thresholds.
std::vector<NamedValue> MissionSettingsRows(const ChartReport& report);

// Over the log's samples; with the histogram's view of the whole mission when the log holds
// only a part of it.
std::vector<NamedValue> LogStatisticsRows(const ChartReport& report,
                                          const MissionStatistics& stats);

// The logger's alarm periods, low side then high side.
std::vector<NamedValue> AlarmSummaryRows(const MissionStatistics& stats);

// "03/14/2001  09:30:00", "na (start delay 30 minute(s))" or "not started yet".
std::string FormatMissionStart(const ChartReport& report);

// "45 min", "5 h 10 min", "2 d 3 h 5 min".
std::string FormatMinutes(int64_t minutes);

// "21.5 °C" with `decimals` decimals, in the report's unit; never "-0.0".
std::string FormatTemperature(const ChartReport& report, double value, int decimals);
