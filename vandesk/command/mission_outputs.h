// What the archive keeps beside a report, made in process through vanchart's libraries: the
// report read back, its statistics, the printable PDF and the JSON document.
#pragma once

#include <string>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

struct MissionOutputs {
  ChartReport report;
  MissionStatistics stats;
  std::string reportSha256;
  std::string pdf;
  std::string json;
};

// Reads `reportText` through vanchart's report library and works out its statistics. False with
// one line in `why` ("line N: ...") when it is no report.
bool ReadMissionReport(const std::string& reportText, MissionOutputs& outputs, std::string& why);

// Renders the PDF and the JSON of a report read, naming it `reportName`. False with one line.
bool RenderMissionDocuments(const std::string& reportName, MissionOutputs& outputs,
                            std::string& why);
