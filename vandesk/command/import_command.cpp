// vandesk import: reports that vanfetch wrote earlier, each read through vanchart's report
// library and checked before any is archived, then archived as the desk archives a download,
// marked as imported, with the desk's line for each.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "vanchart/report/report_input.h"
#include "vandesk/archive/archive.h"
#include "vandesk/base/regular_file.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/desk_line.h"
#include "vandesk/command/download_facts.h"
#include "vandesk/command/download_keeping.h"
#include "vandesk/command/mission_outputs.h"

namespace {

const std::vector<OptionSpec> IMPORT_OPTIONS = {{"--name", true}};

struct ImportedReport {
  std::string path;
  std::string text;
  std::time_t downloadedAt;  // the report's PC time, when vanfetch downloaded the logger
  MissionOutputs outputs;
};

bool ReadImport(const std::string& path, ImportedReport& report, std::string& why) {
  report.path = path;
  int descriptor = -1;
  std::string error;
  if (path != "-") descriptor = OpenRegularFileForReading(path.c_str(), error);
  if (path != "-" && descriptor < 0) error = "cannot read " + path + ": " + error;
  if (path == "-" || descriptor < 0 || !ReadReportInput(descriptor, path, report.text, error)) {
    why = path == "-" ? "- : import reads named files only" : error;
    return false;
  }
  if (!ReadMissionReport(report.text, report.outputs, why)) {
    why = path + ": not a report vanfetch wrote: " + why;
    return false;
  }
  // The report says when it was downloaded; the file's times say only when it was last copied.
  if (!ReportDownloadTime(report.outputs.report, report.downloadedAt)) {
    why = path + ": its PC time is no time of this machine's clock";
    return false;
  }
  return true;
}

// Archives one report read; its line in `line`.
bool ArchiveImport(DownloadKeeping& keeping, ImportedReport& report, std::string& line,
                   std::string& why) {
  MissionOutputs& outputs = report.outputs;
  const NameFields fields = DownloadNameFields(outputs.report, outputs.stats, report.downloadedAt);
  char name[RECORD_NAME_SIZE];
  NameMessage nameMessage{};
  if (ExpandNamePattern(keeping.pattern.c_str(), fields, name, sizeof name, nameMessage) !=
      NAME_OK) {
    why = report.path + ": " + nameMessage.text;
    return false;
  }
  const std::string shown = name;
  const std::size_t slash = shown.rfind('/');
  const std::string reportName =
      (slash == std::string::npos ? shown : shown.substr(slash + 1)) + FILE_EXTENSIONS[0];
  if (!RenderMissionDocuments(reportName, outputs, why)) return false;
  MissionRecord record = DownloadRecord(outputs.report, outputs.stats, report.downloadedAt);
  record.imported = 1;
  const DownloadFile files[] = {
      {FILE_REPORT, report.text.data(), report.text.size()},
      {FILE_PDF, outputs.pdf.data(), outputs.pdf.size()},
      {FILE_JSON, outputs.json.data(), outputs.json.size()},
  };
  if (!ArchiveOnce(keeping.archive, name, files, record, why)) {
    why = report.path + ": " + why;
    return false;
  }
  line =
      FormatDeskLine(outputs.report, outputs.stats, keeping.shownFolder + "/" + record.report.name);
  return true;
}

}  // namespace

int RunImportCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, IMPORT_OPTIONS, parsed, why)) {
    return CommandFailure("import", why);
  }
  if (parsed.operands.size() < 2) return CommandFailure("import", "an archive and its reports");
  std::string pattern = DEFAULT_NAME_PATTERN;
  OptionGiven(parsed, 0, &pattern);
  NameMessage nameMessage{};
  if (CheckNamePattern(pattern.c_str(), nameMessage) != NAME_OK) {
    return CommandFailure("import", nameMessage.text);
  }
  ArchiveLocation location{};
  if (!ReadArchiveLocation(parsed.operands[0], location, why)) {
    return CommandFailure("import", why);
  }
  // Every report read and checked before the archive is touched.
  std::vector<ImportedReport> reports(parsed.operands.size() - 1);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (!ReadImport(parsed.operands[i + 1], reports[i], why)) {
      return CommandFailure("import", why);
    }
  }
  DownloadKeeping keeping;
  if (!OpenKeeping(location, pattern, keeping, why)) return CommandFailure("import", why);
  int exitCode = 0;
  for (ImportedReport& report : reports) {
    std::string line;
    if (!ArchiveImport(keeping, report, line, why)) {
      exitCode = CommandFailure("import", why);
      break;
    }
    std::printf("%s\n", line.c_str());
  }
  CloseKeeping(keeping);
  if (std::fflush(stdout) != 0) return 1;
  return exitCode;
}
