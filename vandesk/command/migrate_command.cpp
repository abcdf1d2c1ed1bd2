// vandesk migrate: a folder's archive moved onto a server, its chain and digests as they were.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "vandesk/archive/archive_migrate.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/sign_in.h"

namespace {

// Copies a folder's archive into a server's and prints what was moved. The operands are read and
// their kinds checked before either archive is opened. Sign-in runs against the source, and the
// target is opened only once that succeeds, so a refused user never gets as far as the server.
// From then on one result and one message serve both the move and its audit row.
bool ReadMigrateRequest(int argc, char** argv, int first, ArchiveLocation& source,
                        ArchiveLocation& target, SignInRequest& signIn, std::string& why) {
  ParsedCommand parsed;
  // The order counts: ReadSignInRequest below takes 0 and 1 as positions in this list, the user
  // first and the password descriptor second.
  const std::vector<OptionSpec> options = {{USER_OPTION, true}, {PASSWORD_FD_OPTION, true}};
  if (!ParseCommandLine(argc, argv, first, options, parsed, why) ||
      !ReadSignInRequest(parsed, 0, 1, signIn, why)) {
    return false;
  }
  if (parsed.operands.size() != 2) {
    why = "a folder's archive and a server's URI";
    return false;
  }
  if (!ReadArchiveLocation(parsed.operands[0], source, why) ||
      !ReadArchiveLocation(parsed.operands[1], target, why)) {
    return false;
  }
  if (source.kind != ARCHIVE_DIRECTORY || target.kind != ARCHIVE_SERVER) {
    why = "moves a folder's archive to a server (postgresql://...), not the other way";
    return false;
  }
  return true;
}

}  // namespace

int RunMigrateCommand(int argc, char** argv, int first) {
  ArchiveLocation source{};
  ArchiveLocation target{};
  SignInRequest signIn;
  std::string why;
  if (!ReadMigrateRequest(argc, argv, first, source, target, signIn, why)) {
    return CommandFailure("migrate", why);
  }
  Archive from;
  if (!OpenArchiveAt(source, ARCHIVE_TO_CHECK, from, why)) return CommandFailure("migrate", why);
  // Moving a whole archive is a copy of all of it: the folder's accounts decide who may.
  ActingAccount acting;
  if (!SignInToAct(from, signIn, ACTION_BACKUP, acting, why)) {
    CloseArchive(from);
    return CommandFailure("migrate", why);
  }
  Archive to;
  if (!OpenArchiveAt(target, ARCHIVE_TO_WRITE, to, why)) {
    CloseArchive(from);
    return CommandFailure("migrate", why);
  }
  MigrateSummary summary{};
  ArchiveMessage message{};
  int16_t result = MigrateArchive(from, to, summary, message);
  // The row goes in only after a move that succeeded, and its outcome replaces the move's, so a
  // failed append also ends in CommandFailure.
  if (result == ARCHIVE_OK) {
    // The move itself in the server's trail, after the chain it carried.
    ChainRow row =
        AuditRow(acting.actor, "migrate", 0, ArchiveLocationText(from),
                 std::to_string(summary.records) + " records, " + std::to_string(summary.rows) +
                     " rows, " + std::to_string(summary.accounts) + " accounts",
                 "");
    result = AppendChainRows(to, &row, 1, message);
  }
  // Taken while the target is still open, as the text is read from the archive.
  const std::string shown = ArchiveLocationText(to);  // the URI with its password masked
  CloseArchive(to);
  CloseArchive(from);
  if (result != ARCHIVE_OK) return CommandFailure("migrate", message.text);
  std::printf("%" PRId64 " records, %" PRId64 " files moved to %s\n", summary.records,
              summary.files, shown.c_str());
  // Output is buffered, so a full disk or closed pipe may show only at the flush; the exit code is
  // then 1 although the move stands.
  return std::fflush(stdout) != 0 ? 1 : 0;
}
