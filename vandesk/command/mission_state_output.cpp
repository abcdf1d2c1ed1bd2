// A mission's review as lines and as JSON.
#include "vandesk/command/mission_state_output.h"

#include <cstdio>
#include <ctime>

namespace {

// Writes one MissionState either as aligned text lines or as an ordered JSON object. The text goes
// through Line, which does the padding, with SignatureLine wording each signature. Both forms take
// their moments from ZonedTime and their names for keys, meanings and review states from the same
// functions, so a change there shows in both.
constexpr std::size_t NAME_WIDTH = 17;  // where show puts the values of a record's columns

// The colon counts towards the width: "verdict:" has 8 characters and gets 9 blanks. A name that
// fills the width or exceeds it still gets one blank, which also keeps the unsigned subtraction
// from wrapping.
std::string Line(const std::string& name, const std::string& value) {
  std::string text = name + ":";
  text += std::string(text.size() < NAME_WIDTH ? NAME_WIDTH - text.size() : 1, ' ');
  // A comment's further lines stand under its first.
  for (const char c : value) {
    text += c;
    if (c == '\n') text += std::string(NAME_WIDTH, ' ');
  }
  return text + "\n";
}

std::string SignatureLine(const StateSignature& signature) {
  const SignatureFacts& facts = signature.facts;
  return std::string(MeaningName(facts.meaning)) + " by " + facts.fullName + " (" + facts.account +
         ") at " + ZonedTime(signature.at, signature.zoneOffset) + "; covers " +
         (signature.current ? "the current state" : "an earlier state");
}

}  // namespace

// The offset is added first and the sum broken down as if it were UTC, so the zone of the machine
// running this plays no part. With at 0 and zoneOffset -12600 the result is "1969-12-31 20:30:00
// UTC-03:30".
std::string ZonedTime(int64_t at, int32_t zoneOffset) {
  const std::time_t local = static_cast<std::time_t>(at + zoneOffset);
  std::tm fields{};
  gmtime_r(&local, &fields);
  char text[64];
  // Worked out without its sign, which is printed separately: -12600 gives 210 minutes, then 03
  // and 30. Dividing the negative value would put a minus in both parts.
  const int minutes = (zoneOffset < 0 ? -zoneOffset : zoneOffset) / 60;
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC%c%02d:%02d",
                fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec, zoneOffset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

std::string MissionStateInFull(const MissionState& state) {
  std::string text = Line("verdict", state.hasVerdict ? state.verdict.text : "not recorded");
  for (const StateReference& reference : state.references) {
    std::string value = reference.value;
    // A reference with no changes counted shows its value alone; otherwise the latest account,
    // moment and reason follow it.
    if (reference.changes > 0) {
      value += " (changed by " + reference.account + " at " +
               ZonedTime(reference.at, reference.zoneOffset) + ": " + reference.reason + ")";
    }
    text += Line(ReferenceKeyName(reference.key), value);
  }
  text += Line("review state", ReviewStateText(state.reviewState));
  int number = 0;
  for (const StateSignature& signature : state.signatures) {
    const std::string name = "signature " + std::to_string(++number);
    text += Line(name, SignatureLine(signature));
    // The two leading blanks set the comment under its signature; Line counts them in the width,
    // so the value still lines up.
    if (!signature.facts.comment.empty()) text += Line("  comment", signature.facts.comment);
  }
  return text;
}

nlohmann::ordered_json MissionStateJson(const MissionState& state) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (state.hasVerdict) {
    object["verdict"] = {
        {"kind", state.verdict.kind},
        {"text", state.verdict.text},
        {"below",
         {{"periods", state.verdict.belowPeriods}, {"minutes", state.verdict.belowMinutes}}},
        {"above",
         {{"periods", state.verdict.abovePeriods}, {"minutes", state.verdict.aboveMinutes}}}};
  } else {
    // The member stays present as null, so a reader can tell a missing verdict without testing for
    // the key.
    object["verdict"] = nullptr;
  }
  // Started as an explicit object, as the signatures are as an array, so a mission with none gives
  // {} and [] rather than null.
  nlohmann::ordered_json references = nlohmann::ordered_json::object();
  for (const StateReference& reference : state.references) {
    references[ReferenceKeyName(reference.key)] = reference.value;
  }
  object["references"] = references;
  object["review_state"] = ReviewStateText(state.reviewState);
  nlohmann::ordered_json signatures = nlohmann::ordered_json::array();
  for (const StateSignature& signature : state.signatures) {
    const SignatureFacts& facts = signature.facts;
    signatures.push_back({{"account", facts.account},
                          {"full_name", facts.fullName},
                          {"meaning", MeaningName(facts.meaning)},
                          {"comment", facts.comment},
                          {"signed_at", ZonedTime(signature.at, signature.zoneOffset)},
                          {"position", signature.position},
                          {"current", signature.current},
                          {"mission_digest", facts.missionDigest},
                          {"report_sha256", facts.reportSha256},
                          {"pdf_sha256", facts.pdfSha256},
                          {"json_sha256", facts.jsonSha256},
                          {"verdict_digest", facts.verdictDigest},
                          {"references_digest", facts.referencesDigest}});
  }
  object["signatures"] = signatures;
  return object;
}
