// The web view's calls answered from the archive: the store under one lock, which a server
// archive's files share; a folder's files and the reports' reading outside it.
#include "vandesk/web/archive_source.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "vanchart/outputs/chart_pictures.h"
#include "vanchart/outputs/document_facts.h"
#include "vanchart/report/report_reader.h"
#include "vandesk/archive/archive_anchors.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/fleet_rows.h"
#include "vandesk/archive/record_check.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/fleet/logger_state.h"
#include "vandesk/web/archive_facts.h"
#include "vandesk/web/served_file_names.h"

namespace {

int16_t CollectRecord(const MissionRecord& record, void* context) {
  // The callback for ListRecords(): `context` must be the vector that was passed with it. The
  // record is copied, so it need not outlive the call.
  static_cast<std::vector<MissionRecord>*>(context)->push_back(record);
  return 0;
}

SourceResult Failed(const ArchiveMessage& message, std::string& error) {
  error = message.text;
  return SOURCE_FAILED;
}

// "calibration due 2026-11-30: overdue" when the download came after the due date of the
// logger's latest calibration recorded before its record at `position`; empty otherwise.
bool OverdueAtDownload(Archive& archive, const MissionRecord& record, int64_t position,
                       std::string& overdue, ArchiveMessage& message) {
  std::vector<CalibrationFacts> calibrations;
  if (ReadCalibrations(archive, record.serial, calibrations, message) != ARCHIVE_OK) return false;
  // The last match in the list wins, so this relies on the calibrations coming in chain order.
  // With positions 3, 9 and 14 and a record at 12, the one at 9 is chosen.
  const CalibrationFacts* before = nullptr;
  for (const CalibrationFacts& calibration : calibrations) {
    if (calibration.position < position) before = &calibration;
  }
  CalendarDate due;
  // No earlier calibration, or a due date that does not parse, leaves `overdue` empty and still
  // returns true; false means only that the calibrations could not be read. The download's day is
  // taken in the zone the record keeps.
  if (before != nullptr && ParseCalendarDate(before->due, due) &&
      CalibrationOverdue(due, LocalDateOf(record.downloadedAt, record.zoneOffset))) {
    overdue = CalibrationOverdueNote(due);
  }
  return true;
}

}  // namespace

std::unique_ptr<ArchiveSource> ArchiveSource::Open(const std::string& folder, std::string& error) {
  std::unique_ptr<ArchiveSource> source(new ArchiveSource());
  ArchiveOptions options;
  options.readOnly = true;
  ArchiveMessage message{};
  // On failure the half-made source is destroyed on return, so its destructor calls CloseArchive()
  // on an archive that did not open.
  if (OpenArchive(folder.c_str(), options, source->archive_, message) != ARCHIVE_OK) {
    error = message.text;
    return nullptr;
  }
  source->name_ = ArchiveLocationText(source->archive_);
  return source;
}

ArchiveSource::~ArchiveSource() {
  CloseArchive(archive_);
}

SourceResult ArchiveSource::Record(std::int64_t id, MissionRecord& record, std::string& error) {
  ArchiveMessage message{};
  // The lock is taken here and std::mutex cannot be taken twice by one thread, so no caller may
  // hold storeLock_ when it calls Record().
  std::lock_guard<std::mutex> lock(storeLock_);
  const ArchiveResult result = ShowRecord(archive_, id, record, message);
  // Not found leaves `error` untouched; only SOURCE_FAILED comes with a reason.
  if (result == ARCHIVE_NOT_FOUND) return SOURCE_NOT_FOUND;
  if (result != ARCHIVE_OK) return Failed(message, error);
  return SOURCE_OK;
}

bool ArchiveSource::ReadRecordFile(const ArchiveFile& file, std::string& bytes, std::string& why) {
  // The lock starts open and is taken only when the files live in the store. A folder's files are
  // read without it, so a slow disk read does not hold up other calls on the store.
  std::unique_lock<std::mutex> lock(storeLock_, std::defer_lock);
  if (ArchiveFilesShareTheStore(archive_)) lock.lock();
  RecordFinding found{};
  found.reading = ReadArchiveFile(archive_, file.name, bytes, found.why);
  // Bytes a server keeps against another SHA-256 are given as they are: the caller holds them
  // against the record's, as it does a folder's file.
  if (found.reading == FILE_READ || found.reading == FILE_DISAGREES) return true;
  why = FileProblem(found);
  return false;
}

