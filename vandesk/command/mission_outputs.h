// What the archive keeps beside a report, made in process through vanchart's libraries: the
// report read back, its statistics, the printable PDF and the JSON document.
#pragma once

#include <string>
#include <vector>

#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/statistics_rows.h"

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

// Renders the PDF and the JSON of a report read, naming it `reportName`; `pdfNotes` go on the
// PDF's page 1 below the download's facts. False with one line.
bool RenderMissionDocuments(const std::string& reportName, MissionOutputs& outputs,
                            std::string& why, const std::vector<NamedValue>& pdfNotes = {});
