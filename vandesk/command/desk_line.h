// The one line the desk prints for a logger it archived: serial, samples, minimum, maximum,
// mean kinetic temperature, excursions (the logger's alarm periods), what else the download
// tells that a user must see at once, what the archive found new about it, and the report's file.
#pragma once

#include <string>
#include <vector>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

// "5E0000000A1B2C21  433 samples  min 10.5 C  max 29.0 C  MKT 19.8 C  14 excursions  FILE";
// without samples the three temperatures are "na". Between the excursions and the file, each
// fact that needs attention: "clock 2 h 0 min ahead of the PC" when the logger's clock stood
// more than a minute off, then each of `facts` (ASCII, such as "same mission as record 7").
std::string FormatDeskLine(const ChartReport& report, const MissionStatistics& stats,
                           const std::string& file, const std::vector<std::string>& facts = {});
