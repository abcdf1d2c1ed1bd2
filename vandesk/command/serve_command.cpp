// Reading serve's options around its one archive and handing them to the web view.
#include "vandesk/command/serve_command.h"

#include <cstdio>
#include <memory>

#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/web_review.h"

namespace {

// Turns serve's command line into ServeOptions and runs the web view on them. ReadServeRequest
// only parses and checks, without opening the archive. RunServeCommand then finds the archive's
// location, opens the people side where there is one and passes both to ServeArchive, whose result
// is the exit code.
enum ServeOption : uint8_t {
  OPT_LISTEN,
  OPT_TOKEN_FILE,
  OPT_UNIT,
  OPT_TLS_CERT,
  OPT_TLS_KEY,
  OPT_BEHIND_PROXY,
  OPT_SESSION_IDLE,
};

// In the order of ServeOption, whose values are positions in this table: OPT_UNIT is 2 and --unit
// stands third. A new option goes into both at the same place.
const std::vector<OptionSpec> SERVE_OPTIONS = {
    {"--listen", true},  {"--token-file", true},   {"--unit", true},        {"--tls-cert", true},
    {"--tls-key", true}, {"--behind-proxy", true}, {"--session-idle", true}};

}  // namespace

bool ReadServeRequest(int argc, char** argv, int first, ServeOptions& options, std::string& why) {
  options = ServeOptions{};
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, SERVE_OPTIONS, parsed, why)) return false;
  if (parsed.operands.empty()) {
    why = "needs the archive: vandesk serve ARCHIVE";
    return false;
  }
  if (parsed.operands.size() > 1) {
    why = "one archive, not '" + parsed.operands[0] + "' and '" + parsed.operands[1] + "'";
    return false;
  }
  options.archive = parsed.operands[0];
  // The results are ignored because none of these options is required.
  OptionGiven(parsed, OPT_LISTEN, &options.listen);
  OptionGiven(parsed, OPT_TOKEN_FILE, &options.tokenFile);
  OptionGiven(parsed, OPT_TLS_CERT, &options.tlsCertificate);
  OptionGiven(parsed, OPT_TLS_KEY, &options.tlsKey);
  OptionGiven(parsed, OPT_BEHIND_PROXY, &options.behindProxy);
  OptionGiven(parsed, OPT_SESSION_IDLE, &options.sessionIdle);
  std::string unit;
  if (OptionGiven(parsed, OPT_UNIT, &unit)) {
    if (unit != "C" && unit != "F") {
      why = "--unit must be C or F, not '" + unit + "'";
      return false;
    }
    // The check above leaves exactly one letter, so "c" or "Celsius" never gets here.
    options.unit = unit[0];
  }
  return true;
}

int RunServeCommand(int argc, char** argv, int first) {
  ServeOptions options;
  std::string why;
  if (!ReadServeRequest(argc, argv, first, options, why)) return CommandFailure("serve", why);
  // The people side is opened only for an archive whose chain says it has accounts; without
  // them the view stays read-only as it always was.
  ArchiveLocation location{};
  if (!ReadArchiveLocation(options.archive, location, why)) return CommandFailure("serve", why);
  // Owned here so that it outlives ServeArchive, which gets a plain pointer, null where no review
  // was opened.
  std::unique_ptr<ArchiveReview> review;
  if (!ArchiveReview::OpenIfAccounts(location, review, why)) return CommandFailure("serve", why);
  return ServeArchive(options, stdout, stderr, review.get());
}
