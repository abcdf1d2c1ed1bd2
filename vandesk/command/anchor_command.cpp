// vandesk anchor: the chain's head anchored with a trusted time-stamp, and/or the head written as
// one line or a one-page slip for keeping apart from the archive.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "vandesk/anchor/kept_head.h"
#include "vandesk/archive/archive_anchors.h"
#include "vandesk/command/anchor_taking.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/head_slip.h"
#include "vandesk/command/sign_in.h"

namespace {

// Gathers the command line into one AnchorRequest, opens the archive, then anchors the head,
// writes it out, or does both in that order. The options are checked before the archive is opened,
// so a bad command line stops there. Anchor signs the user in and leaves the token to TakeAnchor;
// WriteHead reads the head afresh, so what it writes is the chain as it stands after the anchor.
// Each step reports failure as false with a line in why, which RunAnchorCommand hands to
// CommandFailure.
enum AnchorOption : uint8_t { OPT_TSA, OPT_TSA_CA, OPT_USER, OPT_PASSWORD_FD, OPT_PRINT, OPT_PDF };

// Kept in the order of AnchorOption, whose values name these options to OptionGiven; true marks an
// option that takes a value.
const std::vector<OptionSpec> ANCHOR_OPTIONS = {
    {"--tsa", true},    {"--tsa-ca", true}, {USER_OPTION, true}, {PASSWORD_FD_OPTION, true},
    {"--print", false}, {"--pdf", true},
};

struct AnchorRequest {
  ArchiveLocation archive;
  bool ask = false;  // --tsa given
  AnchorAuthority authority;
  SignInRequest signIn;
  bool print = false;
  std::string pdf;  // empty: no slip
};

bool ReadAnchorRequest(int argc, char** argv, int first, AnchorRequest& request, std::string& why) {
  ParsedCommand parsed;
  if (!ParseCommandLine(argc, argv, first, ANCHOR_OPTIONS, parsed, why)) return false;
  if (parsed.operands.size() != 1) {
    why = parsed.operands.empty() ? "no archive named" : "one archive only";
    return false;
  }
  if (!ReadArchiveLocation(parsed.operands[0], request.archive, why)) return false;
  request.ask = OptionGiven(parsed, OPT_TSA, &request.authority.url);
  const bool caGiven = OptionGiven(parsed, OPT_TSA_CA, &request.authority.caFile);
  if (!ReadSignInRequest(parsed, OPT_USER, OPT_PASSWORD_FD, request.signIn, why)) return false;
  request.print = OptionGiven(parsed, OPT_PRINT);
  OptionGiven(parsed, OPT_PDF, &request.pdf);
  // An empty file name is refused like a missing option, since a token could then be checked
  // against nothing.
  if (request.ask && (!caGiven || request.authority.caFile.empty())) {
    why = "--tsa needs --tsa-ca FILE, the trust anchor its tokens must chain to";
    return false;
  }
  if (request.ask && !CheckAuthority(request.authority, why)) return false;
  if (caGiven && !request.ask) {
    why = "--tsa-ca without --tsa: no authority to ask";
    return false;
  }
  // Tested before the next check, where an empty pdf means that no slip was asked for.
  if (OptionGiven(parsed, OPT_PDF) && request.pdf.empty()) {
    why = "--pdf needs a file (or - for standard output)";
    return false;
  }
  if (!request.ask && !request.print && request.pdf.empty()) {
    why = "--tsa URL --tsa-ca FILE to anchor, --print or --pdf FILE to write the head";
    return false;
  }
  // The head's line and the PDF's bytes would mix in one stream.
  if (request.print && request.pdf == "-") {
    why = "--print and --pdf - both want standard output";
    return false;
  }
  return true;
}

// Asks for the token; false with one line when it could not be had or kept.
bool Anchor(Archive& archive, const AnchorRequest& request, std::string& why) {
  ActingAccount acting;
  if (!SignInToAct(archive, request.signIn, ACTION_ANCHOR, acting, why)) return false;
  AnchorToken kept;
  // The default cadence has 0 for both measures, so a token taken by hand records no cadence.
  const AnchorTaking taken = TakeAnchor(archive, request.authority, AnchorCadence{}, kept, why);
  if (taken == TAKING_FAILED) return false;
  // After TAKING_ANCHORED why holds the head's position text, which AnchoredLine completes; after
  // TAKING_NOTHING_NEW it is the reason, printed as it is. Neither counts as a failure, so a head
  // asked for is still written.
  const std::string line = taken == TAKING_ANCHORED ? AnchoredLine(kept, why) : why;
  // With --print on standard output the anchor's line goes to standard error, so that standard
  // output holds the head's line alone.
  std::fprintf(request.print || request.pdf == "-" ? stderr : stdout, "%s\n", line.c_str());
  return true;
}

bool WriteHead(Archive& archive, const AnchorRequest& request, std::string& why) {
  ChainPoint head;
  ArchiveMessage message{};
  if (ReadChainHead(archive, head, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  // Position 0 stands for an empty chain, which has no digest to keep.
  if (head.position == 0) {
    why = "the archive holds nothing yet: it has no head to keep";
    return false;
  }
  const KeptHead kept{head.position, head.time, head.digest};
  if (request.print && std::printf("%s\n", FormatKeptHead(kept).c_str()) < 0) {
    why = "standard output could not take the head's line";
    return false;
  }
  if (!request.pdf.empty() &&
      !WriteHeadSlip(kept, PositionText(head), ArchiveLocationText(archive), request.pdf, why)) {
    return false;
  }
  return true;
}

}  // namespace

int RunAnchorCommand(int argc, char** argv, int first) {
  AnchorRequest request;
  std::string why;
  if (!ReadAnchorRequest(argc, argv, first, request, why)) return CommandFailure("anchor", why);
  Archive archive;
  if (!OpenArchiveAt(request.archive, false, archive, why)) return CommandFailure("anchor", why);
  // A failed anchor skips the head, so none is written that might be taken for an anchored one.
  const bool done = (!request.ask || Anchor(archive, request, why)) &&
                    ((!request.print && request.pdf.empty()) || WriteHead(archive, request, why));
  CloseArchive(archive);
  if (!done) return CommandFailure("anchor", why);
  // Output may sit in the buffer until now, so a full disk or closed pipe can first show here.
  return std::fflush(stdout) != 0 ? CommandFailure("anchor", "standard output failed") : 0;
}
