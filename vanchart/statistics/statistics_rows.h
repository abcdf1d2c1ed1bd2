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
  bool flagged = false;  // a fact a reader must not miss: the printed report makes it stand out
};

// One piece of inconsistent data: a short code that programs can match, and the words.
struct DataFinding {
  std::string code;
  std::string text;
};

// Device, mission state, sample rate, start, counters, unit and thresholds.
std::vector<NamedValue> MissionSettingsRows(const ChartReport& report);

// The logger's clock and the PC's time at download, the logger clock's offset (beyond a minute
// flagged, in its words and as a flagged row), and the mission's first sample where the report
// shows the start as "na".
std::vector<NamedValue> DownloadRows(const ChartReport& report, const MissionStatistics& stats);

// Over the log's samples; with the histogram's view of the whole mission when the log holds
// only a part of it.
std::vector<NamedValue> LogStatisticsRows(const ChartReport& report,
                                          const MissionStatistics& stats);

// The logger's alarm periods, low side then high side, each beside the log's time beyond the
// same threshold, with what the logger could not record and why the two differ.
std::vector<NamedValue> AlarmSummaryRows(const MissionStatistics& stats);

// Every piece of inconsistent data in the mission, in the order the outputs list them.
std::vector<DataFinding> InconsistentData(const ChartReport& report,
                                          const MissionStatistics& stats);

// "3 s behind the PC", "2 d 0 h 0 min 5 s ahead of the PC (more than a minute: ...)".
std::string FormatClockOffset(const DownloadTiming& download);

// How the alarm tables count a duration, in one sentence for this sample rate.
std::string DurationCountingNote(const ChartReport& report);

// "2001-03-14 09:30:00", "na (start delay 30 minute(s))" or "not started yet".
std::string FormatMissionStart(const ChartReport& report);

// "45 min", "5 h 10 min", "2 d 3 h 5 min".
std::string FormatMinutes(int64_t minutes);

// "3 s", "2 min 5 s", "1 h 0 min 5 s", "2 d 0 h 0 min 5 s" (of a count at or above 0).
std::string FormatSeconds(int64_t seconds);

// "21.5 °C" with `decimals` decimals, in the report's unit; never "-0.0".
std::string FormatTemperature(const ChartReport& report, double value, int decimals);
