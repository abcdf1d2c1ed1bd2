// The --summary text: the mission's settings, the download's facts, the statistics of its log and
// its alarm summary as "name: value" lines, the values aligned in one column, an empty line
// between the four groups.
#pragma once

#include <string>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

std::string FormatSummary(const ChartReport& report, const MissionStatistics& stats);
