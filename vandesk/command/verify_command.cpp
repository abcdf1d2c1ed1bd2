// vandesk verify: every record, file and link of the chain checked; each finding named.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/record_check.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/sign_in.h"

namespace {

void PrintNote(const VerifyNote& note, void*) {
  std::printf("%s\n", note.text);
}

// A run made by a named account is recorded in the trail where the archive can be written; an
// archive that cannot be written is verified all the same.
void RecordRun(Archive& archive, const VerifySummary& summary) {
  ChainRow row = AuditRow(ArchiveActor(archive), "verify", 0, "",
                          std::to_string(summary.records) + " records, " +
                              std::to_string(summary.problems) + " problems",
                          "");
  ArchiveMessage message{};
  const ArchiveResult result = AppendChainRows(archive, &row, 1, message);
  if (result != ARCHIVE_OK && result != ARCHIVE_UNWRITABLE) {
    std::fprintf(stderr, "vandesk verify: the run is not in the trail: %s\n", message.text);
  }
}

}  // namespace

int RunVerifyCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  const std::vector<OptionSpec> options = {{USER_OPTION, true}, {PASSWORD_FD_OPTION, true}};
  if (!ParseCommandLine(argc, argv, first, options, parsed, why)) {
    return CommandFailure("verify", why);
  }
  if (parsed.operands.size() != 1) return CommandFailure("verify", "one archive to verify");
  SignInRequest signIn;
  if (!ReadSignInRequest(parsed, 0, 1, signIn, why)) return CommandFailure("verify", why);
  const bool named = OptionGiven(parsed, 0);
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_CHECK, archive, why)) {
    return CommandFailure("verify", why);
  }
  ActingAccount acting;
  ExtraPasswords none;
  if (named && !SignIn(archive, signIn, none, acting, why)) {
    CloseArchive(archive);
    return CommandFailure("verify", why);
  }
  VerifySummary summary{};
  ArchiveMessage message{};
  const int16_t result =
      VerifyArchive(archive, VerifyOptions{}, PrintNote, nullptr, summary, message);
  if (result == ARCHIVE_OK && named) RecordRun(archive, summary);
  const std::string shown =
      ArchiveLocationText(archive);  // a server's URI with its password masked
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("verify", message.text);
  std::printf("%" PRId64 " records, %" PRId64 " files checked, %" PRId64
              " leftovers removed, %" PRId64 " positions of the chain\n",
              summary.records, summary.files, summary.leftoversRemoved, summary.rows);
  // What was checked, in the words the web view gives a record; problems are named above.
  if (summary.problems == 0) std::printf("%s\n", IntegrityWords(INTEGRITY_FILES_UNCHANGED));
  if (std::fflush(stdout) != 0) return 1;
  if (summary.problems == 0) return 0;
  return CommandFailure("verify", shown + ": " + std::to_string(summary.problems) +
                                      (summary.problems == 1 ? " problem" : " problems"));
}
