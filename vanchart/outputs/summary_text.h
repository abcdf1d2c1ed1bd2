// The --summary text: the time zone its times are read in, the mission's settings, the download's
// facts, the statistics of its log and its alarm summary as "name: value" lines, the values
// aligned in one column, an empty line between the groups.
#pragma once

#include <string>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

// `timeZone` as TZ names it, shown as a reader knows it ("UTC" for "Etc/UTC"); empty: no zone line.
std::string FormatSummary(const ChartReport& report, const MissionStatistics& stats,
                          const std::string& timeZone = "");
