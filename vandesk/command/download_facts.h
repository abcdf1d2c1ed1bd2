// A download's facts as the archive records them and as the name pattern names them: the report
// read back and its statistics give the clocks and the samples, and the PC's clock says when.
#pragma once

#include <ctime>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vandesk/archive/mission_record.h"
#include "vandesk/naming/file_name_pattern.h"

// The record's facts; the archive fills in the rest (id, name, files, digests). `downloadedAt`
// is the PC's clock at the download (seconds since 1970 UTC), recorded with this machine's zone
// offset at that moment; the logger's clock and its offset are the report's.
MissionRecord DownloadRecord(const ChartReport& report, const MissionStatistics& stats,
                             std::time_t downloadedAt);

// What the pattern's placeholders stand for.
NameFields DownloadNameFields(const ChartReport& report, const MissionStatistics& stats,
                              std::time_t downloadedAt);

// When the report says it was downloaded: its PC time read as this machine's local time. False
// when this machine's clock cannot hold that time.
bool ReportDownloadTime(const ChartReport& report, std::time_t& downloadedAt);
