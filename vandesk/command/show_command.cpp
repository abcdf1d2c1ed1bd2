// vandesk show: one record in full, as people read it, with its verdict, references, review
// state and signatures; --json the same as one object with exact values (the archived JSON file
// is left as it is).
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/mission_state_output.h"
#include "vandesk/command/record_id.h"
#include "vandesk/command/record_output.h"

namespace {

// Prints one record with its review state, as text or as one JSON object. RunShowCommand reads
// record and state into its own variables, closes the archive and only then formats, so every exit
// after the opening has the archive closed. ShownJson joins the two JSON forms into one.
const std::vector<OptionSpec> SHOW_OPTIONS = {{"--json", false}};

std::string ShownJson(const MissionRecord& record, const MissionState& state) {
  nlohmann::ordered_json object = nlohmann::ordered_json::parse(RecordJson(record));
  const nlohmann::ordered_json review = MissionStateJson(state);
  // The state's members become members of the record's own object, after its own; one with a name
  // already there would replace that value in place.
  for (auto member = review.begin(); member != review.end(); ++member) {
    object[member.key()] = member.value();
  }
  // Indent -1 gives a single line. The replace handler puts U+FFFD for bytes that are not valid
  // UTF-8, where the default handler would throw.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

int RunShowCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, SHOW_OPTIONS, parsed, why)) {
    return CommandFailure("show", why);
  }
  if (parsed.operands.size() != 2) return CommandFailure("show", "an archive and one record ID");
  int64_t id = 0;
  if (!ReadRecordId(parsed.operands[1], id)) {
    return CommandFailure("show", "'" + parsed.operands[1] + "' is no record ID (1, 2, ...)");
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_READ, archive, why)) {
    return CommandFailure("show", why);
  }
  MissionRecord record{};
  MissionState state;
  ArchiveMessage message{};
  ArchiveResult result = ShowRecord(archive, id, record, message);
  // Read only for a record that was found, so `result` keeps the first failure.
  if (result == ARCHIVE_OK) result = ReadMissionState(archive, id, state, message);
  const std::string shown =
      ArchiveLocationText(archive);  // a server's URI with its password masked
  CloseArchive(archive);
  if (result == ARCHIVE_NOT_FOUND) {
    return CommandFailure("show", "no record " + std::to_string(id) + " in " + shown);
  }
  if (result != ARCHIVE_OK) return CommandFailure("show", message.text);
  // Index 0 is --json, the only entry of SHOW_OPTIONS.
  const std::string text = OptionGiven(parsed, 0)
                               ? ShownJson(record, state)
                               : RecordInFull(record) + MissionStateInFull(state);
  // fputs may only fill the buffer; a full disk or closed pipe can show first at the flush.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    return CommandFailure("show", "standard output could not take the record");
  }
  return 0;
}
