// vandesk: the returns desk's program. Each subcommand is a library's entry; this file only
// chooses one by its name.
#include <cstdio>
#include <cstring>

#include "vandesk/web/serve_command.h"

namespace {

const char* const kUsage =
    "Usage: vandesk COMMAND ARGUMENTS...\n"
    "The returns desk's program.\n"
    "\n"
    "  serve ARCHIVE [--listen ADDRESS:PORT] [--token-file FILE]\n"
    "               read-only web pages of the archive (vandesk serve --help)\n"
    "  --help       this text\n"
    "  --version    the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("vandesk: a command is needed (vandesk --help lists them)\n", stderr);
    return 1;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(command, "--version") == 0) {
    std::fputs("vandesk " VANTOR_VERSION "\n", stdout);
    return 0;
  }
  if (std::strcmp(command, "serve") == 0) {
    return RunServeCommand(argc - 2, argv + 2, stdout, stderr);
  }
  std::fprintf(stderr, "vandesk: unknown command '%s' (vandesk --help lists them)\n", command);
  return 1;
}
