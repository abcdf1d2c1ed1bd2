// The outputs vanchart can make, in the order it makes them, and the making of each one's bytes
// from the mission read out of one report.
#pragma once

#include <string>
#include <vector>

#include "vanchart/command/chart_options.h"
#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/report_source.h"
#include "vanchart/report/chart_report.h"
#include "vanchart/statistics/mission_statistics.h"

enum class OutputKind { kSvg, kPng, kPdf, kJson, kSummary, kCsv, kAlarms, kHistogram };

struct RequestedOutput {
  OutputKind kind;
  std::string named;  // the file as the user gave it, "-" for standard output
};

// Everything the outputs are made from.
struct MissionRecord {
  ChartReport report;
  MissionStatistics stats;
  ReportSource source;
  DocumentFacts document;
  bool signOff = true;  // the printed report ends with its sign-off block
};

// The outputs the options ask for.
std::vector<RequestedOutput> RequestedOutputs(const ChartOptions& options);

// True with the output's bytes; false with a one-line reason.
bool MakeOutput(OutputKind kind, const MissionRecord& mission, std::string& content,
                std::string& error);
