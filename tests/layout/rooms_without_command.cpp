// A program of its own that links vanchart's report, statistics and outputs libraries and not
// the command: it reads the report named by its one argument, renders the printed report, and
// writes the mission's JSON to standard output, as `vanchart REPORT --json -` does.
#include <cstdio>
#include <string>

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/mission_json.h"
#include "vanchart/outputs/pdf_report.h"
#include "vanchart/outputs/report_digest.h"
#include "vanchart/report/report_input.h"
#include "vanchart/report/report_reader.h"
#include "vanchart/report/valid_utf8.h"
#include "vanchart/statistics/mission_statistics.h"

namespace {

int Failure(const std::string& message) {
  std::fprintf(stderr, "rooms_without_command: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Failure("usage: rooms_without_command REPORT");
  const std::string name = argv[1];
  std::string error;
  int input = -1;
  std::string text;
  if (!OpenReport(name, input, error) || !ReadReportInput(input, name, text, error)) {
    return Failure(error);
  }
  ChartReport report;
  ReadFailure failure;
  if (!ReadReport(text, report, failure))
    return Failure("line " + std::to_string(failure.line) + ": " + failure.reason);
  const MissionStatistics stats = ComputeStatistics(report, DEFAULT_ACTIVATION_ENERGY);
  ReportSource source{ValidUtf8(name), ""};  // as the command names its report
  if (!Sha256Hex(text, source.sha256)) return Failure("no SHA-256");
  DocumentFacts document;
  if (!WorkOutDocumentFacts(document, error)) return Failure(error);
  std::string pdf;
  if (!RenderPdfReport(report, stats, {source, document, true}, pdf, error)) return Failure(error);
  const std::string json = FormatMissionJson(report, stats, source, document);
  return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
}
