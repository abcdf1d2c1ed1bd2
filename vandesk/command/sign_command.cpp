// vandesk sign: an electronic signature on one mission. The signer signs in, the one table of
// who may do what decides on the mission's signatures as they are, and the signature (with the
// digests of everything it saw) and its audit row go into the chain in one transaction.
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
#include "vandesk/command/mission_state_output.h"
#include "vandesk/command/record_id.h"
#include "vandesk/command/review_lock.h"
#include "vandesk/command/sign_in.h"
#include "vandesk/people/people_limits.h"
#include "vandesk/people/permissions.h"

namespace {

// Signs one mission. RunSignCommand reads the request, opens the archive for change and calls
// Sign, which signs the person in, takes the review's lock and lets UnderLock read the mission,
// ask the rules and append the rows. The digests signed come from the very record and state the
// rules were asked about, and the lock covers that whole stretch. A success comes back as the line
// to print, a failure as one line in `why`.
enum SignOption : uint8_t { SIGN_MEANING, SIGN_COMMENT, SIGN_USER, SIGN_PASSWORD_FD };

// In the order of SignOption, whose values index this table; SIGN_USER and SIGN_PASSWORD_FD are
// also handed to ReadSignInRequest as positions here.
const std::vector<OptionSpec> SIGN_OPTIONS = {
    {"--meaning", true}, {"--comment", true}, {USER_OPTION, true}, {PASSWORD_FD_OPTION, true}};

struct SignRequest {
  ArchiveLocation location{};
  int64_t id = 0;
  SignatureMeaning meaning = MEANING_REVIEWED;
  std::string comment;
  SignInRequest signIn;
};

// Everything that can be refused from the command line alone is refused here, before the archive
// is opened or a password asked.
bool ReadSignRequest(int argc, char** argv, int first, SignRequest& request, std::string& why) {
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, SIGN_OPTIONS, parsed, why)) return false;
  if (parsed.operands.size() != 2) {
    why = "an archive and one record ID";
    return false;
  }
  if (!ReadRecordId(parsed.operands[1], request.id)) {
    why = "'" + parsed.operands[1] + "' is no record ID (1, 2, ...)";
    return false;
  }
  std::string value;
  // A missing --meaning and an unknown one end in the same line, so the MEANING_REVIEWED default
  // of SignRequest is never signed by omission.
  if (!OptionGiven(parsed, SIGN_MEANING, &value) || !ParseMeaning(value, request.meaning)) {
    why = "--meaning reviewed, approved, released, quarantined or rejected";
    return false;
  }
  OptionGiven(parsed, SIGN_COMMENT, &request.comment);
  if (!CheckComment(request.comment, "comment", why)) return false;
  if (!ReadSignInRequest(parsed, SIGN_USER, SIGN_PASSWORD_FD, request.signIn, why)) return false;
  return ReadArchiveLocation(parsed.operands[0], request.location, why);
}

// Binds the signature to what was on record at this moment: the digests of the mission, its three
// files, its verdict and its references. `record` and `state` must be read under the same lock, or
// the digests could belong to different moments.
SignatureFacts FactsOf(const ActingAccount& acting, const SignRequest& request,
                       const MissionRecord& record, const MissionState& state) {
  SignatureFacts facts;
  facts.account = acting.stored.account.name;
  facts.fullName = acting.stored.account.fullName;
  facts.meaning = request.meaning;
  facts.comment = request.comment;
  facts.missionDigest = record.recordDigest;
  facts.reportSha256 = record.report.sha256;
  facts.pdfSha256 = record.pdf.sha256;
  facts.jsonSha256 = record.json.sha256;
  facts.verdictDigest = state.verdictDigest;
  facts.referencesDigest = state.referencesDigest;
  return facts;
}

// The mission read, the rules asked and the rows appended, the review's lock held.
bool UnderLock(Archive& archive, const SignRequest& request, const ActingAccount& acting,
               std::string& line, std::string& why) {
  MissionRecord record{};
  MissionState state;
  ArchiveMessage message{};
  ArchiveResult result = ShowRecord(archive, request.id, record, message);
  if (result == ARCHIVE_NOT_FOUND) {
    why = "no record " + std::to_string(request.id) + " in " + ArchiveLocationText(archive);
    return false;
  }
  // A failure here falls into the same check as one from ShowRecord; only a missing record has its
  // own message.
  if (result == ARCHIVE_OK) result = ReadMissionState(archive, request.id, state, message);
  if (result != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  ActionRequest asked;
  asked.action = SigningAction(request.meaning);
  // Points into the local `state`, which outlives the call to Permitted.
  asked.review = &state.review;
  asked.text = request.comment;
  if (!Permitted(acting, asked, why)) return false;
  // Both rows go in one append, so no signature stands without its audit row. The signature stays
  // first, as the printed time is taken from rows[0].
  ChainRow rows[2] = {
      SignatureRow(request.id, FactsOf(acting, request, record, state)),
      AuditRow(acting.actor, "signature", request.id, "", MeaningName(request.meaning),
               request.comment),
  };
  if (AppendChainRows(archive, rows, 2, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  line = "record " + std::to_string(request.id) + ": " + MeaningName(request.meaning) + " by " +
         acting.stored.account.fullName + " (" + acting.actor + ") at " +
         ZonedTime(rows[0].at, rows[0].zoneOffset);
  return true;
}

// Signs in, then acts under the review's lock; false with one line in `why`, nothing recorded.
bool Sign(Archive& archive, const SignRequest& request, std::string& line, std::string& why) {
  ActingAccount acting;
  ExtraPasswords none;
  // Before the lock, so that someone slow to type a password keeps nobody else waiting.
  if (!SignIn(archive, request.signIn, none, acting, why)) return false;
  // From the state read to the rows committed, no one else changes the review.
  ReviewLock lock;
  if (!TakeReviewLock(request.location, lock, why)) return false;
  // Kept in a variable so that the lock is released after a refusal as well as after a signature.
  const bool done = UnderLock(archive, request, acting, line, why);
  ReleaseReviewLock(lock);
  return done;
}

}  // namespace

int RunSignCommand(int argc, char** argv, int first) {
  SignRequest request;
  std::string why;
  if (!ReadSignRequest(argc, argv, first, request, why)) return CommandFailure("sign", why);
  Archive archive;
  if (!OpenArchiveAt(request.location, ARCHIVE_TO_CHANGE, archive, why)) {
    return CommandFailure("sign", why);
  }
  std::string line;
  const bool signedIt = Sign(archive, request, line, why);
  CloseArchive(archive);
  if (!signedIt) return CommandFailure("sign", why);
  // The signature is already in the chain here: a failed output changes the exit code and undoes
  // nothing.
  if (std::printf("%s\n", line.c_str()) < 0 || std::fflush(stdout) != 0) return 1;
  return 0;
}
