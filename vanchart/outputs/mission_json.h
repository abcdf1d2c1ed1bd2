// The --json document: the whole mission (where the report came from, the document's own facts,
// the device, its status and settings, the download's facts, the statistics, the inconsistent
// data found, the alarm periods, the histogram and every sample) as one JSON object, written
// with nlohmann-json. The fields are listed in vanchart(1).
#pragma once

#include <string>

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/report_source.h"
#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

// The document, indented by two, ending with a line break.
std::string FormatMissionJson(const ChartReport& report, const MissionStatistics& stats,
                              const ReportSource& source, const DocumentFacts& document);
