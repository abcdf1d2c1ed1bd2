// vandesk export: one CSV row per mission, oldest first, to a file (written whole, then named)
// or to standard output.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/record_csv.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"

namespace {

// OptionGiven is asked by position in this table: --csv is 0.
const std::vector<OptionSpec> EXPORT_OPTIONS = {{"--csv", true}};

// Called once for each exported record, with the open stream as `context`; 1 reports a write that
// failed.
int16_t WriteRow(const MissionRecord& record, void* context) {
  char row[4096];
  FormatCsvRow(record, row, sizeof row);
  return std::fputs(row, static_cast<std::FILE*>(context)) >= 0 ? 0 : 1;
}

// Every row into `out`; false when a write failed.
bool WriteRows(Archive& archive, std::FILE* out, std::string& why) {
  char header[2048];
  FormatCsvHeader(header, sizeof header);
  ArchiveMessage message{};
  // If the header fails, the export is not started and `message` is still empty, hence the
  // fallback text below.
  if (std::fputs(header, out) < 0 || ExportRecords(archive, WriteRow, out, message) != ARCHIVE_OK) {
    why = message.text[0] != '\0' ? message.text : "the rows could not be written";
    return false;
  }
  // Stdio buffers the rows, so a full disk may show only at the flush; success is not reported
  // before it.
  if (std::ferror(out) != 0 || std::fflush(out) != 0) {
    why = "the rows could not be written";
    return false;
  }
  return true;
}

// To a temporary file beside `path`, synced, then renamed over it.
bool ExportToFile(Archive& archive, const std::string& path, std::string& why) {
  // For out.csv and process 4321 this is out.csv.vandesk-4321. Being in the same folder, it can be
  // renamed over the target without crossing file systems.
  const std::string temporary = path + ".vandesk-" + std::to_string(getpid());
  // "x" makes the open fail if the name exists, so another file is not truncated.
  std::FILE* out = std::fopen(temporary.c_str(), "wx");
  if (out == nullptr) {
    why = path + ": cannot be written";
    return false;
  }
  // WriteRows has flushed stdio by now, which fsync needs: it syncs only what the kernel already
  // holds.
  bool written = WriteRows(archive, out, why) && fsync(fileno(out)) == 0;
  // fclose stands first so that the stream is closed even when writing failed; its own failure
  // counts as well.
  written = std::fclose(out) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  // A failed export leaves whatever stood at `path` as it was.
  std::remove(temporary.c_str());
  // WriteRows gives its own reason; a failed sync, close or rename gives none.
  if (why.empty()) why = path + ": cannot be written";
  return false;
}

}  // namespace

int RunExportCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, EXPORT_OPTIONS, parsed, why)) {
    return CommandFailure("export", why);
  }
  std::string target;
  if (parsed.operands.size() != 1 || !OptionGiven(parsed, 0, &target) || target.empty()) {
    return CommandFailure("export", "an archive and --csv FILE (or - for standard output)");
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_READ, archive, why)) {
    return CommandFailure("export", why);
  }
  const bool exported =
      target == "-" ? WriteRows(archive, stdout, why) : ExportToFile(archive, target, why);
  CloseArchive(archive);
  return exported ? 0 : CommandFailure("export", why);
}
