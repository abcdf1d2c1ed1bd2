// Naming, making the outputs, archiving, and the line.
#include "vandesk/command/download_keeping.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/mission_review.h"
#include "vandesk/base/backoff.h"
#include "vandesk/command/download_facts.h"
#include "vandesk/command/fleet_facts.h"
#include "vandesk/command/mission_outputs.h"
#include "vandesk/command/record_output.h"
#include "vandesk/desk/desk_display.h"
#include "vandesk/desk/desk_stop.h"
#include "vandesk/fleet/logger_state.h"
#include "vandesk/naming/archive_name.h"

namespace {

// Attempts in a row when the caller does not wait for the server: a connection that dropped
// once is made again at once.
constexpr int QUICK_ATTEMPTS = 3;
// The longest wait between attempts on a server that stays unreachable.
constexpr int RETRY_DELAY_MAX_S = 30;
// How often a wait looks for a signal.
constexpr int RETRY_LOOK_MS = 100;

// The name a download will most likely get: the first numbered variant whose report file is
// not there, so the PDF and the JSON can name their report. The archive has the last word.
std::string LikelyName(const Archive& archive, const char* base) {
  char name[RECORD_NAME_SIZE];
  for (int32_t number = 1; NumberedName(base, number, name, sizeof name); ++number) {
    if (ArchiveNameLooksFree(archive, name)) return name;
  }
  return base;
}

std::string BaseName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Waits `seconds` before the next attempt on an unreachable server; false when a signal
// arrives first.
bool WaitBeforeRetry(int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (CaughtSignal() != 0) return false;
    PauseMs(RETRY_LOOK_MS);
  }
  return CaughtSignal() == 0;
}

RecordedVerdict VerdictToRecord(const MissionVerdict& verdict) {
  RecordedVerdict recorded;
  recorded.kind = VerdictKindName(verdict.kind);
  recorded.text = verdict.text;
  recorded.belowPeriods = verdict.below.periods;
  recorded.belowMinutes = verdict.below.minutes;
  recorded.abovePeriods = verdict.above.periods;
  recorded.aboveMinutes = verdict.above.minutes;
  return recorded;
}

// Page 1's word on a logger past its calibration's due date; a calibration that cannot be read
// is told once the record is kept, when the desk's line asks again.
std::vector<NamedValue> CalibrationNotes(Archive& archive, const MissionOutputs& outputs) {
  bool calibrated = false;
  bool overdue = false;
  CalendarDate due;
  std::string why;
  if (!ReadCalibrationState(archive, outputs.report.serialNumber, calibrated, due, overdue, why) ||
      !overdue) {
    return {};
  }
  return {{"Calibration", CalibrationOverdueNote(due), true}};
}

}  // namespace

std::vector<ChainRow> VerdictAndReferenceRows(const std::string& actor,
                                              const MissionVerdict& verdict,
                                              const std::vector<MissionReference>& references) {
  std::vector<ChainRow> rows;
  const RecordedVerdict recorded = VerdictToRecord(verdict);
  rows.push_back(VerdictRow(CHAIN_THIS_RECORD, recorded));
  rows.push_back(AuditRow(actor, "verdict recorded", CHAIN_THIS_RECORD, "", recorded.text, ""));
  for (const MissionReference& reference : references) {
    rows.push_back(ReferenceRow(CHAIN_THIS_RECORD, actor, reference.key, reference.value, ""));
    rows.push_back(AuditRow(actor, "reference set", CHAIN_THIS_RECORD, "",
                            std::string(ReferenceKeyName(reference.key)) + "=" + reference.value,
                            ""));
  }
  return rows;
}

bool ArchiveOnce(Archive& archive, const std::string& name, const DownloadFile (&files)[3],
                 const std::vector<ChainRow>& rows, MissionRecord& record, std::string& why,
                 bool untilReachable) {
  char key[DOWNLOAD_KEY_SIZE];
  if (!NewDownloadKey(key)) {
    why = "the system gives no randomness for the download's key";
    return false;
  }
  ArchiveMessage message{};
  ArchiveResult result = ARCHIVE_UNREACHABLE;
  for (int attempt = 0; result == ARCHIVE_UNREACHABLE; ++attempt) {
    if (attempt > 0 && !untilReachable && attempt >= QUICK_ATTEMPTS) break;
    if (attempt > 0 && untilReachable) {
      // Each wait twice the one before, up to a bound: a server back soon is found soon, and
      // one that stays away is not asked many times a second.
      const auto pause = Backoff(static_cast<std::uint32_t>(attempt - 1), std::chrono::seconds(1),
                                 std::chrono::seconds(RETRY_DELAY_MAX_S));
      const int delay =
          static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(pause).count());
      PrintNotice("archive %s unreachable, trying again in %d s", ArchiveLocationText(archive),
                  delay);
      if (!WaitBeforeRetry(delay)) {
        why = std::string(message.text) + " (stopped while waiting for the server)";
        return false;
      }
    }
    result = ArchiveDownloadWithRows(archive, key, name.c_str(), files, 3, record, rows, message);
  }
  if (result == ARCHIVE_OK) return true;
  why = message.text;
  return false;
}

