// vandesk backup, restore and restore-check: a folder archive copied whole into a new folder,
// put back into an empty one, and a backup checked without writing to it.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "vandesk/archive/archive_backup.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"

namespace {

// The two operands of backup and restore: from where, to where.
bool ReadTwoFolders(int argc, char** argv, int first, const char* what, std::string& from,
                    std::string& to, std::string& why) {
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, {}, parsed, why)) return false;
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

void PrintNote(const VerifyNote& note, void*) {
  std::printf("%s\n", note.text);
}

}  // namespace

int RunBackupCommand(int argc, char** argv, int first) {
  std::string from;
  std::string to;
  std::string why;
  if (!ReadTwoFolders(argc, argv, first, "an archive and a new folder for its backup", from, to,
                      why)) {
    return CommandFailure("backup", why);
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(from, location, why) || !OpenArchiveAt(location, false, archive, why)) {
    return CommandFailure("backup", why);
  }
  BackupSummary summary;
  ArchiveMessage message{};
  const ArchiveResult result = BackupArchive(archive, to.c_str(), summary, message);
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("backup", message.text);
  return Summary("backed up", from, to, summary);
}

int RunRestoreCommand(int argc, char** argv, int first) {
  std::string from;
  std::string to;
  std::string why;
  if (!ReadTwoFolders(argc, argv, first, "a backup and an empty folder for the archive", from, to,
                      why)) {
    return CommandFailure("restore", why);
  }
  ArchiveLocation location{};
  if (!ReadArchiveLocation(to, location, why)) return CommandFailure("restore", why);
  if (location.kind == ARCHIVE_SERVER) {
    return CommandFailure("restore",
                          "a backup is restored into a folder; a server archive "
                          "is then made from it by migrate");
  }
  BackupSummary summary;
  ArchiveMessage message{};
  if (RestoreArchive(from.c_str(), to.c_str(), summary, message) != ARCHIVE_OK) {
    return CommandFailure("restore", message.text);
  }
  return Summary("restored", from, to, summary);
}

int RunRestoreCheckCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, {}, parsed, why)) {
    return CommandFailure("restore-check", why);
  }
  if (parsed.operands.size() != 1 || parsed.operands[0].empty()) {
    return CommandFailure("restore-check", "one backup to check");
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
  VerifyOptions options;
  options.removeLeftovers = false;
  VerifySummary summary{};
  const ArchiveResult result =
      VerifyArchive(archive, options, PrintNote, nullptr, summary, message);
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("restore-check", message.text);
  std::printf("%" PRId64 " records, %" PRId64 " files checked\n", summary.records, summary.files);
  if (std::fflush(stdout) != 0) return 1;
  const int64_t problems = summary.problems + summary.leftovers;
  if (problems == 0) return 0;
  return CommandFailure("restore-check", backup + ": " + std::to_string(problems) +
                                             (problems == 1 ? " problem" : " problems") +
                                             "; not a whole backup");
}
