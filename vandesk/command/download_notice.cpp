// A download's events, its notice document, and the notice program run.
#include "vandesk/command/download_notice.h"

#include <nlohmann/json.hpp>

#include <tuple>

#include "vandesk/desk/desk_display.h"
#include "vandesk/desk/desk_stop.h"

namespace {

// A plain function, so that the notice run can hold it as its stop check and see a signal caught
// while the program runs.
bool DeskStopping() {
  return CaughtSignal() != 0;
}

// Splits the comma-separated list by hand: "a,b" gives "a" (begin 0, end 1), then "b" (begin 2,
// end 3), and begin 4 ends the loop. An empty string gives an empty array, not one empty entry.
nlohmann::ordered_json EventArray(const std::string& events) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  std::size_t begin = 0;
  while (begin < events.size()) {
    const std::size_t comma = events.find(',', begin);
    const std::size_t end = comma == std::string::npos ? events.size() : comma;
    array.push_back(events.substr(begin, end - begin));
    begin = end + 1;
  }
  return array;
}

}  // namespace

NoticeEvents DownloadNoticeEvents(const MissionVerdict& verdict, const ProductVerdict* product,
                                  const MissionStatistics& stats, bool calibrationOverdue) {
  NoticeEvents events;
  events.noData = verdict.kind == VERDICT_NO_DATA;
  events.incomplete = verdict.kind == VERDICT_INCOMPLETE;
  // With a product, the mission's excursions are left out here, so a download over the mission's
  // thresholds but within the product's limits raises no excursion event. An empty log skips the
  // product too: there is nothing to hold against its limits.
  if (product == nullptr) {
    events.excursion = verdict.kind == VERDICT_EXCURSIONS;
  } else if (!events.noData) {
    events.productLimit = product->kind == PRODUCT_LIMIT_PASSED;
    // Or-ed, so that a product that was judged does not clear the incomplete flag the mission's
    // own verdict set.
    events.incomplete = events.incomplete || product->kind == PRODUCT_NOT_JUDGED;
  }
  events.clockOffset = stats.download.loggerClockOff;
  events.calibrationOverdue = calibrationOverdue;
  return events;
}

std::pair<std::string, std::string> NoticeVerdict(const MissionVerdict& verdict,
                                                  const ProductVerdict* product,
                                                  const std::string& productText) {
  if (product == nullptr) return {VerdictKindName(verdict.kind), verdict.text};
  // The mission's own kind stands where it says the log cannot be judged at all.
  const bool missionFirst = verdict.kind == VERDICT_NO_DATA || verdict.kind == VERDICT_INCOMPLETE;
  // The headline's part before its colon is the kind. With no colon, find gives npos and substr
  // keeps the whole headline.
  const std::string kind = missionFirst ? VerdictKindName(verdict.kind)
                                        : ProductVerdictHeadline(*product).substr(
                                              0, ProductVerdictHeadline(*product).find(':'));
  return {kind, verdict.text + "; " + productText};
}

bool NoticeDocument(const std::string& archivedJson, const NoticeRecord& record,
                    const std::string& events, std::string& document, std::string& why) {
  // Parsed with exceptions off: a bad document comes back as a discarded value, tested next. An
  // array or a bare value is refused too, since "record" can only be added to an object.
  nlohmann::ordered_json notice = nlohmann::ordered_json::parse(archivedJson, nullptr, false);
  if (notice.is_discarded() || !notice.is_object()) {
    why = "the archived JSON does not parse";
    return false;
  }
  // Made an object at the start, so that a record without references shows {} rather than null.
  nlohmann::ordered_json references = nlohmann::ordered_json::object();
  for (const auto& [key, value] : record.references)
    references[key] = value;
  notice["record"] = {
      {"archive", record.archive},         {"id", record.id},
      {"serial", record.serial},           {"verdict", record.verdictKind},
      {"verdictText", record.verdictText}, {"references", references},
      {"events", EventArray(events)},
  };
  // Indent -1 keeps the object on one line, and the replace handler puts a substitute character
  // for invalid UTF-8 where dump would otherwise throw.
  document = notice.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return true;
}

bool SendNotice(const NoticeSettings& settings, const std::string& events,
                const std::string& document, std::string& why) {
  // Nothing to run counts as success, so callers report only real failures.
  if (settings.program.empty() || events.empty()) return true;
  NoticeRun run;
  run.program = settings.program;
  run.events = events;
  run.input = document;
  run.timeoutMs = settings.timeoutMs;
  run.stopRequested = DeskStopping;
  return RunNotice(run, why) == NOTICE_OK;
}

bool NotifyDownload(const NoticeSettings& settings, const NoticeRecord& record,
                    const MissionOutputs& outputs, const ProductVerdict* product,
                    const std::string& productText, bool overdue, std::string& events,
                    std::string& why) {
  // Cleared before the first return, so the caller does not read an earlier download's events.
  // After a failure the list stays filled, for the caller to record what was not told.
  events.clear();
  if (settings.program.empty()) return true;
  const MissionVerdict verdict = JudgeMission(outputs.report, outputs.stats);
  events = NoticeEventList(DownloadNoticeEvents(verdict, product, outputs.stats, overdue));
  if (events.empty()) return true;
  NoticeRecord about = record;
  std::tie(about.verdictKind, about.verdictText) = NoticeVerdict(verdict, product, productText);
  std::string document;
  // Needs outputs.json rendered already. When the document cannot be made the program is not run,
  // and `why` holds the first failure.
  if (NoticeDocument(outputs.json, about, events, document, why) &&
      SendNotice(settings, events, document, why)) {
    return true;
  }
  PrintNotice("notice for record %lld (%s) not given: %s", static_cast<long long>(record.id),
              events.c_str(), why.c_str());
  return false;
}
