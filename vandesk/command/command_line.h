// The command line of one vandesk command: its options from a table (each with or without a
// value, as "--name VALUE" or "--name=VALUE"), its operands, "--" ending the options. Anything
// the table does not hold is refused with one line that names it.
#pragma once

#include <string>
#include <vector>

struct OptionSpec {
  const char* name;  // "--once"
  bool takesValue;
};

struct ParsedOption {
  int index;          // into the table
  std::string value;  // empty for an option without one
};

struct ParsedCommand {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;
};

// Parses argv[first..argc); false with one line in `why` (without the program's name).
bool ParseCommandLine(int argc, char** argv, int first, const std::vector<OptionSpec>& table,
                      ParsedCommand& parsed, std::string& why);

// Whether option `index` of the table was given; its last value in `value` when it was.
bool OptionGiven(const ParsedCommand& parsed, int index, std::string* value = nullptr);
