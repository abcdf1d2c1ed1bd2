// The two requests that both tools take on their command line besides their own arguments:
// --help (the usage text, exit code 0) and --version (the version line, exit code 0).
#pragma once

#include <cstdint>

inline constexpr int16_t NO_REQUEST = 0;
inline constexpr int16_t HELP_REQUEST = 1;
inline constexpr int16_t VERSION_REQUEST = 2;

// HELP_REQUEST when an argument is exactly "--help", else VERSION_REQUEST when one is exactly
// "--version", else NO_REQUEST. Any other argument keeps its meaning: a file named --help is
// still reached as ./--help.
int16_t FindHelpRequest(int argc, char** argv);

// Prints `usageText` for HELP_REQUEST or `versionLine` and a line break for VERSION_REQUEST;
// the exit code: 0, or 1 when standard output could not take the text.
int AnswerHelpRequest(int16_t request, const char* usageText, const char* versionLine);
