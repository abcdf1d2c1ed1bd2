// The one line a failing command writes on standard error: "vandesk COMMAND: why".
#pragma once

#include <string>

// Writes the line; gives 1, the exit code of a failure.
int CommandFailure(const char* command, const std::string& why);
