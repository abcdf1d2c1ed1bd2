// vandesk logger calibration, show and list: a logger's calibration kept with its certificate,
// one logger's history, calibrations and state, and every logger with where it is.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/fleet_rows.h"
#include "vandesk/base/hex_text.h"
#include "vandesk/base/logger_serial.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/fleet_actor.h"
#include "vandesk/command/fleet_facts.h"
#include "vandesk/fleet/calibration_entry.h"
#include "vandesk/people/people_limits.h"

namespace {

// After FLEET_ACTOR_OPTIONS.
enum LoggerOption : uint8_t {
  // The actor's options hold positions 0 and 1, so these begin at 2 and must follow the order in
  // which LoggerOptions appends them.
  OPT_CERTIFICATE = 2,
  OPT_CALIBRATED,
  OPT_DUE,
  OPT_REASON,
  OPT_OVERDUE,
  OPT_CSV,
  OPT_JSON
};

// Works on a copy, leaving the shared FLEET_ACTOR_OPTIONS as it is for its other users. An option
// added here needs its value at the same place in LoggerOption, and one added to the shared list
// moves the starting value there.
std::vector<OptionSpec> LoggerOptions() {
  std::vector<OptionSpec> options = FLEET_ACTOR_OPTIONS;
  options.insert(options.end(), {{"--certificate", true},
                                 {"--calibrated", true},
                                 {"--due", true},
                                 {"--reason", true},
                                 {"--overdue", true},
                                 {"--csv", false},
                                 {"--json", false}});
  return options;
}

// The location is parsed first, and a bad one ends the expression before anything is opened.
// Callers return on false without calling CloseArchive.
bool OpenNamed(const std::string& text, Archive& archive, std::string& why) {
  ArchiveLocation location{};
  return ReadArchiveLocation(text, location, why) &&
         OpenArchiveAt(location, ARCHIVE_TO_CHANGE, archive, why);
}

// `serial` is assigned only on success, and from the text ReadLoggerSerial wrote into the buffer,
// so the commands go on with that form and not with what was typed.
bool ReadSerial(const std::string& text, std::string& serial, std::string& why) {
  char read[LOGGER_SERIAL_SIZE];
  if (!ReadLoggerSerial(text, read)) {
    why = "'" + text + "': not a serial of 16 hexadecimal digits";
    return false;
  }
  serial = read;
  return true;
}

// Operand 0 is the action, 1 the archive and 2 the serial, hence the count of three. Everything
// that can be checked without the archive, the certificate included, is checked before it is
// opened; the sign-in follows, since it needs the open archive, and the recording comes last.
int Calibration(const ParsedCommand& parsed) {
  std::string why;
  if (parsed.operands.size() != 3) return CommandFailure("logger", "calibration ARCHIVE SERIAL");
  std::string serial;
  std::string path;
  std::string calibrated;
  std::string due;
  std::string reason;
  if (!ReadSerial(parsed.operands[2], serial, why)) return CommandFailure("logger", why);
  if (!OptionGiven(parsed, OPT_CERTIFICATE, &path) ||
      !OptionGiven(parsed, OPT_CALIBRATED, &calibrated) || !OptionGiven(parsed, OPT_DUE, &due)) {
    return CommandFailure("logger", "calibration needs --certificate, --calibrated and --due");
  }
  // Optional: without it the reason stays empty, and that is what CheckComment and the record are
  // given.
  OptionGiven(parsed, OPT_REASON, &reason);
  CalibrationEntry entry;
  if (ReadCalibrationDates(calibrated, due, entry, why) != FLEET_OK ||
      !CheckComment(reason, "reason", why)) {
    return CommandFailure("logger", why);
  }
  std::string certificate;
  CertificateKind kind = CERTIFICATE_TEXT;
  if (ReadCertificate(path.c_str(), certificate, kind, why) != FLEET_OK) {
    return CommandFailure("logger", why);
  }
  Archive archive;
  if (!OpenNamed(parsed.operands[1], archive, why)) return CommandFailure("logger", why);
  FleetActor actor;
  // From here on the archive is open, so each way out has to close it first.
  if (!SignInFor(archive, parsed, ACTION_CALIBRATION, actor, why)) {
    CloseArchive(archive);
    return CommandFailure("logger", why);
  }
  CalibrationFacts facts;
  facts.serial = serial;
  // Written back from the parsed dates rather than copied from the options, so the record, the
  // audit row and the printed line share one form.
  facts.calibrated = FormatCalendarDate(entry.calibrated);
  facts.due = FormatCalendarDate(entry.due);
  char digest[SHA256_HEX_SIZE];
  // Taken over the same bytes that are handed to RecordCalibration below, so the digest describes
  // the certificate as it is recorded.
  Sha256Hex(certificate, digest);
  facts.certificateSha256 = digest;
  facts.certificateKind = CertificateKindName(kind);
  facts.reason = reason;
  // Repeats the dates and the certificate's digest in the audit text, so the row names the exact
  // certificate without the calibration record beside it.
  ChainRow audit = AuditRow(actor.name, "calibration", 0, "",
                            serial + " calibrated " + facts.calibrated + " due " + facts.due +
                                " certificate sha256 " + facts.certificateSha256,
                            reason);
  ArchiveMessage message{};
  // The calibration, its certificate and the one audit row go in a single call, so there is one
  // result to check for all three.
  const ArchiveResult result = RecordCalibration(archive, facts, certificate, &audit, 1, message);
  // Closed before the result is looked at, which serves success and failure alike; the message
  // lives in a local variable and is still readable afterwards.
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("logger", message.text);
  std::printf("%s calibrated %s, due %s: certificate %s, sha256 %s\n", serial.c_str(),
              facts.calibrated.c_str(), facts.due.c_str(), facts.certificateName.c_str(),
              facts.certificateSha256.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Show(const ParsedCommand& parsed) {
  std::string why;
  std::string serial;
  if (parsed.operands.size() != 3) return CommandFailure("logger", "show ARCHIVE SERIAL");
  if (!ReadSerial(parsed.operands[2], serial, why)) return CommandFailure("logger", why);
  Archive archive;
  if (!OpenNamed(parsed.operands[1], archive, why)) return CommandFailure("logger", why);
  FleetOverview overview;
  // The -1 switches off the overdue test for a logger that is out, as `show` reads no number of
  // days; the calibration's own overdue mark is printed separately below.
  const bool read = ReadFleetOverview(archive, serial, -1, overview, why);
  // The overview holds its own strings and vectors, so the printing below does not need the
  // archive.
  CloseArchive(archive);
  if (!read) return CommandFailure("logger", why);
  // This must come before front() below, which may not be called on an empty vector.
  if (overview.loggers.empty()) {
    return CommandFailure("logger", serial + ": no download or calibration of it in the archive");
  }
  const FleetLogger& logger = overview.loggers.front();
  std::printf("logger %s\nstate: %s\n", serial.c_str(),
              WhereaboutsText(logger.facts, logger.state).c_str());
  if (logger.calibrations.empty()) {
    std::printf("calibration: none recorded\n");
  } else {
    // Calibrations run oldest first, so back() is the latest one, whose due date counts today.
    std::printf("calibration: due %s%s\n", logger.calibrations.back().due.c_str(),
                logger.state.calibrationOverdue ? ": overdue" : "");
  }
  std::printf("calibrations:\n");
  for (const CalibrationFacts& c : logger.calibrations) {
    // The label and the reason are both empty strings when no reason was given, so the line then
    // ends at the digest.
    std::printf("  %s due %s  certificate %s  sha256 %s%s%s\n", c.calibrated.c_str(), c.due.c_str(),
                c.certificateName.c_str(), c.certificateSha256.c_str(),
                c.reason.empty() ? "" : "  reason: ", c.reason.c_str());
  }
  std::printf("downloads:\n");
  for (const FleetDownload& d : logger.downloads) {
    std::printf("  %" PRId64 "  %s  %d sample%s  %s\n", d.id, d.when.c_str(), d.samples,
                d.samples == 1 ? "" : "s", d.file.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int List(const ParsedCommand& parsed) {
  std::string why;
  if (parsed.operands.size() != 2) return CommandFailure("logger", "list ARCHIVE");
  // Stays at -1 without --overdue, so that no logger is called overdue for being out too long.
  int32_t overdueDays = -1;
  std::string days;
  if (OptionGiven(parsed, OPT_OVERDUE, &days)) {
    char* end = nullptr;
    const long value = std::strtol(days.c_str(), &end, 10);
    // "30" is read to its end and gives 30; "30d" stops at the d and is refused. An empty text
    // needs its own test, because strtol would give 0 with nothing left over. A number too large
    // for long comes back as the largest long and fails the upper limit.
    if (days.empty() || *end != '\0' || value < 0 || value > 36600) {
      return CommandFailure("logger", "--overdue '" + days + "': not a number of days, 0 to 36600");
    }
    // The range test above means that the narrower type loses nothing.
    overdueDays = static_cast<int32_t>(value);
  }
  const bool csv = OptionGiven(parsed, OPT_CSV);
  const bool json = OptionGiven(parsed, OPT_JSON);
  if (csv && json) return CommandFailure("logger", "--csv or --json, not both");
  Archive archive;
  if (!OpenNamed(parsed.operands[1], archive, why)) return CommandFailure("logger", why);
  FleetOverview overview;
  // The empty serial asks for every logger; downloads are not listed one by one in this case.
  const bool read = ReadFleetOverview(archive, "", overdueDays, overview, why);
  CloseArchive(archive);
  if (!read) return CommandFailure("logger", why);
  PrintFleet(overview, csv ? FLEET_CSV : json ? FLEET_JSON : FLEET_TEXT);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

// One option table serves all three actions, so the line is parsed before the action is known, and
// each action then looks up the options it uses.
int RunLoggerCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, LoggerOptions(), parsed, why)) {
    return CommandFailure("logger", why);
  }
  // operands[0] may not be read when there are none; the empty action matches no name and ends in
  // the message listing the three.
  const std::string action = parsed.operands.empty() ? "" : parsed.operands[0];
  if (action == "calibration") return Calibration(parsed);
  if (action == "show") return Show(parsed);
  if (action == "list") return List(parsed);
  return CommandFailure("logger", "calibration, show or list");
}