SourceResult ArchiveSource::ListMissions(const MissionFilter& filter, std::vector<MissionRow>& rows,
                                         bool& more, std::string& error) {
  RecordFilter query{};
  std::snprintf(query.serial, sizeof query.serial, "%s", filter.serial.c_str());
  // Separate flags say whether a bound was given, so a `since` of 0 seconds is not mistaken for no
  // bound.
  query.hasSince = filter.since.empty() ? 0 : 1;
  if (query.hasSince != 0) query.since = LocalDayStart(filter.since);
  query.hasUntil = filter.until.empty() ? 0 : 1;
  if (query.hasUntil != 0) query.until = LocalDayStart(filter.until) + 24 * 3600;
  query.excursionsOnly = filter.excursionsOnly ? 1 : 0;
  query.beforeId = filter.beforeId;
  query.limit = filter.limit + 1;  // one more tells whether an older page follows
  std::vector<MissionRecord> records;
  ArchiveMessage message{};
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    if (ListRecords(archive_, query, CollectRecord, &records, message) != ARCHIVE_OK) {
      return Failed(message, error);
    }
  }
  // With a limit of 50 the query asks for 51. If 51 come, `more` is true and the last, which
  // belongs to the next page, is cut off; with 50 or fewer nothing is cut.
  more = static_cast<std::int32_t>(records.size()) > filter.limit;
  if (more) records.resize(static_cast<std::size_t>(filter.limit));
  rows.clear();
  for (const MissionRecord& record : records) {
    MissionRow row = RowOfRecord(record);
    // A list row that passes gets VERIFY_RECORD_HOLDS, not VERIFY_HOLDS, which ShowMission() gives
    // after running the full check on the mission.
    row.verify = RecordLooksWhole(archive_, record) ? VERIFY_RECORD_HOLDS : VERIFY_FAILS;
    rows.push_back(row);
  }
  return SOURCE_OK;
}

SourceResult ArchiveSource::ShowMission(std::int64_t id, MissionDetail& detail,
                                        std::string& error) {
  MissionRecord record{};
  SourceResult result = Record(id, record, error);
  if (result != SOURCE_OK) return result;
  // The record's link is the digest of the chain's position before it, of whatever kind.
  int64_t position = 0;
  char previous[DIGEST_TEXT_SIZE] = {};
  bool linked = false;
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    ArchiveMessage message{};
    // An empty digest is right only at position 1, which has nothing before it. Anywhere else it
    // means that the predecessor is missing, as does a link that cannot be read.
    linked = ReadMissionLink(archive_, id, position, previous, message) == ARCHIVE_OK &&
             (position == 1 || previous[0] != '\0');
  }
  // Cleared only once the record is found, so a mission that is not there leaves the caller's
  // detail as it was. A later failure can leave it partly filled, so it counts only with
  // SOURCE_OK.
  detail = MissionDetail{};
  detail.row = RowOfRecord(record);
  detail.download = DownloadFacts(record);
  AnchorStanding standing;
  ArchiveMessage message{};
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    if (ReadAnchorStanding(archive_, id, standing, message) != ARCHIVE_OK) {
      return Failed(message, error);
    }
  }
  detail.download.push_back({"Anchored", AnchorStandingText(standing)});
  std::string overdue;
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    // When no position is known every calibration of the logger counts as earlier, so the latest
    // one decides.
    if (!OverdueAtDownload(archive_, record, position == 0 ? INT64_MAX : position, overdue,
                           message)) {
      return Failed(message, error);
    }
  }
  if (!overdue.empty()) detail.download.push_back({"Calibration", overdue});
  RecordCheck check;
  {
    std::unique_lock<std::mutex> lock(storeLock_, std::defer_lock);
    if (ArchiveFilesShareTheStore(archive_)) lock.lock();
    // A null link tells the check that there is no predecessor to compare with; RecordProblems()
    // below then reports it as missing.
    CheckArchivedRecord(archive_, record, linked ? previous : nullptr, check);
  }
  RecordProblems(record, !linked, check, detail.problems);
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    // An empty name means that the record has no file of this kind, so none is offered.
    if (file.name[0] == '\0') continue;
    detail.files.push_back(
        {ServedKindOf(kind), file.name, file.sha256, static_cast<std::int64_t>(check.sizes[kind])});
  }
  // The check hands on a report only where it matches its SHA-256.
  const std::string& report = check.bytes[FILE_REPORT];
  // The settings are gathered apart because ReportFacts() empties the lists it fills; given
  // detail.download it would wipe the facts already there. They are appended at the end.
  std::vector<Fact> settings;
  std::string why;
  // The record's own figures stand in when there is no report to use. `why` is filled only when a
  // report was there but did not parse. That is a new problem, while a missing or changed file is
  // already among the findings.
  if (report.empty() || !ReportFacts(report, detail.statistics, settings, detail.alarms, why)) {
    detail.statistics = RecordStatistics(record);
    if (!why.empty()) detail.problems.push_back(why);
  }
  // Any finding against the report withholds the chart. A report that matches its SHA-256 but does
  // not parse sets no text here and shows only as a problem.
  for (const RecordFinding& found : check.findings) {
    if (found.kind != FILE_REPORT) continue;
    detail.chartWithheld = "No chart: the report " + FileProblem(found) +
                           ", and nothing is drawn or worked out from a report that does not "
                           "match the SHA-256 its record holds. The statistics are the record's.";
  }
  detail.download.insert(detail.download.end(), settings.begin(), settings.end());
  // This must stay after the last push to `problems`, as a single entry turns the mission to
  // VERIFY_FAILS. The row carries the same state.
  detail.verify = detail.problems.empty() ? VERIFY_HOLDS : VERIFY_FAILS;
  detail.row.verify = detail.verify;
  return SOURCE_OK;
}

