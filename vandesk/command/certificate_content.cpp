// The certificate's sections from a record and its review.
#include "vandesk/command/certificate_content.h"

#include <cstdio>
#include <vector>

#include "vanchart/statistics/statistics_rows.h"
#include "vandesk/command/mission_state_output.h"

namespace {

// One decimal and the record's own unit: 2 in a record kept in "C" gives "2.0 C". Nothing is
// converted.
std::string Degrees(const MissionRecord& record, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, record.unit);
  return text;
}

// With no periods the minutes are left out: 0, "below" and "2.0 C" give "none below 2.0 C", while
// 3 periods give "3 below 2.0 C for" and the formatted minutes.
std::string Side(int32_t periods, int64_t minutes, const char* word, const std::string& limit) {
  if (periods == 0) return "none " + std::string(word) + " " + limit;
  return std::to_string(periods) + " " + word + " " + limit + " for " + FormatMinutes(minutes);
}

// Builds the rows in the order they are listed. Rows that depend on samples or on a verdict are
// left out when there is none, apart from the verdict row itself, which then says so.
CertificateSection Result(const MissionRecord& record, const MissionState& state) {
  CertificateSection section{"Result signed", {}, ""};
  auto& rows = section.rows;
  rows.push_back({"Logger", record.serial});
  rows.push_back({"Mission started", record.missionStart});
  // Without samples the row is just "0", since there is no first or last time to give.
  rows.push_back({"Samples", std::to_string(record.samples) +
                                 (record.samples > 0 ? std::string(", ") + record.firstSample +
                                                           " to " + record.lastSample
                                                     : "")});
  // The time is formatted with the zone offset stored in the record, not with that of the machine
  // making the certificate.
  rows.push_back({"Downloaded", ZonedTime(record.downloadedAt, record.zoneOffset) +
                                    (record.imported != 0 ? " (imported)" : "")});
  rows.push_back({"Thresholds", Degrees(record, record.lowThreshold) + " to " +
                                    Degrees(record, record.highThreshold)});
  // DownloadRecord leaves these figures at zero when there are no samples, and printing them would
  // show 0.0 as if it had been measured.
  if (record.samples > 0) {
    rows.push_back({"Minimum, maximum, MKT", Degrees(record, record.minimum) + ", " +
                                                 Degrees(record, record.maximum) + ", " +
                                                 Degrees(record, record.meanKinetic)});
  }
  rows.push_back({"Verdict", state.hasVerdict ? state.verdict.text : "not recorded"});
  // The excursions come from the recorded verdict, not from the record's alarm counts, so without
  // a verdict there is nothing to fill the row with. The limits beside them are the record's
  // thresholds.
  if (state.hasVerdict) {
    rows.push_back({"Excursions", Side(state.verdict.belowPeriods, state.verdict.belowMinutes,
                                       "below", Degrees(record, record.lowThreshold)) +
                                      "; " +
                                      Side(state.verdict.abovePeriods, state.verdict.aboveMinutes,
                                           "above", Degrees(record, record.highThreshold))});
  }
  rows.push_back({"Review state", ReviewStateText(state.reviewState)});
  return section;
}

// The third member is the text that goes with an empty row list, as "not signed" does in
// Signatures.
CertificateSection References(const MissionState& state) {
  CertificateSection section{"References", {}, "no reference"};
  for (const StateReference& reference : state.references) {
    section.rows.push_back({ReferenceKeyName(reference.key), reference.value});
  }
  return section;
}

CertificateSection Files(const MissionRecord& record) {
  CertificateSection section{"Archived files", {}, ""};
  // Indexed by the same kind number that RecordFile takes, so the order must match the file kinds.
  // If FILE_KINDS grows without a new name here, the last entry is null and cannot be made into a
  // row's text.
  static const char* const KINDS[FILE_KINDS] = {"Report", "PDF", "JSON"};
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    // An empty name means the record holds no file of this kind.
    if (file.name[0] == '\0') continue;
    // The line break keeps the name and its digest together in one row.
    section.rows.push_back({KINDS[kind], std::string(file.name) + "\nSHA-256 " + file.sha256});
  }
  section.rows.push_back({"Record digest", record.recordDigest});
  return section;
}

// One section a signature, in the chain's order; one saying so when there is none.
std::vector<CertificateSection> Signatures(const MissionState& state) {
  if (state.signatures.empty()) return {{"Signatures", {}, "not signed"}};
  std::vector<CertificateSection> sections;
  int number = 0;
  for (const StateSignature& signature : state.signatures) {
    const SignatureFacts& facts = signature.facts;
    // The number is raised before use, so the first heading starts "Signature 1: ".
    CertificateSection section{
        "Signature " + std::to_string(++number) + ": " + MeaningName(facts.meaning), {}, ""};
    section.rows.push_back({"Signed by", facts.fullName + " (" + facts.account + ")"});
    section.rows.push_back({"Date and time", ZonedTime(signature.at, signature.zoneOffset)});
    section.rows.push_back({"Meaning", MeaningName(facts.meaning)});
    section.rows.push_back({"Comment", facts.comment.empty() ? "none" : facts.comment});
    // A signature made over an earlier state stays on the certificate and is marked as such, not
    // dropped.
    section.rows.push_back(
        {"Covers", signature.current ? "the current state" : "an earlier state of the record"});
    sections.push_back(section);
  }
  return sections;
}

}  // namespace

// Puts the result first, then references and files, and the signatures last, since their number
// varies.
CertificateContent MissionCertificate(const MissionRecord& record, const MissionState& state,
                                      const std::string& archive) {
  CertificateContent content;
  content.title = "Mission certificate";
  content.subtitle = "Logger " + std::string(record.serial) + ", record " +
                     std::to_string(record.id) + " of " + archive;
  content.sections = {Result(record, state), References(state), Files(record)};
  // The vector returned by Signatures lives until the loop ends, so the references into it stay
  // valid while they are copied.
  for (CertificateSection& signature : Signatures(state))
    content.sections.push_back(signature);
  content.source = {record.report.name, record.report.sha256};
  return content;
}
