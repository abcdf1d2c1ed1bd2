// The notice a desk sends for a download a person must hear of (`watch --notify PROGRAM`): which
// events the download gives, the notice the program reads (the archived JSON with the record
// added), and the program run, its failure one line on the desk's standard error while the desk
// goes on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vanchart/statistics/mission_statistics.h"
#include "vandesk/archive/mission_record.h"
#include "vandesk/command/mission_outputs.h"
#include "vandesk/notice/notice_events.h"
#include "vandesk/notice/notice_program.h"
#include "vandesk/product/product_verdict.h"
#include "vandesk/verdict/mission_verdict.h"

struct NoticeSettings {
  std::string program;  // empty: no notices
  int32_t timeoutMs = NOTICE_TIMEOUT_MS;
};

// What a notice says of the record it is about.
struct NoticeRecord {
  std::string archive;  // as the desk names it on its lines
  int64_t id = 0;
  std::string serial;
  std::string verdictKind;  // "excursions", "within product limits", ...
  std::string verdictText;
  std::vector<std::pair<std::string, std::string>> references;
};

// The events of a download. Without a product, the mission's verdict gives them; with one, the
// product's limits take the place of the mission's thresholds: excursions the product allows
// are no event, a limit passed is, and a log that cannot show the limits kept is incomplete.
// An empty log is no data and a part of the mission incomplete either way.
NoticeEvents DownloadNoticeEvents(const MissionVerdict& verdict, const ProductVerdict* product,
                                  const MissionStatistics& stats, bool calibrationOverdue);

// The kind and the text of the verdict a notice names: the mission's, or with a product the
// product's after the mission's ("excursions: ...; product limits passed: ...").
std::pair<std::string, std::string> NoticeVerdict(const MissionVerdict& verdict,
                                                  const ProductVerdict* product,
                                                  const std::string& productText);

// The archived JSON document with "record" added (archive, id, serial, verdict and its text,
// references, events), as one object on one line. False with one line in `why` when the
// document does not parse.
bool NoticeDocument(const std::string& archivedJson, const NoticeRecord& record,
                    const std::string& events, std::string& document, std::string& why);

// Runs the program when `events` holds any; false with one line in `why` when it failed (the
// download stays archived and the desk goes on either way).
bool SendNotice(const NoticeSettings& settings, const std::string& events,
                const std::string& document, std::string& why);

// The whole of it for a download kept as `record` (its archive, id, serial and references; the
// verdict is worked out here): its events in `events`, and when there are any, the notice made
// and sent. False, with the failure in `why` and one line on standard error, when the program
// was not told; the desk goes on either way. `product` (with its verdict's text) when the
// download was judged against one; `overdue` when its logger is past its calibration's due date.
bool NotifyDownload(const NoticeSettings& settings, const NoticeRecord& record,
                    const MissionOutputs& outputs, const ProductVerdict* product,
                    const std::string& productText, bool overdue, std::string& events,
                    std::string& why);
