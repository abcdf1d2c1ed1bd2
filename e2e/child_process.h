// Running one built program as a user would: its environment and working directory chosen,
// its keyboard a pipe or a pseudo-terminal, and cues that act when its output shows a text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// When the output (after the previous cue's text) shows `waitFor`: `act` runs, then `keys`
// are typed.
struct Cue {
  std::string waitFor;
  std::function<void()> act;
  std::string keys;
};

struct Child {
  std::vector<std::string> argv;     // argv[0] is the program's path
  std::string directory;             // the working directory
  std::vector<std::string> setEnv;   // "NAME=VALUE" added to the environment
  std::vector<std::string> dropEnv;  // names taken out of the environment
  std::string input;                 // typed at once
  std::vector<Cue> cues;             // a pipe closes after the last cue (at once without cues)
  bool terminal = false;             // a pseudo-terminal instead of pipes for stdin and stdout
};

struct Outcome {
  int exitCode = -1;  // -1: killed at the deadline or by a signal
  std::string out;
  std::string err;
  std::size_t cuesSeen = 0;
};

Outcome RunChild(const Child& child);

}  // namespace e2e
