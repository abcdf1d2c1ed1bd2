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
#include "vandesk/command/download_facts.h"
#include "vandesk/command/download_keeping.h"
#include "vandesk/command/mission_outputs.h"
#include "vandesk/command/reference_options.h"
#include "vandesk/command/sign_in.h"

namespace {

enum ImportOption : uint8_t { OPT_NAME, OPT_USER, OPT_PASSWORD_FD, OPT_REFERENCE };

const std::vector<OptionSpec> IMPORT_OPTIONS = {
    {"--name", true}, {USER_OPTION, true}, {PASSWORD_FD_OPTION, true}, {"--reference", true}};

struct ImportedReport {
  std::string path;
  std::string text;
  std::time_t downloadedAt;  // the report's PC time, when vanfetch downloaded the logger
  MissionOutputs outputs;
};

bool ReadImport(const std::string& path, ImportedReport& report, std::string& why) {
  report.path = path;
  // "-" is standard input, a pipe as often as a file; anything named must be a regular file,
  // so that a FIFO or a device is refused instead of waited on.
  std::string error;
  const int descriptor = path == "-" ? 0 : OpenRegularFileForReading(path.c_str(), error);
  if (descriptor < 0) {
    why = "cannot read " + path + ": " + error;
    return false;
  }
  if (!ReadReportInput(descriptor, path == "-" ? "standard input" : path, report.text, error)) {
    why = error;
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

}  // namespace

int RunImportCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, IMPORT_OPTIONS, parsed, why)) {
    return CommandFailure("import", why);
  }
  if (parsed.operands.size() < 2) return CommandFailure("import", "an archive and its reports");
  std::string pattern = DEFAULT_NAME_PATTERN;
  OptionGiven(parsed, OPT_NAME, &pattern);
  SignInRequest signIn;
  if (!ReadSignInRequest(parsed, OPT_USER, OPT_PASSWORD_FD, signIn, why)) {
    return CommandFailure("import", why);
  }
  for (std::size_t i = 1; i < parsed.operands.size(); ++i) {
    if (parsed.operands[i] == "-" && signIn.passwordFd == 0) {
      return CommandFailure("import", "a report from - and --password-fd 0 cannot share it");
    }
  }
  NameMessage nameMessage{};
  if (CheckNamePattern(pattern.c_str(), nameMessage) != NAME_OK) {
    return CommandFailure("import", nameMessage.text);
  }
  std::vector<MissionReference> references;
  if (!ReadReferenceOptions(parsed, OPT_REFERENCE, references, why)) {
    return CommandFailure("import", why);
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
  ActingAccount acting;
  if (!SignInToAct(keeping.archive, signIn, ACTION_IMPORT, acting, why)) {
    CloseKeeping(keeping);
    return CommandFailure("import", why);
  }
  keeping.references = references;
  int exitCode = 0;
  for (ImportedReport& report : reports) {
    KeptDownload kept;
    const ReportToKeep toKeep{report.text, report.outputs, report.downloadedAt,
                              true,        false,          report.path + ": "};
    if (!KeepReport(keeping, toKeep, kept, why)) {
      exitCode = CommandFailure("import", why);
      break;
    }
    std::printf("%s\n", KeptLine(kept, nullptr).c_str());
  }
  CloseKeeping(keeping);
  if (std::fflush(stdout) != 0) return 1;
  return exitCode;
}
