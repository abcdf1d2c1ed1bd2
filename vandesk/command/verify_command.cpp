// vandesk verify: every record, file and link of the chain checked; each finding named. With
// --tsa-ca, every anchor token checked against that trust anchor too; with --head, a head kept
// apart checked against the chain.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "vandesk/anchor/trust_anchor.h"
#include "vandesk/archive/archive_anchors.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/record_check.h"
#include "vandesk/command/anchor_check.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/sign_in.h"

namespace {

enum VerifyOption : uint8_t { OPT_USER, OPT_PASSWORD_FD, OPT_TSA_CA, OPT_HEAD };

const std::vector<OptionSpec> VERIFY_OPTIONS = {
    {USER_OPTION, true}, {PASSWORD_FD_OPTION, true}, {"--tsa-ca", true}, {"--head", true}};

struct VerifyRequest {
  ArchiveLocation archive;
  SignInRequest signIn;
  bool named = false;  // --user given: the run is recorded in the trail
  bool checkTokens = false;
  std::string caFile;
  bool checkHead = false;
  KeptHead head;
};

bool ReadVerifyRequest(int argc, char** argv, int first, VerifyRequest& request, std::string& why) {
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, VERIFY_OPTIONS, parsed, why)) return false;
  if (parsed.operands.size() != 1) {
    why = "one archive to verify";
    return false;
  }
  if (!ReadSignInRequest(parsed, OPT_USER, OPT_PASSWORD_FD, request.signIn, why)) return false;
  request.named = OptionGiven(parsed, OPT_USER);
  if (!ReadArchiveLocation(parsed.operands[0], request.archive, why)) return false;
  request.checkTokens = OptionGiven(parsed, OPT_TSA_CA, &request.caFile);
  if (request.checkTokens) {
    X509StoreHandle anchors;
    if (LoadTrustAnchors(request.caFile, anchors, why) != ANCHOR_OK) {
      why = "--tsa-ca: " + why;
      return false;
    }
  }
  std::string line;
  request.checkHead = OptionGiven(parsed, OPT_HEAD, &line);
  if (request.checkHead && ParseKeptHead(line, request.head, why) != ANCHOR_OK) {
    why = "--head: " + why;
    return false;
  }
  return true;
}

void PrintNote(const VerifyNote& note, void*) {
  std::printf("%s\n", note.text);
}

// A run made by a named account is recorded in the trail where the archive can be written; an
// archive that cannot be written is verified all the same.
void RecordRun(Archive& archive, const VerifySummary& summary) {
  ChainRow row = AuditRow(ArchiveActor(archive), "verify", 0, "",
                          std::to_string(summary.records) + " records, " +
                              std::to_string(summary.problems) + " problems",
                          "");
  ArchiveMessage message{};
  const ArchiveResult result = AppendChainRows(archive, &row, 1, message);
  if (result != ARCHIVE_OK && result != ARCHIVE_UNWRITABLE) {
    std::fprintf(stderr, "vandesk verify: the run is not in the trail: %s\n", message.text);
  }
}

}  // namespace

int RunVerifyCommand(int argc, char** argv, int first) {
  VerifyRequest request;
  std::string why;
  if (!ReadVerifyRequest(argc, argv, first, request, why)) return CommandFailure("verify", why);
  Archive archive;
  if (!OpenArchiveAt(request.archive, ARCHIVE_TO_CHECK, archive, why)) {
    return CommandFailure("verify", why);
  }
  ActingAccount acting;
  ExtraPasswords none;
  if (request.named && !SignIn(archive, request.signIn, none, acting, why)) {
    CloseArchive(archive);
    return CommandFailure("verify", why);
  }
  VerifySummary summary{};
  ArchiveMessage message{};
  const int16_t result =
      VerifyArchive(archive, VerifyOptions{}, PrintNote, nullptr, summary, message);
  if (result != ARCHIVE_OK) {
    CloseArchive(archive);
    return CommandFailure("verify", message.text);
  }
  std::printf("%" PRId64 " records, %" PRId64 " files checked, %" PRId64
              " leftovers removed, %" PRId64 " positions of the chain\n",
              summary.records, summary.files, summary.leftoversRemoved, summary.rows);
  // What was checked, in the words the web view gives a record; problems are named above.
  if (summary.problems == 0) std::printf("%s\n", IntegrityWords(INTEGRITY_FILES_UNCHANGED));
  AnchorCheckRequest anchors;
  anchors.checkTokens = request.checkTokens;
  anchors.caFile = request.caFile;
  anchors.checkHead = request.checkHead;
  anchors.head = request.head;
  const int64_t anchorProblems = PrintAnchorFindings(archive, anchors, why);
  if (anchorProblems >= 0 && request.named) {
    VerifySummary recorded = summary;
    recorded.problems += anchorProblems;
    RecordRun(archive, recorded);
  }
  const std::string shown =
      ArchiveLocationText(archive);  // a server's URI with its password masked
  CloseArchive(archive);
  if (anchorProblems < 0) return CommandFailure("verify", why);
  if (std::fflush(stdout) != 0) return 1;
  const int64_t problems = summary.problems + anchorProblems;
  if (problems == 0) return 0;
  return CommandFailure("verify", shown + ": " + std::to_string(problems) +
                                      (problems == 1 ? " problem" : " problems"));
}