bool OpenKeeping(const ArchiveLocation& location, const std::string& pattern,
                 DownloadKeeping& keeping, std::string& why, int32_t busyTimeoutMs) {
  keeping.pattern = pattern;
  if (!OpenArchiveAt(location, ARCHIVE_TO_WRITE, keeping.archive, why, busyTimeoutMs)) return false;
  // A folder as the user named it; a server's URI as the archive shows it, its password masked.
  keeping.shownFolder =
      location.kind == ARCHIVE_DIRECTORY ? location.text : ArchiveLocationText(keeping.archive);
  return true;
}

void CloseKeeping(DownloadKeeping& keeping) {
  CloseArchive(keeping.archive);
}

bool KeepReport(DownloadKeeping& keeping, const ReportToKeep& report, KeptDownload& kept,
                std::string& why) {
  MissionOutputs& outputs = report.outputs;
  const NameFields fields = DownloadNameFields(outputs.report, outputs.stats, report.pcTime);
  char base[RECORD_NAME_SIZE];
  NameMessage nameMessage{};
  if (ExpandNamePattern(keeping.pattern.c_str(), fields, base, sizeof base, nameMessage) !=
      NAME_OK) {
    why = report.faultPrefix + nameMessage.text;
    return false;
  }
  const std::string name = LikelyName(keeping.archive, base);
  const std::string reportName = BaseName(name) + FILE_EXTENSIONS[FILE_REPORT];
  if (!RenderMissionDocuments(reportName, outputs, why, CalibrationNotes(keeping.archive, outputs)))
    return false;

  MissionRecord record = DownloadRecord(outputs.report, outputs.stats, report.pcTime);
  record.imported = report.imported ? 1 : 0;
  const DownloadFile files[] = {
      {FILE_REPORT, report.text.data(), report.text.size()},
      {FILE_PDF, outputs.pdf.data(), outputs.pdf.size()},
      {FILE_JSON, outputs.json.data(), outputs.json.size()},
  };
  // The verdict and the references go into the chain with the record, in its transaction.
  kept.verdict = JudgeMission(outputs.report, outputs.stats);
  const std::vector<ChainRow> rows =
      VerdictAndReferenceRows(ArchiveActor(keeping.archive), kept.verdict, keeping.references);
  if (!ArchiveOnce(keeping.archive, name, files, rows, record, why, report.untilReachable)) {
    why = report.faultPrefix + why;
    return false;
  }
  kept.figures = DeskLineFigures(outputs.report, outputs.stats);
  kept.references = keeping.references;
  kept.recordId = record.id;
  keeping.lastRecordId = record.id;
  kept.imported = report.imported;
  kept.file = keeping.shownFolder + "/" + record.report.name;
  // What else a user must see at once: the logger's clock off, a mission archived before.
  kept.noticed = AttentionFacts(outputs.stats);
  if (record.sameMissionAs != 0) kept.noticed.push_back(SameMissionText(record));
  JudgeKept(keeping.archive, record, outputs, keeping.warehouse, kept.warehouseFacts);
  keeping.kept = record;
  keeping.keptOutputs = std::move(outputs);
  return true;
}

bool KeepDownload(void* context, const LoggerDownload& download, std::string& why) {
  DownloadKeeping& keeping = *static_cast<DownloadKeeping*>(context);
  MissionOutputs outputs;
  if (!ReadMissionReport(download.report, outputs, why)) {
    why = "the report does not read back: " + why;
    return false;
  }
  // The desk waits for its archive's server: the logger stays in hand, not re-armed, until its
  // record has committed.
  const ReportToKeep report{download.report, outputs, download.pcTime, false, true, ""};
  if (!KeepReport(keeping, report, keeping.last, why)) return false;
  if (keeping.afterKeep != nullptr) keeping.afterKeep(keeping.afterKeepContext);
  return true;
}

std::string KeptDownloadLine(void* context, const MissionProfile* rearmed) {
  const DownloadKeeping& keeping = *static_cast<const DownloadKeeping*>(context);
  return keeping.json ? KeptJson(keeping.last, rearmed) : KeptLine(keeping.last, rearmed);
}

bool MayRearmKeptDownload(void* context, const LoggerDownload&, std::string& why) {
  DownloadKeeping& keeping = *static_cast<DownloadKeeping*>(context);
  return MayRearmKept(keeping.archive, keeping.kept, keeping.warehouse, why);
}

void NotifyKeptDownload(void* context, const LoggerDownload&) {
  DownloadKeeping& keeping = *static_cast<DownloadKeeping*>(context);
  const WarehouseKeeping& warehouse = keeping.warehouse;
  NoticeRecord about;
  about.archive = keeping.shownFolder;
  about.id = keeping.kept.id;
  about.serial = keeping.kept.serial;
  for (const MissionReference& reference : keeping.references)
    about.references.push_back({ReferenceKeyName(reference.key), reference.value});
  std::string events;
  std::string why;
  if (NotifyDownload(keeping.notice, about, keeping.keptOutputs,
                     warehouse.judged ? &warehouse.verdict : nullptr, warehouse.verdictText,
                     warehouse.overdue, events, why)) {
    return;
  }
  // The failure in the trail too: who was not told of what.
  ChainRow row = AuditRow(warehouse.actor, "notice failed", keeping.kept.id, keeping.notice.program,
                          events, why);
  ArchiveMessage message{};
  if (AppendChainRows(keeping.archive, &row, 1, message) != ARCHIVE_OK) {
    PrintNotice("record %lld: the notice's failure is not in the trail: %s",
                static_cast<long long>(keeping.kept.id), message.text);
  }
}
