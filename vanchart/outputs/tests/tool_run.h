// Runs a command line through the shell for the tests (the built vanchart, poppler's tools) and
// gives its exit code and, when asked, its standard output.
#pragma once

#include <string>

// -1 when the command did not end by itself.
int RunShell(const std::string& command, std::string* output = nullptr);

// `text` in single quotes for the shell.
std::string ShellQuoted(const std::string& text);
