// A download's facts as the archive records them and as the name pattern names them, from the
// report read back, its statistics, and the clocks at the download.
#pragma once

#include <cstdint>
#include <ctime>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vandesk/archive/mission_record.h"
#include "vandesk/naming/file_name_pattern.h"

// When the download was made: the PC's clock, and the logger's (local seconds since 1970, as
// the logger keeps them; 0 when not known).
struct DownloadClocks {
  std::time_t pcTime;
  uint32_t loggerClock;
};

// The record's facts; the archive fills in the rest (id, name, files, digests).
MissionRecord DownloadRecord(const ChartReport& report, const MissionStatistics& stats,
                             const DownloadClocks& clocks);

// What the pattern's placeholders stand for.
NameFields DownloadNameFields(const ChartReport& report, const MissionStatistics& stats,
                              std::time_t pcTime);
