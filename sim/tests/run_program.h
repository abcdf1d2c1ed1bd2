// Test helper: runs a program with arguments and collects its exit code, output and errors.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::vector<std::string>& arguments);

// Starts a program in its own process group without waiting; gives its process id.
int StartProgram(const std::vector<std::string>& arguments);
// Waits for a started program; gives its exit code (-1 when it was killed).
int WaitProgram(int pid);

}  // namespace sim
