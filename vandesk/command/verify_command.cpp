// vandesk verify: every record, file and link of the chain checked; each finding named.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "vandesk/archive/archive_verify.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"

namespace {

void PrintNote(const VerifyNote& note, void*) {
  std::printf("%s\n", note.text);
}

}  // namespace

int RunVerifyCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, {}, parsed, why)) return CommandFailure("verify", why);
  if (parsed.operands.size() != 1) return CommandFailure("verify", "one archive to verify");
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, false, archive, why)) {
    return CommandFailure("verify", why);
  }
  VerifySummary summary{};
  ArchiveMessage message{};
  const int16_t result =
      VerifyArchive(archive, VerifyOptions{}, PrintNote, nullptr, summary, message);
  const std::string shown =
      ArchiveLocationText(archive);  // a server's URI with its password masked
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("verify", message.text);
  std::printf("%" PRId64 " records, %" PRId64 " files checked, %" PRId64 " leftovers removed\n",
              summary.records, summary.files, summary.leftovers);
  if (std::fflush(stdout) != 0) return 1;
  if (summary.problems == 0) return 0;
  return CommandFailure("verify", shown + ": " + std::to_string(summary.problems) +
                                      (summary.problems == 1 ? " problem" : " problems"));
}
