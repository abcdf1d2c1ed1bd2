// Reading watch's command line, opening the archive and the bench, and running the loop.
#include "vandesk/command/watch_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "driver/driver_gate.h"
#include "platform/console.h"
#include "platform/resident.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/base/regular_file.h"
#include "vandesk/command/archive_location.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/download_keeping.h"
#include "vandesk/command/reference_options.h"
#include "vandesk/command/sign_in.h"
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
  OPT_USER,
  OPT_PASSWORD_FD,
  OPT_REFERENCE,
  OPT_JSON,
};

const std::vector<OptionSpec> WATCH_OPTIONS = {
    {"--name", true},        {"--rearm", true}, {"--once", false},   {"--timeout", true},
    {"--fahrenheit", false}, {"--dump", false}, {USER_OPTION, true}, {PASSWORD_FD_OPTION, true},
    {"--reference", true},   {"--json", false},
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
  std::string profilePath;
  std::string profileText;  // the profile's bytes, for the trail
  WatchOptions options;
  SignInRequest signIn;
};

// The profile's bytes as read for the trail: no profile is larger than this.
constexpr std::size_t PROFILE_TEXT_MAX = 64 * 1024;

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
    if (!ReadRegularFile(value.c_str(), PROFILE_TEXT_MAX, request.profileText, why)) {
      why = value + ": " + why;
      return false;
    }
    request.profilePath = value;
    request.rearm = true;
  }
  if (!ReadSignInRequest(parsed, OPT_USER, OPT_PASSWORD_FD, request.signIn, why)) return false;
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

// What the trail of a re-arm needs: the archive, who acts, and the profile as read.
struct RearmTrail {
  DownloadKeeping& keeping;
  const WatchRequest& request;
};

// The settings a profile writes, in words: "unit C, start delay 10 min, ...".
std::string SettingsText(const MissionProfile& profile) {
  const char* unit = profile.fahrenheit ? "F" : "C";
  return std::string("unit ") + unit + ", start delay " + std::to_string(profile.startDelay) +
         " min, sample rate " + std::to_string(profile.sampleRate) + " min, roll-over " +
         (profile.rollOverEnabled ? "yes" : "no") + ", low " +
         std::to_string(profile.lowThreshold) + " " + unit + ", high " +
         std::to_string(profile.highThreshold) + " " + unit;
}

std::string UtcText(std::time_t when) {
  struct tm utc {};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A re-arm recorded: the profile's file name, SHA-256 and text, the settings written and the
// clock set. A fault is a notice: the logger is re-armed already.
void RecordRearm(void* context, const char* serial, std::time_t clockSet) {
  const RearmTrail& trail = *static_cast<const RearmTrail*>(context);
  const WatchRequest& request = trail.request;
  ChainRow row = AuditRow(ArchiveActor(trail.keeping.archive), "re-arm", trail.keeping.lastRecordId,
                          "", SettingsText(request.profile), "");
  char digest[DIGEST_TEXT_SIZE] = {};
  Sha256Text(request.profileText, digest);
  row.fields.push_back({"serial", serial});
  row.fields.push_back({"clock_set", UtcText(clockSet)});
  row.fields.push_back({"profile_file", request.profilePath});
  row.fields.push_back({"profile_sha256", digest});
  row.fields.push_back({"profile_text", request.profileText});
  ArchiveMessage message{};
  if (AppendChainRows(trail.keeping.archive, &row, 1, message) != ARCHIVE_OK) {
    std::fprintf(stderr, "vandesk watch: %s: the re-arm is not in the trail: %s\n", serial,
                 message.text);
  }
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
  // Who acts, asked once at the start; every download and re-arm is recorded as theirs.
  ActingAccount acting;
  if (!SignInToAct(keeping.archive, request.signIn, ACTION_DOWNLOAD, acting, why)) {
    CloseKeeping(keeping);
    return CommandFailure("watch", why);
  }
  ActionRequest rearming;
  rearming.action = ACTION_REARM;
  if (request.rearm && !Permitted(acting, rearming, why)) {
    CloseKeeping(keeping);
    return CommandFailure("watch", why);
  }
  request.options.keep = KeepDownload;
  request.options.line = KeptDownloadLine;
  request.options.keepContext = &keeping;
  RearmTrail trail{keeping, request};
  if (request.rearm) {
    request.options.rearm = &request.profile;
    request.options.rearmed = RecordRearm;
    request.options.rearmedContext = &trail;
  }
  const int exitCode = RunWatch(request.options);
  CloseKeeping(keeping);
  return exitCode;
}
