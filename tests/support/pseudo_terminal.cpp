// Launches on a pseudo-terminal and its modes.
#include "tests/support/pseudo_terminal.h"

#include <cstring>

namespace testsupport {

// Builds the launch for a child on a terminal, and reads and compares that terminal's modes.
Launch OnTerminal(int terminal) {
  Launch launch;
  launch.input = terminal;
  launch.output = terminal;
  launch.error = terminal;
  launch.controllingTerminal = terminal;
  // ownGroup stays false: the child calls setsid, which fails in a process that already leads a
  // group.
  return launch;
}

termios ModesOf(int terminal) {
  termios modes{};
  tcgetattr(terminal, &modes);
  return modes;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace testsupport
