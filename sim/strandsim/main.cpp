// strandsim: loads, inspects, ages and breaks the simulated bench. Exit 0 on success, 1 with
// one line on standard error otherwise.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/standard_streams.h"
#include "sim/strandsim/cli.h"

namespace {

// Standard output is flushed before the exit code is chosen: a lost output is a failure.
int FinishOutput() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "strandsim: cannot write the output: %s\n", std::strerror(errno));
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "strandsim: usage: strandsim [--bench DIR] COMMAND ... (strandsim --help)\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the bench is opened: a closed standard stream must not lend its number to a bench file.
  if (!OpenStandardStreams()) return 1;
  static sim::Cli cli;
  int next = 1;
  const char* override = nullptr;
  if (next < argc &&
      (std::strcmp(argv[next], "--help") == 0 || std::strcmp(argv[next], "-h") == 0)) {
    sim::PrintHelp();
    return FinishOutput();
  }
  if (next < argc && std::strcmp(argv[next], "--version") == 0) {
    std::printf("strandsim 1.03\n");
    return FinishOutput();
  }
  if (next < argc && std::strcmp(argv[next], "--bench") == 0) {
    if (next + 1 >= argc) return Usage();
    override = argv[next + 1];
    next += 2;
  }
  if (next >= argc) return Usage();
  if (!sim::BenchDirectory(override, cli.dir, sizeof cli.dir, cli.error, sizeof cli.error)) {
    std::fprintf(stderr, "strandsim: %s\n", cli.error);
    return 1;
  }
  const char* name = argv[next];
  for (size_t i = 0; i < sim::COMMAND_COUNT; ++i) {
    const sim::Command& command = sim::COMMANDS[i];
    if (std::strcmp(name, command.name) != 0) continue;
    if (command.handler(cli, argc - next - 1, argv + next + 1)) return FinishOutput();
    std::fprintf(stderr, "strandsim: %s\n", cli.error);
    return 1;
  }
  std::fprintf(stderr, "strandsim: unknown command \"%s\" (strandsim --help)\n", name);
  return 1;
}
