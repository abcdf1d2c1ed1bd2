// vandesk reference: a mission's reference set or changed, with the reason. The table of who
// may do what decides; the reference row and its audit row (the old value and the new) go into
// the chain in one transaction, and a mission signed before goes back to review.
#include <cstdio>
#include <ctime>
#include <string>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/mission_commands.h"
#include "vandesk/command/record_id.h"
#include "vandesk/command/review_lock.h"
#include "vandesk/command/sign_in.h"
#include "vandesk/people/people_limits.h"
#include "vandesk/people/permissions.h"

namespace {

enum ReferenceOption : uint8_t { REF_REASON, REF_USER, REF_PASSWORD_FD };

const std::vector<OptionSpec> REFERENCE_OPTIONS = {
    {"--reason", true}, {USER_OPTION, true}, {PASSWORD_FD_OPTION, true}};

struct ReferenceRequest {
  ArchiveLocation location{};
  int64_t id = 0;
  ReferenceKey key = REFERENCE_SHIPMENT;
  std::string value;
  std::string reason;
  SignInRequest signIn;
};

bool ReadReferenceRequest(int argc, char** argv, int first, ReferenceRequest& request,
                          std::string& why) {
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, REFERENCE_OPTIONS, parsed, why)) return false;
  if (parsed.operands.size() != 3) {
    why = "an archive, one record ID and KEY=VALUE";
    return false;
  }
  if (!ReadRecordId(parsed.operands[1], request.id)) {
    why = "'" + parsed.operands[1] + "' is no record ID (1, 2, ...)";
    return false;
  }
  if (!ParseReference(parsed.operands[2], request.key, request.value, why)) return false;
  if (!OptionGiven(parsed, REF_REASON, &request.reason)) {
    why = "a reference is changed with --reason TEXT";
    return false;
  }
  if (!CheckComment(request.reason, "reason", why)) return false;
  if (!ReadSignInRequest(parsed, REF_USER, REF_PASSWORD_FD, request.signIn, why)) return false;
  return ReadArchiveLocation(parsed.operands[0], request.location, why);
}

// The value the key has now; empty when it has none.
std::string ValueNow(const MissionState& state, ReferenceKey key) {
  for (const StateReference& reference : state.references) {
    if (reference.key == key) return reference.value;
  }
  return "";
}

// The mission read, the rules asked and the rows appended, the review's lock held.
bool UnderLock(Archive& archive, const ReferenceRequest& request, const ActingAccount& acting,
               std::string& line, std::string& why) {
  MissionRecord record{};
  MissionState state;
  ArchiveMessage message{};
  ArchiveResult result = ShowRecord(archive, request.id, record, message);
  if (result == ARCHIVE_NOT_FOUND) {
    why = "no record " + std::to_string(request.id) + " in " + ArchiveLocationText(archive);
    return false;
  }
  if (result == ARCHIVE_OK) result = ReadMissionState(archive, request.id, state, message);
  if (result != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  ActionRequest asked;
  asked.action = ACTION_REFERENCE;
  asked.text = request.reason;
  if (!Permitted(acting, asked, why)) return false;
  const std::string key = ReferenceKeyName(request.key);
  const std::string before = ValueNow(state, request.key);
  if (before == request.value) {
    why = "record " + std::to_string(request.id) + " has " + key + " " + request.value + " already";
    return false;
  }
  ChainRow rows[2] = {
      ReferenceRow(request.id, acting.actor, request.key, request.value, request.reason),
      AuditRow(acting.actor, before.empty() ? "reference set" : "reference changed", request.id,
               before.empty() ? "" : key + "=" + before, key + "=" + request.value, request.reason),
  };
  if (AppendChainRows(archive, rows, 2, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  line = "record " + std::to_string(request.id) + ": " + key + " " + request.value;
  if (!before.empty()) line += " (was " + before + ")";
  if (!state.signatures.empty()) line += "; its signatures cover an earlier state: back to review";
  return true;
}

// Signs in, then acts under the review's lock; false with one line in `why`, nothing recorded.
bool SetReference(Archive& archive, const ReferenceRequest& request, std::string& line,
                  std::string& why) {
  ActingAccount acting;
  ExtraPasswords none;
  if (!SignIn(archive, request.signIn, none, acting, why)) return false;
  // From the state read to the rows committed, no one else changes the review.
  ReviewLock lock;
  if (!TakeReviewLock(request.location, lock, why)) return false;
  const bool done = UnderLock(archive, request, acting, line, why);
  ReleaseReviewLock(lock);
  return done;
}

}  // namespace

int RunReferenceCommand(int argc, char** argv, int first) {
  ReferenceRequest request;
  std::string why;
  if (!ReadReferenceRequest(argc, argv, first, request, why)) {
    return CommandFailure("reference", why);
  }
  Archive archive;
  if (!OpenArchiveAt(request.location, ARCHIVE_TO_CHANGE, archive, why)) {
    return CommandFailure("reference", why);
  }
  std::string line;
  const bool set = SetReference(archive, request, line, why);
  CloseArchive(archive);
  if (!set) return CommandFailure("reference", why);
  if (std::printf("%s\n", line.c_str()) < 0 || std::fflush(stdout) != 0) return 1;
  return 0;
}
