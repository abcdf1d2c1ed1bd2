// The report read through vanchart's report library, the statistics, the PDF and the JSON.
#include "vandesk/command/mission_outputs.h"

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/mission_json.h"
#include "vanchart/outputs/pdf_report.h"
#include "vanchart/outputs/report_digest.h"
#include "vanchart/report/report_reader.h"

// Fills one MissionOutputs in two steps that must run in order: reading stores the parsed report,
// its statistics and its digest, and rendering builds the PDF and JSON from those. Rendering does
// not read the text again, so it relies on a successful read into the same object.
bool ReadMissionReport(const std::string& reportText, MissionOutputs& outputs, std::string& why) {
  ReadFailure failure{};
  if (!ReadReport(reportText, outputs.report, failure)) {
    why = "line " + std::to_string(failure.line) + ": " + failure.reason;
    return false;
  }
  outputs.stats = ComputeStatistics(outputs.report, DEFAULT_ACTIVATION_ENERGY);
  // The digest covers the text exactly as passed in, not the parsed report.
  if (!Sha256Hex(reportText, outputs.reportSha256)) {
    why = "no SHA-256 to be had from the digest library";
    return false;
  }
  return true;
}

bool RenderMissionDocuments(const std::string& reportName, MissionOutputs& outputs,
                            std::string& why, const std::vector<NamedValue>& pdfNotes) {
  // Both documents get this same source, so they name one report and one digest.
  const ReportSource source{reportName, outputs.reportSha256};
  std::string error;
  DocumentFacts document;
  if (!WorkOutDocumentFacts(document, error)) {
    why = error;
    return false;
  }
  if (!RenderPdfReport(outputs.report, outputs.stats, {source, document, true, pdfNotes},
                       outputs.pdf, error)) {
    why = "the PDF could not be made: " + error;
    return false;
  }
  outputs.json = FormatMissionJson(outputs.report, outputs.stats, source, document);
  return true;
}
