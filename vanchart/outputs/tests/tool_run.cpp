// popen and system for the tests' command lines.
#include "vanchart/outputs/tests/tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs shell commands by system, or by popen when output is wanted, and reduces both wait statuses
// to an exit code, or -1 for a failed start or a signal.
int ExitCodeOf(int status) {
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunShell(const std::string& command, std::string* output) {
  if (output == nullptr) return ExitCodeOf(std::system(command.c_str()));
  output->clear();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, pipe)) > 0)
    output->append(block, got);
  return ExitCodeOf(pclose(pipe));
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}
