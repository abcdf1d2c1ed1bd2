// A failure's one line.
#include "vandesk/command/command_failure.h"

#include <cstdio>

// Using standard error leaves standard output to the command's own results.
int CommandFailure(const char* command, const std::string& why) {
  std::fprintf(stderr, "vandesk %s: %s\n", command, why.c_str());
  return 1;
}
