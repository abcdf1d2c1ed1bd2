// The web view's calls answered from the archive: the store under one lock, the files and the
// reports' reading outside it.
#include "vandesk/web/archive_source.h"

#include <cstdio>
#include <utility>

#include "vanchart/outputs/chart_pictures.h"
#include "vanchart/outputs/document_facts.h"
#include "vanchart/report/report_reader.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/web/archive_facts.h"
#include "vandesk/web/archive_files.h"

namespace {

int16_t CollectRecord(const MissionRecord& record, void* context) {
  static_cast<std::vector<MissionRecord>*>(context)->push_back(record);
  return 0;
}

std::string DigestOf(const std::string& bytes) {
  char digest[DIGEST_TEXT_SIZE] = {};
  if (!Sha256Text(bytes, digest)) return "";
  return digest;
}

// The list's check, cheap enough for every row of a page: the record matches its digest and
// each of its files is there (a server archive keeps them in the record's own transaction).
// The mission page re-hashes the files and checks the chain.
bool LooksWhole(const Archive& archive, const MissionRecord& record) {
  char digest[DIGEST_TEXT_SIZE] = {};
  if (!RecordDigest(record, digest) || std::string(digest) != record.recordDigest) return false;
  if (archive.backend->keepsFiles != 0) return true;
  const int folderFd = archive.folderFd;
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    if (file.name[0] != '\0' && !ArchivedFileIsThere(folderFd, file.name)) return false;
  }
  return true;
}

SourceResult Failed(const ArchiveMessage& message, std::string& error) {
  error = message.text;
  return SourceResult::kFailed;
}

}  // namespace

std::unique_ptr<ArchiveSource> ArchiveSource::Open(const std::string& folder, std::string& error) {
  std::unique_ptr<ArchiveSource> source(new ArchiveSource());
  ArchiveOptions options;
  options.readOnly = 1;
  ArchiveMessage message{};
  if (OpenArchive(folder.c_str(), options, source->archive_, message) != ARCHIVE_OK) {
    error = message.text;
    return nullptr;
  }
  source->name_ = source->archive_.folder;
  return source;
}

ArchiveSource::~ArchiveSource() {
  CloseArchive(archive_);
}

SourceResult ArchiveSource::Record(std::int64_t id, MissionRecord& record, std::string& error) {
  ArchiveMessage message{};
  std::lock_guard<std::mutex> lock(storeLock_);
  const int16_t result = ShowRecord(archive_, id, record, message);
  if (result == ARCHIVE_NOT_FOUND) return SourceResult::kNotFound;
  if (result != ARCHIVE_OK) return Failed(message, error);
  return SourceResult::kOk;
}

bool ArchiveSource::ReadRecordFile(const ArchiveFile& file, std::string& bytes, std::string& why) {
  if (archive_.backend->keepsFiles == 0) {
    return ReadArchivedFile(archive_.folderFd, file.name, bytes, why);
  }
  char stored[DIGEST_TEXT_SIZE] = {};
  ArchiveMessage message{};
  std::lock_guard<std::mutex> lock(storeLock_);
  const int16_t result =
      archive_.backend->readFile(archive_.store, file.name, bytes, stored, message);
  if (result == ARCHIVE_OK) return true;
  why = result == ARCHIVE_NOT_FOUND ? "is missing" : std::string("cannot be read: ") + message.text;
  return false;
}

SourceResult ArchiveSource::ListMissions(const MissionFilter& filter, std::vector<MissionRow>& rows,
                                         bool& more, std::string& error) {
  RecordFilter query{};
  std::snprintf(query.serial, sizeof query.serial, "%s", filter.serial.c_str());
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
  more = static_cast<std::int32_t>(records.size()) > filter.limit;
  if (more) records.resize(static_cast<std::size_t>(filter.limit));
  rows.clear();
  for (const MissionRecord& record : records) {
    MissionRow row = RowOfRecord(record);
    row.verify = LooksWhole(archive_, record) ? VerifyState::kRecordHolds : VerifyState::kFails;
    rows.push_back(row);
  }
  return SourceResult::kOk;
}

