// vandesk backup, restore and restore-check: a folder archive copied whole into a new folder,
// put back into an empty one, and a backup checked without writing to it.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vandesk/anchor/kept_head.h"
#include "vandesk/anchor/trust_anchor.h"
#include "vandesk/archive/archive_backup.h"
#include "vandesk/archive/archive_migrate.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/command/anchor_check.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/fleet_actor.h"

namespace {

// The two operands of backup and restore: from where, to where; who acts in `parsed`.
bool ReadTwoFolders(int argc, char** argv, int first, const char* what, ParsedCommand& parsed,
                    std::string& from, std::string& to, std::string& why) {
  if (!ParseCommandLine(argc, argv, first, FLEET_ACTOR_OPTIONS, parsed, why)) return false;
  if (parsed.operands.size() != 2 || parsed.operands[0].empty() || parsed.operands[1].empty()) {
    why = what;
    return false;
  }
  from = parsed.operands[0];
  to = parsed.operands[1];
  return true;
}

int Summary(const char* doing, const std::string& from, const std::string& to,
            const BackupSummary& summary) {
  std::printf("%s %s into %s: %" PRId64 " records, %" PRId64 " files\n", doing, from.c_str(),
              to.c_str(), summary.records, summary.files);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::string Counted(const std::string& folder, const BackupSummary& summary) {
  return folder + ": " + std::to_string(summary.records) + " records, " +
         std::to_string(summary.files) + " files";
}

// Empties the folder a refused restore filled, or removes it when the restore made it.
void TakeBack(const std::string& folder, bool existed) {
  std::error_code ignored;
  if (!existed) {
    std::filesystem::remove_all(folder, ignored);
    return;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

// A backup put into an empty server archive, moved as migrate moves a folder's archive: the
// backup is checked and only read, its accounts decide who may restore it (an admin), and the
// restore is the last row of the restored archive's trail.
int RestoreOntoServer(const ParsedCommand& parsed, const std::string& from,
                      const ArchiveLocation& target) {
  std::string why;
  ArchiveLocation source{};
  if (!ReadArchiveLocation(from, source, why)) return CommandFailure("restore", why);
  if (source.kind != ARCHIVE_DIRECTORY) {
    return CommandFailure("restore", "a backup is a folder archive, not a server's");
  }
  Archive backup;
  if (!OpenArchiveAt(source, ARCHIVE_TO_READ, backup, why)) return CommandFailure("restore", why);
  FleetActor actor;
  if (!SignInFor(backup, parsed, ACTION_RESTORE, actor, why)) {
    CloseArchive(backup);
    return CommandFailure("restore", why);
  }
  Archive archive;
  if (!OpenArchiveAt(target, ARCHIVE_TO_WRITE, archive, why)) {
    CloseArchive(backup);
    return CommandFailure("restore", why);
  }
  MigrateSummary moved{};
  ArchiveMessage message{};
  ArchiveResult result = MigrateArchive(backup, archive, moved, message);
  const BackupSummary summary{moved.records, moved.files};
  const std::string shown = ArchiveLocationText(archive);  // the URI with its password masked
  if (result == ARCHIVE_OK) {
    ChainRow row = AuditRow(actor.name, "restore", 0, from, Counted(shown, summary), "");
    result = AppendChainRows(archive, &row, 1, message);
  }
  CloseArchive(archive);
  CloseArchive(backup);
  if (result != ARCHIVE_OK) return CommandFailure("restore", message.text);
  return Summary("restored", from, shown, summary);
}

void PrintNote(const VerifyNote& note, void*) {
  std::printf("%s\n", note.text);
}

}  // namespace

int RunBackupCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string from;
  std::string to;
  std::string why;
  if (!ReadTwoFolders(argc, argv, first, "an archive and a new folder for its backup", parsed, from,
                      to, why)) {
    return CommandFailure("backup", why);
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(from, location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_CHANGE, archive, why)) {
    return CommandFailure("backup", why);
  }
  FleetActor actor;
  if (!SignInFor(archive, parsed, ACTION_BACKUP, actor, why)) {
    CloseArchive(archive);
    return CommandFailure("backup", why);
  }
  BackupSummary summary;
  ArchiveMessage message{};
  ArchiveResult result = BackupArchive(archive, to.c_str(), summary, message);
  if (result == ARCHIVE_OK) {
    // The backup in the source's own trail: what was copied, where to.
    ChainRow row = AuditRow(actor.name, "backup", 0, "", Counted(to, summary), "");
    result = AppendChainRows(archive, &row, 1, message);
  }
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("backup", message.text);
  return Summary("backed up", from, to, summary);
}

int RunRestoreCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string from;
  std::string to;
  std::string why;
  if (!ReadTwoFolders(argc, argv, first, "a backup and an empty folder or server archive", parsed,
                      from, to, why)) {
    return CommandFailure("restore", why);
  }
  ArchiveLocation location{};
  if (!ReadArchiveLocation(to, location, why)) return CommandFailure("restore", why);
  if (location.kind == ARCHIVE_SERVER) return RestoreOntoServer(parsed, from, location);
  const bool existed = std::filesystem::exists(to);
  BackupSummary summary;
  ArchiveMessage message{};
  if (RestoreArchive(from.c_str(), to.c_str(), summary, message) != ARCHIVE_OK) {
    return CommandFailure("restore", message.text);
  }
  // The restored archive's own accounts decide who may restore it, and its trail records it;
  // a restore refused takes back what it put there.
  Archive archive;
  FleetActor actor;
  bool recorded = OpenArchiveAt(location, ARCHIVE_TO_CHANGE, archive, why) &&
                  SignInFor(archive, parsed, ACTION_RESTORE, actor, why);
  if (recorded) {
    ChainRow row = AuditRow(actor.name, "restore", 0, from, Counted(to, summary), "");
    recorded = AppendChainRows(archive, &row, 1, message) == ARCHIVE_OK;
    if (!recorded) why = message.text;
  }
  CloseArchive(archive);
  if (!recorded) {
    TakeBack(to, existed);
    return CommandFailure("restore", why);
  }
  return Summary("restored", from, to, summary);
}

int RunRestoreCheckCommand(int argc, char** argv, int first) {
  enum : uint8_t { OPT_TSA_CA, OPT_HEAD };
  const std::vector<OptionSpec> options = {{"--tsa-ca", true}, {"--head", true}};
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, options, parsed, why)) {
    return CommandFailure("restore-check", why);
  }
  if (parsed.operands.size() != 1 || parsed.operands[0].empty()) {
    return CommandFailure("restore-check", "one backup to check");
  }
  AnchorCheckRequest anchors;
  anchors.checkTokens = OptionGiven(parsed, OPT_TSA_CA, &anchors.caFile);
  X509StoreHandle trusted;
  if (anchors.checkTokens && LoadTrustAnchors(anchors.caFile, trusted, why) != ANCHOR_OK) {
    return CommandFailure("restore-check", "--tsa-ca: " + why);
  }
  std::string line;
  anchors.checkHead = OptionGiven(parsed, OPT_HEAD, &line);
  if (anchors.checkHead && ParseKeptHead(line, anchors.head, why) != ANCHOR_OK) {
    return CommandFailure("restore-check", "--head: " + why);
  }
  const std::string& backup = parsed.operands[0];
  ArchiveOptions readOnly;
  readOnly.readOnly = true;
  Archive archive;
  ArchiveMessage message{};
  if (OpenArchive(backup.c_str(), readOnly, archive, message) != ARCHIVE_OK) {
    return CommandFailure("restore-check", std::string(message.text) + ": not a whole backup");
  }
  // Nothing is written to the backup: its leftovers, if any, are named, not removed.
  VerifyOptions verifying;
  verifying.removeLeftovers = false;
  VerifySummary summary{};
  const ArchiveResult result =
      VerifyArchive(archive, verifying, PrintNote, nullptr, summary, message);
  if (result != ARCHIVE_OK) {
    CloseArchive(archive);
    return CommandFailure("restore-check", message.text);
  }
  std::printf("%" PRId64 " records, %" PRId64 " files checked\n", summary.records, summary.files);
  // Its head against its own anchor tokens and against a head kept apart.
  const int64_t anchorProblems = PrintAnchorFindings(archive, anchors, why);
  CloseArchive(archive);
  if (anchorProblems < 0) return CommandFailure("restore-check", why);
  if (std::fflush(stdout) != 0) return 1;
  const int64_t problems = summary.problems + summary.leftovers + anchorProblems;
  if (problems == 0) return 0;
  return CommandFailure("restore-check", backup + ": " + std::to_string(problems) +
                                             (problems == 1 ? " problem" : " problems") +
                                             "; not a whole backup");
}