SourceResult ArchiveSource::ReadFile(std::int64_t id, ServedFile kind, ArchivedFile& file,
                                     std::string& bytes, std::string& error) {
  MissionRecord record{};
  const SourceResult result = Record(id, record, error);
  if (result != SOURCE_OK) return result;
  const int recorded = NamesOf(kind).recorded;
  const ArchiveFile& named = RecordFile(record, recorded);
  // A mission without this kind of file is answered as not found, not as a failure.
  if (named.name[0] == '\0') return SOURCE_NOT_FOUND;
  std::string why;
  if (!ReadRecordFile(named, bytes, why)) {
    error = std::string(named.name) + " " + why;
    return SOURCE_FAILED;
  }
  // The SHA-256 handed on is the one in the record, not one worked out from `bytes`, while the
  // size is that of the bytes just read.
  file = {kind, named.name, named.sha256, static_cast<std::int64_t>(bytes.size())};
  return SOURCE_OK;
}

SourceResult ArchiveSource::DrawChart(std::int64_t id, std::string& svg, std::string& error) {
  MissionRecord record{};
  const SourceResult result = Record(id, record, error);
  if (result != SOURCE_OK) return result;
  if (record.report.name[0] == '\0') return SOURCE_NOT_FOUND;
  std::string report;
  std::string why;
  if (!ReadRecordFile(record.report, report, why)) {
    error = std::string(record.report.name) + " " + why;
    return SOURCE_FAILED;
  }
  char digest[DIGEST_TEXT_SIZE] = {};
  // The digest is compared before the report is parsed, so nothing is drawn from changed bytes. A
  // digest that cannot be worked out counts as a mismatch. The result has its own code, apart from
  // SOURCE_FAILED.
  if (!Sha256Text(report, digest) || std::strcmp(digest, record.report.sha256) != 0) {
    error = std::string(record.report.name) + " no longer matches the SHA-256 of its record";
    return SOURCE_FILE_CHANGED;
  }
  ChartReport chart;
  ReadFailure failure;
  if (!ReadReport(report, chart, failure)) {
    error = std::string(record.report.name) + " does not read as a report (line " +
            std::to_string(failure.line) + ": " + failure.reason + ")";
    return SOURCE_FAILED;
  }
  // Charts are drawn one at a time. This is a lock of its own, and storeLock_ is not held here, so
  // a long drawing does not block calls that need only the store.
  std::lock_guard<std::mutex> lock(drawLock_);
  // The chart's times are the desk PC's local time at download, whose offset the record keeps.
  if (!RenderSvgChart(chart, FormatUtcOffset(record.zoneOffset), svg, error)) {
    return SOURCE_FAILED;
  }
  return SOURCE_OK;
}

SourceResult ArchiveSource::LoggerHistory(const std::string& serial, std::vector<MissionRow>& rows,
                                          std::string& error) {
  RecordFilter query{};
  std::snprintf(query.serial, sizeof query.serial, "%s", serial.c_str());
  std::vector<MissionRecord> records;
  ArchiveMessage message{};
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    if (ListRecords(archive_, query, CollectRecord, &records, message) != ARCHIVE_OK) {
      return Failed(message, error);
    }
  }
  rows.clear();
  // ListRecords() gives the newest first, as the paging in ListMissions() relies on. Walking it
  // backwards lists the logger's missions from the oldest to the newest.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    MissionRow row = RowOfRecord(*record);
    row.verify = RecordLooksWhole(archive_, *record) ? VERIFY_RECORD_HOLDS : VERIFY_FAILS;
    rows.push_back(row);
  }
  // A serial with no missions in the archive is answered as not found, with `rows` left empty.
  return rows.empty() ? SOURCE_NOT_FOUND : SOURCE_OK;
}
