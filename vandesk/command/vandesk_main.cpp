// vandesk, the returns desk: the command named first on the command line runs, with the rest
// of the arguments; --help and --version are answered before anything is touched.
#include <cstdio>
#include <cstring>

#include "platform/standard_streams.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/argument_passwords.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/mission_commands.h"
#include "vandesk/command/serve_command.h"
#include "vandesk/command/usage_text.h"
#include "vandesk/command/watch_command.h"

namespace {

using CommandFunction = int (*)(int argc, char** argv, int first);

struct Command {
  const char* name;
  CommandFunction run;
};

constexpr Command COMMANDS[] = {
    {"watch", RunWatchCommand},
    {"list", RunListCommand},
    {"show", RunShowCommand},
    {"verify", RunVerifyCommand},
    {"export", RunExportCommand},
    {"import", RunImportCommand},
    {"migrate", RunMigrateCommand},
    {"serve", RunServeCommand},
    {"user", RunUserCommand},
    {"audit", RunAuditCommand},
    {"reference", RunReferenceCommand},
    {"sign", RunSignCommand},
    {"certificate", RunCertificateCommand},
};

int Print(const char* text) {
  return std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream must not lend its number to a file.
  if (!OpenStandardStreams()) return 1;
  if (!HideArgumentPasswords(argc, argv)) {
    std::fputs("vandesk: out of memory reading the command line\n", stderr);
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0) return Print(USAGE_TEXT);
    if (std::strcmp(argv[i], "--version") == 0) {
      return std::printf("%s\n", VERSION_LINE) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    }
  }
  if (argc < 2) {
    std::fputs("vandesk: no command given (vandesk --help lists them)\n", stderr);
    return 1;
  }
  for (const Command& command : COMMANDS) {
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc, argv, 2);
  }
  std::fprintf(stderr, "vandesk: unknown command '%s' (vandesk --help lists them)\n", argv[1]);
  return 1;
}
