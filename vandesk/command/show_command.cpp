// vandesk show: one record in full, as people read it or (--json) with its exact values.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_anchors.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/record_output.h"

namespace {

const std::vector<OptionSpec> SHOW_OPTIONS = {{"--json", false}};

bool ReadId(const std::string& text, int64_t& id) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < 1) return false;
  id = value;
  return true;
}

}  // namespace

int RunShowCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, SHOW_OPTIONS, parsed, why)) {
    return CommandFailure("show", why);
  }
  if (parsed.operands.size() != 2) return CommandFailure("show", "an archive and one record ID");
  int64_t id = 0;
  if (!ReadId(parsed.operands[1], id)) {
    return CommandFailure("show", "'" + parsed.operands[1] + "' is no record ID (1, 2, ...)");
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_READ, archive, why)) {
    return CommandFailure("show", why);
  }
  MissionRecord record{};
  ArchiveMessage message{};
  int16_t result = ShowRecord(archive, id, record, message);
  AnchorStanding standing;
  if (result == ARCHIVE_OK) result = ReadAnchorStanding(archive, id, standing, message);
  const std::string shown =
      ArchiveLocationText(archive);  // a server's URI with its password masked
  CloseArchive(archive);
  if (result == ARCHIVE_NOT_FOUND) {
    return CommandFailure("show", "no record " + std::to_string(id) + " in " + shown);
  }
  if (result != ARCHIVE_OK) return CommandFailure("show", message.text);
  const std::string shownRecord =
      OptionGiven(parsed, 0)
          ? RecordJson(record) + "\n"
          : RecordInFull(record) + RecordLine("anchored", AnchorStandingText(standing));
  if (std::fputs(shownRecord.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    return CommandFailure("show", "standard output could not take the record");
  }
  return 0;
}
