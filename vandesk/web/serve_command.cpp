// Options in any order around the one archive; `--name=value` and `--name value` alike.
#include "vandesk/web/serve_command.h"

#include <cstring>

const char* const SERVE_USAGE =
    "Usage: vandesk serve ARCHIVE [--listen ADDRESS:PORT] [--token-file FILE]\n"
    "Serves read-only web pages of the archive: its missions, each mission, each logger.\n"
    "\n"
    "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080); any address of\n"
    "                         127.0.0.0/8, [::1] or localhost is served as it is\n"
    "  --token-file FILE      the token every request must carry (a cookie from the sign-in\n"
    "                         link printed at start, or Authorization: Bearer TOKEN); required\n"
    "                         for any other address; the file must be readable by its owner only\n"
    "  --help                 this text\n"
    "\n"
    "SIGTERM or Ctrl-C ends it, with exit code 0.\n";

namespace {

// The value of `--name value` or `--name=value` at argv[at]; advances `at` past it.
bool OptionValue(int argc, const char* const* argv, int& at, const char* name, std::string& value,
                 bool& matched, std::string& error) {
  const std::size_t length = std::strlen(name);
  const char* argument = argv[at];
  // The character after the name must end the argument or be '=', so for "--listen" the argument
  // "--listen=[::1]:80" matches and "--listening" does not.
  matched = std::strncmp(argument, name, length) == 0 &&
            (argument[length] == '\0' || argument[length] == '=');
  // No match is not an error: true with `matched` false and `value` untouched lets the caller try
  // its next option.
  if (!matched) return true;
  if (argument[length] == '=') {
    value = argument + length + 1;
    return true;
  }
  if (at + 1 >= argc) {
    error = std::string(name) + " needs a value";
    return false;
  }
  // The next argument is taken whatever it looks like: `--token-file --help` names a file called
  // "--help". Advancing `at` keeps the caller's loop from reading the value again as an option or
  // the archive.
  value = argv[++at];
  return true;
}

}  // namespace

bool ParseServeOptions(int argc, const char* const* argv, ServeOptions& options, bool& help,
                       std::string& error) {
  options = ServeOptions{};
  help = false;
  for (int at = 0; at < argc; ++at) {
    const std::string argument = argv[at];
    bool matched = false;
    if (argument == "--help") {
      help = true;
      // Returning here skips the check for an archive, so `--help` works alone. Arguments after it
      // are not read, but a bad one before it has already been refused.
      return true;
    }
    if (!OptionValue(argc, argv, at, "--listen", options.listen, matched, error)) return false;
    if (matched) continue;
    if (!OptionValue(argc, argv, at, "--token-file", options.tokenFile, matched, error)) {
      return false;
    }
    if (matched) continue;
    // The known options were tried above, so whatever still starts with a dash is unknown. A lone
    // "-" has size 1 and falls through to be taken as the archive's name.
    if (argument.size() > 1 && argument[0] == '-') {
      error = "serve: unknown option " + argument + " (vandesk serve --help lists them)";
      return false;
    }
    if (!options.archive.empty()) {
      error = "serve takes one archive, not '" + options.archive + "' and '" + argument + "'";
      return false;
    }
    options.archive = argument;
  }
  if (options.archive.empty()) {
    error = "serve needs the archive: vandesk serve ARCHIVE";
    return false;
  }
  return true;
}

int RunServeCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  ServeOptions options;
  bool help = false;
  std::string error;
  if (!ParseServeOptions(argc, argv, options, help, error)) {
    std::fprintf(err, "vandesk: %s\n", error.c_str());
    return 1;
  }
  if (help) {
    std::fputs(SERVE_USAGE, out);
    return 0;
  }
  // Without a ReviewSource argument the default null reaches ServeSource, which then builds no
  // review desk and tells PlanServe that the archive has no accounts.
  return ServeArchive(options, out, err);
}
