// Starting a child process: its standard streams put in place, its environment and working
// directory chosen, every other descriptor closed before the program runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// The descriptors that become the child's standard streams; -1 leaves the stream as it is.
struct Launch {
  int input = -1;
  int output = -1;
  int error = -1;
  int controllingTerminal = -1;  // a pseudo-terminal's slave: the child's session gets it
  bool ownGroup = false;         // the child leads a process group of its own
  // With a controlling terminal: the program runs as a background job, in a process group of its
  // own, under a stand-in shell that keeps the terminal's foreground and ends as the program did.
  bool backgroundJob = false;
  // Bytes: the child's file-size limit (RLIMIT_FSIZE), so that its writes past it fail within
  // the test's own folder; -1 leaves the limit as it is.
  long long fileSizeLimit = -1;
  // No core file (RLIMIT_CORE 0), for a child that a test ends with a signal that dumps core.
  bool noCoreFile = false;
};

// The exit code of a background job that stopped (as a job does that sets the terminal's modes
// or reads it): the stand-in shell kills it and says so with this code.
inline constexpr int STOPPED_IN_BACKGROUND = 124;

// The test's environment without `dropEnv` and the names that `setEnv` gives, then `setEnv`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& setEnv,
                                          const std::vector<std::string>& dropEnv);

// Forks and runs argv[0]; the child's process id, or -1 when the fork failed. The child ends
// with 126 when it cannot enter `directory` (if given), 127 when the program cannot run.
pid_t LaunchChild(std::vector<std::string> argv, std::vector<std::string> env,
                  const std::string& directory, const Launch& launch);

// Waits for the child; its exit code, or -1 when a signal ended it or the wait failed.
int WaitForChild(pid_t pid);

}  // namespace testsupport
