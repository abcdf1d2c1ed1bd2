// A program run on a pseudo-terminal that the test holds both sides of: the launch that makes
// the terminal the program's controlling terminal and all three of its streams, and the
// terminal's modes, read and compared, to see that the program gives them back.
#pragma once

#include <termios.h>

#include "tests/support/child_launch.h"

namespace testsupport {

// `terminal` (a pseudo-terminal's slave) as the child's controlling terminal, standard input,
// output and error.
Launch OnTerminal(int terminal);

// The terminal's modes now; all zero when they cannot be read.
termios ModesOf(int terminal);

// Whether two sets of modes agree in every flag and every control character.
bool SameModes(const termios& a, const termios& b);

}  // namespace testsupport
