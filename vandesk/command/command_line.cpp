// Parsing a command's options against its table.
#include "vandesk/command/command_line.h"

#include <cstring>

namespace {

// The table's entry for `name` (up to an "=" if any), or -1.
int FindOption(const std::vector<OptionSpec>& table, const std::string& name) {
  // Names must match in full; a shortened option such as "--pd" is not found.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (name == table[i].name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, int first, const std::vector<OptionSpec>& table,
                      ParsedCommand& parsed, std::string& why) {
  // Clears what an earlier parse left, so a reused `parsed` does not mix two command lines.
  parsed = ParsedCommand{};
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const std::string argument = argv[i];
    // "-" alone is an operand: standard input or output.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      // Parsing goes on after an operand, so options may follow it; after "--" even "--pdf" lands
      // here.
      parsed.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    // Without "=" the position is npos and substr gives the whole argument. Only the first "="
    // splits, so "--pdf=a=b" has the value "a=b".
    const std::string name = argument.substr(0, equals);
    const int index = FindOption(table, name);
    if (index < 0) {
      why = "unknown option '" + name + "'";
      return false;
    }
    ParsedOption option{index, {}};
    if (table[static_cast<std::size_t>(index)].takesValue) {
      if (equals != std::string::npos) {
        option.value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        // Takes the next argument whatever it looks like, so "--pdf -" gives "-"; moving `i` on
        // keeps it from being parsed again.
        option.value = argv[++i];
      } else {
        why = "option '" + name + "' needs a value";
        return false;
      }
    } else if (equals != std::string::npos) {
      why = "option '" + name + "' takes no value";
      return false;
    }
    parsed.options.push_back(option);
  }
  return true;
}

// Goes through all the options without stopping at a match, which is how the last value wins. When
// the option is absent, `value` keeps what the caller put there.
bool OptionGiven(const ParsedCommand& parsed, int index, std::string* value) {
  bool given = false;
  for (const ParsedOption& option : parsed.options) {
    if (option.index != index) continue;
    given = true;
    if (value != nullptr) *value = option.value;
  }
  return given;
}
