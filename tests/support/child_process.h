// Running one built program as a user would: its environment and working directory chosen, its
// keyboard a pipe or a pseudo-terminal, cues that act when its output shows a text, a deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// When the output (after the previous cue's text) shows `waitFor`: `act` runs, then `keys`
// are typed.
struct Cue {
  std::string waitFor;
  std::function<void()> act;
  std::string keys;
};

// Where the program's keyboard and console are.
enum class Terminal {
  kNone,              // standard input, output and error are pipes
  kKeyboard,          // standard input is a pseudo-terminal; output and error are pipes
  kKeyboardAndScreen  // standard input and output are a pseudo-terminal; error is a pipe
};

struct Child {
  std::vector<std::string> argv;     // argv[0] is the program's path
  std::string directory;             // the working directory; empty: the test's own
  std::vector<std::string> setEnv;   // "NAME=VALUE" added to the environment
  std::vector<std::string> dropEnv;  // names taken out of the environment
  std::string input;                 // typed at once
  std::vector<Cue> cues;             // a pipe closes after the last cue (at once without cues)
  Terminal terminal = Terminal::kNone;
  // With a terminal: the program runs as a background job of a stand-in shell that keeps the
  // terminal; a job that stops ends with STOPPED_IN_BACKGROUND (child_launch.h).
  bool backgroundJob = false;
  std::string outputPath;  // when set, standard output is this file (created or emptied), out empty
  long long fileSizeLimit = -1;  // bytes: the program's RLIMIT_FSIZE; -1 leaves it as it is
  // Sanitized builds run slower; a run that needs longer than this has hung.
  std::chrono::seconds deadline = std::chrono::seconds(120);
};

struct Outcome {
  int exitCode = -1;  // -1: not started, killed at the deadline or by a signal
  std::string out;
  std::string err;
  std::size_t cuesSeen = 0;
};

Outcome RunChild(const Child& child);

// Runs argv[0] in the test's own environment and working directory, with nothing to read.
Outcome RunCommand(const std::vector<std::string>& argv);

// argv[0] with `args` after it.
std::vector<std::string> Command(const std::string& program, const std::vector<std::string>& args);

}  // namespace testsupport
