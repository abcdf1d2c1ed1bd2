// The --json document: the whole mission (where the report came from, the device, its status
// and settings, the statistics, the alarm periods, the histogram and every sample) as one JSON
// object, written with nlohmann-json. The fields are listed in vanchart(1).
#pragma once

#include <string>

#include "vanchart/outputs/report_source.h"
#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

// The document, indented by two, ending with a line break.
std::string FormatMissionJson(const ChartReport& report, const MissionStatistics& stats,
                              const ReportSource& source);
