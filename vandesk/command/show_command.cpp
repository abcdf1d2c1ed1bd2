// vandesk show: one record in full.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/record_output.h"

namespace {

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
  if (!ParseCommandLine(argc, argv, first, {}, parsed, why)) return CommandFailure("show", why);
  if (parsed.operands.size() != 2) return CommandFailure("show", "an archive and one record ID");
  int64_t id = 0;
  if (!ReadId(parsed.operands[1], id)) {
    return CommandFailure("show", "'" + parsed.operands[1] + "' is no record ID (1, 2, ...)");
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, false, archive, why)) {
    return CommandFailure("show", why);
  }
  MissionRecord record{};
  ArchiveMessage message{};
  const int16_t result = ShowRecord(archive, id, record, message);
  const std::string shown =
      ArchiveLocationText(archive);  // a server's URI with its password masked
  CloseArchive(archive);
  if (result == ARCHIVE_NOT_FOUND) {
    return CommandFailure("show", "no record " + std::to_string(id) + " in " + shown);
  }
  if (result != ARCHIVE_OK) return CommandFailure("show", message.text);
  if (std::fputs(RecordInFull(record).c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    return CommandFailure("show", "standard output could not take the record");
  }
  return 0;
}
