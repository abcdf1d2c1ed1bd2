// The desk's line and JSON of a kept download.
#include "vandesk/command/kept_download.h"

#include <nlohmann/json.hpp>

namespace {

// Without known figures the value is written as null, because a number, even 0, would read as a
// measured temperature.
nlohmann::json Temperature(const DeskFigures& figures, double value) {
  return figures.known ? nlohmann::json(value) : nlohmann::json(nullptr);
}

// Each inner pair starts with a string, so the library builds an object, not an array: 2 periods
// and 90 minutes give {"minutes":90,"periods":2}.
nlohmann::json Side(const VerdictSide& side) {
  return {{"periods", side.periods}, {"minutes", side.minutes}};
}

nlohmann::json Rearm(const MissionProfile* rearmed) {
  if (rearmed == nullptr) return nullptr;
  return {{"unit", rearmed->fahrenheit ? "F" : "C"},  {"startDelayMinutes", rearmed->startDelay},
          {"sampleRateMinutes", rearmed->sampleRate}, {"rollOver", rearmed->rollOverEnabled},
          {"lowThreshold", rearmed->lowThreshold},    {"highThreshold", rearmed->highThreshold}};
}

}  // namespace

// The verdict goes in unconditionally, so the list has at least one entry; KeptLine and KeptJson
// both call this and therefore tell the same facts in the same order.
std::vector<std::string> KeptFacts(const KeptDownload& kept, const MissionProfile* rearmed) {
  std::vector<std::string> facts;
  facts.push_back(kept.verdict.text);
  if (rearmed != nullptr) facts.push_back(RearmFact(*rearmed));
  facts.insert(facts.end(), kept.noticed.begin(), kept.noticed.end());
  return facts;
}

std::string KeptLine(const KeptDownload& kept, const MissionProfile* rearmed) {
  return FormatDeskLine(kept.figures, KeptFacts(kept, rearmed), kept.file);
}

std::string KeptJson(const KeptDownload& kept, const MissionProfile* rearmed) {
  const DeskFigures& figures = kept.figures;
  // Started as an object so that a download without references gives {} and not null.
  nlohmann::json references = nlohmann::json::object();
  for (const MissionReference& reference : kept.references) {
    // Assigning by name means that a key occurring twice keeps its later value.
    references[ReferenceKeyName(reference.key)] = reference.value;
  }
  // This JSON type sorts its keys by name when dumped, so the order written here is not the order
  // printed; readers must go by key.
  const nlohmann::json object = {
      {"serial", figures.serial},
      {"samples", figures.samples},
      {"unit", figures.fahrenheit ? "F" : "C"},
      {"minimum", Temperature(figures, figures.minimum)},
      {"maximum", Temperature(figures, figures.maximum)},
      {"meanKinetic", Temperature(figures, figures.meanKinetic)},
      {"excursions", figures.excursions},
      {"verdict",
       {{"kind", VerdictKindName(kept.verdict.kind)},
        {"text", kept.verdict.text},
        {"below", Side(kept.verdict.below)},
        {"above", Side(kept.verdict.above)}}},
      {"references", references},
      {"record", kept.recordId},
      {"imported", kept.imported},
      {"file", kept.file},
      {"rearmed", Rearm(rearmed)},
      {"facts", KeptFacts(kept, rearmed)},
  };
  // Bytes that are not UTF-8 (a file name of the archive's folder) are replaced, never refused.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
