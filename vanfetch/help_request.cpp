// --help and --version on the tools' command lines.
#include "vanfetch/help_request.h"

#include <cstdio>
#include <cstring>

// Finds a help or version request and prints its answer; --help returns at once while --version is
// only remembered, so "--version --help" gives HELP_REQUEST.
int16_t FindHelpRequest(int argc, char** argv) {
  int16_t request = NO_REQUEST;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return HELP_REQUEST;
    if (std::strcmp(argv[i], "--version") == 0) request = VERSION_REQUEST;
  }
  return request;
}

int AnswerHelpRequest(int16_t request, const char* usageText, const char* versionLine) {
  const int printed =
      request == HELP_REQUEST ? std::printf("%s", usageText) : std::printf("%s\n", versionLine);
  // The flush brings out write errors that printf's buffering would hide.
  return printed < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
