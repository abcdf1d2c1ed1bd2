// Which formatter or renderer makes which output.
#include "vanchart/command/chart_outputs.h"

#include "vanchart/outputs/chart_pictures.h"
#include "vanchart/outputs/csv_writer.h"
#include "vanchart/outputs/mission_json.h"
#include "vanchart/outputs/pdf_report.h"
#include "vanchart/outputs/summary_text.h"

// Links the parsed options to the code that produces each output's bytes. RequestedOutputs turns
// the filled option fields into a list of kinds and destinations, and MakeOutput then builds the
// content for one kind from the mission record. Neither opens or writes a destination itself. The
// table's order decides the order of the list, whatever the order on the command line: "--csv - -o
// m.svg" gives the SVG first, then the CSV.
std::vector<RequestedOutput> RequestedOutputs(const ChartOptions& options) {
  const std::pair<OutputKind, const std::string*> all[] = {
      {OutputKind::kSvg, &options.svg},         {OutputKind::kPng, &options.png},
      {OutputKind::kPdf, &options.pdf},         {OutputKind::kJson, &options.json},
      {OutputKind::kSummary, &options.summary}, {OutputKind::kCsv, &options.csv},
      {OutputKind::kAlarms, &options.alarms},   {OutputKind::kHistogram, &options.histogram}};
  std::vector<RequestedOutput> requested;
  for (const auto& [kind, named] : all) {
    if (!named->empty()) requested.push_back({kind, *named});
  }
  return requested;
}

bool MakeOutput(OutputKind kind, const MissionRecord& mission, std::string& content,
                std::string& error) {
  // The renderers can fail and pass on their own result and reason; the text formatters return a
  // string, so their cases report success.
  switch (kind) {
    case OutputKind::kSvg:
      return RenderSvgChart(mission.report, mission.document.timeZone, content, error);
    case OutputKind::kPng:
      return RenderPngChart(mission.report, mission.document.timeZone, content, error);
    case OutputKind::kPdf:
      return RenderPdfReport(mission.report, mission.stats,
                             {mission.source, mission.document, mission.signOff}, content, error);
    case OutputKind::kJson:
      content = FormatMissionJson(mission.report, mission.stats, mission.source, mission.document);
      return true;
    case OutputKind::kSummary:
      content = FormatSummary(mission.report, mission.stats, mission.document.timeZone);
      return true;
    case OutputKind::kCsv:
      content = FormatLogCsv(mission.report);
      return true;
    case OutputKind::kAlarms:
      content = FormatAlarmsCsv(mission.report);
      return true;
    case OutputKind::kHistogram:
      content = FormatHistogramCsv(mission.report);
      return true;
  }
  // Reached only by a value that matches no case above.
  error = "unknown output";
  return false;
}
