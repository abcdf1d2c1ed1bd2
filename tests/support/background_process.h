// A program started without waiting for it, for tests that run several at once or kill one
// part way through.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Starts argv[0] as the leader of its own process group (so that kill(-pid, ...) reaches what
// it starts), its output and errors discarded; its process id, or -1.
pid_t StartInBackground(const std::vector<std::string>& argv);

// Waits for a program started in the background; its exit code, -1 when it was killed.
int WaitForBackground(pid_t pid);

}  // namespace testsupport
