// vandesk certificate: the signed copy of one mission as a PDF, made through vanchart's
// certificate pages and written all or nothing (SOURCE_DATE_EPOCH fixes its date, so the same
// archive gives the same bytes). A reading command: nothing of the archive changes.
#include <cstdio>
#include <string>
#include <vector>

#include "vanchart/outputs/document_facts.h"
#include "vanchart/outputs/output_files.h"
#include "vanchart/outputs/pdf_certificate.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/certificate_content.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/mission_commands.h"
#include "vandesk/command/record_id.h"

namespace {

// An option is known by its place in this table: RunCertificateCommand asks OptionGiven for index
// 0 to get --pdf, so a new entry belongs after it.
const std::vector<OptionSpec> CERTIFICATE_OPTIONS = {{"--pdf", true}};

// The && chain stops at the first step that fails, so nothing is staged for a target that was
// refused and nothing is committed unless staging succeeded.
bool WriteOutput(const std::string& named, const std::string& pdf, std::string& why) {
  std::vector<OutputTarget> targets;
  std::vector<StagedOutput> staged;
  return CheckOutputs({named}, -1, targets, why) && StageOutputs(targets, {pdf}, staged, why) &&
         CommitOutputs(staged, why);
}

// Copies the record and its review state out of the archive and closes it before the page is
// drawn, so every return after the opening leaves the archive closed.
bool MakeCertificate(const ArchiveLocation& location, int64_t id, std::string& pdf,
                     std::string& why) {
  Archive archive;
  if (!OpenArchiveAt(location, ARCHIVE_TO_READ, archive, why)) return false;
  MissionRecord record{};
  MissionState state;
  ArchiveMessage message{};
  ArchiveResult result = ShowRecord(archive, id, record, message);
  // The state is read only for a record that was found, so `result` keeps the first failure.
  if (result == ARCHIVE_OK) result = ReadMissionState(archive, id, state, message);
  // Taken while the archive is still open; both the certificate and the not-found message use it.
  const std::string shown = ArchiveLocationText(archive);
  CloseArchive(archive);
  if (result == ARCHIVE_NOT_FOUND) {
    why = "no record " + std::to_string(id) + " in " + shown;
    return false;
  }
  if (result != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  DocumentFacts document;
  if (!WorkOutDocumentFacts(document, why)) return false;
  // Adjacent literals join at compile time, so VANTOR_VERSION has to be a string literal.
  document.madeBy = "vandesk " VANTOR_VERSION;
  return RenderCertificatePdf(MissionCertificate(record, state, shown), document, pdf, why);
}

}  // namespace

int RunCertificateCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, CERTIFICATE_OPTIONS, parsed, why)) {
    return CommandFailure("certificate", why);
  }
  std::string target;
  // The empty check catches "--pdf=", which counts as given but names no file.
  if (parsed.operands.size() != 2 || !OptionGiven(parsed, 0, &target) || target.empty()) {
    return CommandFailure("certificate", "an archive, one record ID and --pdf FILE (or -)");
  }
  int64_t id = 0;
  if (!ReadRecordId(parsed.operands[1], id)) {
    return CommandFailure("certificate",
                          "'" + parsed.operands[1] + "' is no record ID (1, 2, ...)");
  }
  ArchiveLocation location{};
  std::string pdf;
  // The PDF is complete in memory before WriteOutput runs, so a failed read or rendering leaves
  // the target untouched.
  if (!ReadArchiveLocation(parsed.operands[0], location, why) ||
      !MakeCertificate(location, id, pdf, why) || !WriteOutput(target, pdf, why)) {
    return CommandFailure("certificate", why);
  }
  return 0;
}
