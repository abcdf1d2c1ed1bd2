// Reading watch's command line, opening the archive and the bench, and running the loop.
#include "vandesk/command/watch_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/driver_gate.h"
#include "platform/console.h"
#include "platform/resident.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/download_keeping.h"
#include "vandesk/command/reference_options.h"
#include "vandesk/desk/desk_stop.h"
#include "vandesk/desk/desk_watch.h"
#include "vandesk/naming/file_name_pattern.h"
#include "vandesk/profile/mission_profile.h"

namespace {

enum WatchOption : uint8_t {
  OPT_NAME,
  OPT_REARM,
  OPT_ONCE,
  OPT_TIMEOUT,
  OPT_FAHRENHEIT,
  OPT_DUMP,
  OPT_REFERENCE,
  OPT_JSON,
};

const std::vector<OptionSpec> WATCH_OPTIONS = {
    {"--name", true},        {"--rearm", true}, {"--once", false},     {"--timeout", true},
    {"--fahrenheit", false}, {"--dump", false}, {"--reference", true}, {"--json", false},
};

// The longest wait a timeout may name: a year.
constexpr double TIMEOUT_MAX = 366.0 * 24 * 3600;

bool ReadTimeout(const std::string& text, double& seconds, std::string& why) {
  errno = 0;
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > TIMEOUT_MAX) {
    why = "--timeout '" + text + "': not a number of seconds above 0 (up to a year)";
    return false;
  }
  return true;
}

struct WatchRequest {
  ArchiveLocation archive;
  std::string pattern = DEFAULT_NAME_PATTERN;
  bool rearm = false;
  MissionProfile profile{};
  std::vector<MissionReference> references;
  bool json = false;
  WatchOptions options;
};

bool ReadWatchRequest(int argc, char** argv, int first, WatchRequest& request, std::string& why) {
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, WATCH_OPTIONS, parsed, why)) return false;
  if (parsed.operands.size() != 1) {
    why = parsed.operands.empty() ? "no archive named" : "one archive only";
    return false;
  }
  if (!ReadArchiveLocation(parsed.operands[0], request.archive, why)) return false;
  OptionGiven(parsed, OPT_NAME, &request.pattern);
  NameMessage nameMessage{};
  if (CheckNamePattern(request.pattern.c_str(), nameMessage) != NAME_OK) {
    why = nameMessage.text;
    return false;
  }
  std::string value;
  if (OptionGiven(parsed, OPT_TIMEOUT, &value) &&
      !ReadTimeout(value, request.options.timeoutSeconds, why)) {
    return false;
  }
  if (OptionGiven(parsed, OPT_REARM, &value)) {
    ProfileMessage profileMessage{};
    if (ReadProfileFile(value.c_str(), request.profile, profileMessage) != PROFILE_OK) {
      why = profileMessage.text;
      return false;
    }
    request.rearm = true;
  }
  request.options.once = OptionGiven(parsed, OPT_ONCE);
  if (!ReadReferenceOptions(parsed, OPT_REFERENCE, request.references, why)) return false;
  // A reference names one shipment's logger: never every logger of a day's watch.
  if (!request.references.empty() && !request.options.once) {
    why = "--reference needs --once: it belongs to one logger";
    return false;
  }
  request.json = OptionGiven(parsed, OPT_JSON);
  request.options.fahrenheit = OptionGiven(parsed, OPT_FAHRENHEIT);
  request.options.debugDump = OptionGiven(parsed, OPT_DUMP);
  return true;
}

// The bench's drivers loaded and the port read, as the tools' start-up does.
bool StartBench() {
  LoadResidentPrograms();
  if (NetReadDefaultPort(PortNumber, PortType) == 0) {
    CommandFailure("watch", "no logger drivers found (no bench, or no port to use)");
    return false;
  }
  return true;
}

}  // namespace

int RunWatchCommand(int argc, char** argv, int first) {
  WatchRequest request;
  std::string why;
  if (!ReadWatchRequest(argc, argv, first, request, why)) return CommandFailure("watch", why);
  // Caught before the console's own handlers, which restore the terminal and hand on to these.
  CatchStopSignals();
  ConsoleStart();
  // The bench first: without drivers there is nothing to archive, and no archive is made.
  if (!StartBench()) return 1;
  DownloadKeeping keeping;
  if (!OpenKeeping(request.archive, request.pattern, keeping, why)) {
    return CommandFailure("watch", why);
  }
  keeping.references = request.references;
  keeping.json = request.json;
  request.options.keep = KeepDownload;
  request.options.line = KeptDownloadLine;
  request.options.keepContext = &keeping;
  if (request.rearm) request.options.rearm = &request.profile;
  const int exitCode = RunWatch(request.options);
  CloseKeeping(keeping);
  return exitCode;
}