SourceResult ArchiveSource::ShowMission(std::int64_t id, MissionDetail& detail,
                                        std::string& error) {
  MissionRecord record{};
  MissionRecord previous{};
  SourceResult result = Record(id, record, error);
  if (result != SourceResult::kOk) return result;
  bool hasPrevious = false;
  if (id > 1) {
    result = Record(id - 1, previous, error);
    if (result == SourceResult::kFailed) return result;
    hasPrevious = result == SourceResult::kOk;
  }
  detail = MissionDetail{};
  detail.row = RowOfRecord(record);
  detail.download = DownloadFacts(record);
  RecordProblems(record, hasPrevious ? &previous : nullptr, detail.problems);
  std::string report;
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    if (file.name[0] == '\0') continue;
    std::string bytes;
    std::string why;
    if (!ReadRecordFile(file, bytes, why)) {
      detail.problems.push_back(std::string(file.name) + " " + why);
    } else if (DigestOf(bytes) != file.sha256) {
      detail.problems.push_back(std::string(file.name) + " has changed since it was archived");
    }
    detail.files.push_back(
        {ServedKind(kind), file.name, file.sha256, static_cast<std::int64_t>(bytes.size())});
    if (kind == FILE_REPORT) report = std::move(bytes);
  }
  std::vector<Fact> settings;
  std::string why;
  if (report.empty() || !ReportFacts(report, detail.statistics, settings, detail.alarms, why)) {
    detail.statistics = RecordStatistics(record);
    if (!why.empty()) detail.problems.push_back(why);
  }
  detail.download.insert(detail.download.end(), settings.begin(), settings.end());
  detail.verify = detail.problems.empty() ? VerifyState::kHolds : VerifyState::kFails;
  detail.row.verify = detail.verify;
  return SourceResult::kOk;
}

SourceResult ArchiveSource::ReadFile(std::int64_t id, ServedFile kind, ArchivedFile& file,
                                     std::string& bytes, std::string& error) {
  MissionRecord record{};
  const SourceResult result = Record(id, record, error);
  if (result != SourceResult::kOk) return result;
  const int recorded = kind == ServedFile::kPdf    ? FILE_PDF
                       : kind == ServedFile::kJson ? FILE_JSON
                                                   : FILE_REPORT;
  const ArchiveFile& named = RecordFile(record, recorded);
  if (named.name[0] == '\0') return SourceResult::kNotFound;
  std::string why;
  if (!ReadRecordFile(named, bytes, why)) {
    error = std::string(named.name) + " " + why;
    return SourceResult::kFailed;
  }
  file = {kind, named.name, named.sha256, static_cast<std::int64_t>(bytes.size())};
  return SourceResult::kOk;
}

SourceResult ArchiveSource::DrawChart(std::int64_t id, std::string& svg, std::string& error) {
  MissionRecord record{};
  const SourceResult result = Record(id, record, error);
  if (result != SourceResult::kOk) return result;
  if (record.report.name[0] == '\0') return SourceResult::kNotFound;
  std::string report;
  std::string why;
  if (!ReadRecordFile(record.report, report, why)) {
    error = std::string(record.report.name) + " " + why;
    return SourceResult::kFailed;
  }
  ChartReport chart;
  ReadFailure failure;
  if (!ReadReport(report, chart, failure)) {
    error = std::string(record.report.name) + " does not read as a report (line " +
            std::to_string(failure.line) + ": " + failure.reason + ")";
    return SourceResult::kFailed;
  }
  std::lock_guard<std::mutex> lock(drawLock_);
  // The chart's times are the desk PC's local time at download, whose offset the record keeps.
  if (!RenderSvgChart(chart, FormatUtcOffset(record.zoneOffset), svg, error)) {
    return SourceResult::kFailed;
  }
  return SourceResult::kOk;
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
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    MissionRow row = RowOfRecord(*record);
    row.verify = LooksWhole(archive_, *record) ? VerifyState::kRecordHolds : VerifyState::kFails;
    rows.push_back(row);
  }
  return rows.empty() ? SourceResult::kNotFound : SourceResult::kOk;
}
