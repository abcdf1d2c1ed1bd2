// The made-up archive of the tests and benchmarks.
#include "vandesk/archive/tests/archive_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"

namespace {

// FixtureRecord digests this text and both ways of storing a report write it, so a change here
// moves the bytes and the recorded digest together.
std::string FixtureReport(int64_t n) {
  return "fixture report " + std::to_string(n) + "\n";
}

// The record's report, written plainly: a fixture needs no crash safety.
bool WriteReport(const Archive& archive, const MissionRecord& record, int64_t n) {
  // The result is ignored because the logger's folder often exists already from an earlier record;
  // if it really could not be made, the openat below fails instead.
  mkdirat(archive.state->folderFd, record.serial, 0777);
  const int fd = openat(archive.state->folderFd, record.report.name,
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string text = FixtureReport(n);
  // A short write counts as a failure too, since the file would no longer match the digest in its
  // record.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

}  // namespace

std::string FixtureSerial(int k) {
  char serial[SERIAL_TEXT_SIZE];
  // The format puts the fixed digits 21 after fourteen upper-case hex digits, sixteen in all: k =
  // 5 gives 5E0000000A0005 and then 21, so 5E0000000A000521.
  std::snprintf(serial, sizeof serial, "%014llX21", 0x5E0000000A0000ULL + static_cast<unsigned>(k));
  return serial;
}

// Fields not set here stay zero or empty from the initializer, the id among them, which the
// archive gives out on append.
MissionRecord FixtureRecord(int64_t n) {
  MissionRecord record{};
  const std::string serial = FixtureSerial(static_cast<int>(n % FIXTURE_LOGGERS));
  std::snprintf(record.serial, sizeof record.serial, "%s", serial.c_str());
  std::snprintf(record.name, sizeof record.name, "%s/%s_fixture_%lld", record.serial, record.serial,
                static_cast<long long>(n));
  std::snprintf(record.missionStart, sizeof record.missionStart, "%s",
                n % 5 == 0 ? "na" : "2023-12-31T09:30:00");
  std::snprintf(record.firstSample, sizeof record.firstSample, "2023-12-31T09:40");
  std::snprintf(record.lastSample, sizeof record.lastSample, "2023-12-31T23:50");
  // Record 1 falls exactly on FIXTURE_FIRST_DOWNLOAD and record 241 ten days later; the time
  // filters of the read tests count on this.
  record.downloadedAt = FIXTURE_FIRST_DOWNLOAD + (n - 1) * FIXTURE_DOWNLOAD_STEP;
  record.zoneOffset = 3600;
  std::snprintf(record.loggerClock, sizeof record.loggerClock, "2023-12-31T23:59:57");
  record.clockOffset = -3;
  record.samples = static_cast<int32_t>(86 + n % 100);
  std::snprintf(record.unit, sizeof record.unit, "%s", n % 3 == 0 ? "F" : "C");
  record.lowThreshold = 2.0;
  record.highThreshold = 8.0;
  record.minimum = 2.5 + static_cast<double>(n % 10) / 10.0;
  // 9.5 lies above the high threshold of 8.0 and 7.5 below it, so the maximum agrees with the
  // minutes and alarms set by the same n % 7 test. The minimum stays between 2.5 and 3.4, above
  // the low threshold.
  record.maximum = n % 7 == 0 ? 9.5 : 7.5;
  record.mean = 5.0 + static_cast<double>(n % 13) / 7.0;
  record.meanKinetic = record.mean + 0.125;
  record.minutesAbove = n % 7 == 0 ? 30 : 0;
  record.highAlarms = n % 7 == 0 ? 1 : 0;
  std::snprintf(record.report.name, sizeof record.report.name, "%.400s.txt", record.name);
  Sha256Text(FixtureReport(n), record.report.sha256);
  return record;
}

// A server archive keeps each file with its record, so each goes in with its own.
ArchiveResult FillStoredFiles(Archive& archive, int64_t first, int64_t count,
                              ArchiveMessage& message) {
  // One append per record, so options.batch has no effect on this path. The first failure ends the
  // loop, and the ids before it have already been handed to the backend.
  for (int64_t n = first; n < first + count; ++n) {
    MissionRecord record = FixtureRecord(n);
    const std::string text = FixtureReport(n);
    // The entry points into text, which therefore has to live until appendDownload returns.
    const DownloadFile report{FILE_REPORT, text.data(), text.size()};
    const ArchiveResult result = archive.state->backend->appendDownload(
        archive.state->store, record, &report, 1, "", ChainExtras{}, message);
    if (result != ARCHIVE_OK) return result;
  }
  return ARCHIVE_OK;
}

ArchiveResult FillArchive(Archive& archive, int64_t first, int64_t count,
                          const FixtureOptions& options, ArchiveMessage& message) {
  // Without files, a backend that keeps files takes the batched path below like the other.
  if (options.withFiles != 0 && archive.state->backend->keepsFiles != 0) {
    return FillStoredFiles(archive, first, count, message);
  }
  std::vector<MissionRecord> batch;
  batch.reserve(static_cast<std::size_t>(options.batch));
  for (int64_t n = first; n < first + count; ++n) {
    batch.push_back(FixtureRecord(n));
    // The report is written before its record is appended. A failure here returns with the current
    // batch not appended, though its earlier files stay in the folder.
    if (options.withFiles != 0 && !WriteReport(archive, batch.back(), n)) {
      return ArchiveFault(message, ARCHIVE_IO, "fixture: cannot write %s",
                          batch.back().report.name);
    }
    // The second condition sends the last, partly filled batch: 300 records in batches of 64 go in
    // as four of 64 and one of 44.
    if (static_cast<int32_t>(batch.size()) == options.batch || n + 1 == first + count) {
      const ArchiveResult result =
          AppendRecords(archive, batch.data(), static_cast<int32_t>(batch.size()), message);
      if (result != ARCHIVE_OK) return result;
      batch.clear();
    }
  }
  return ARCHIVE_OK;
}

std::vector<std::string> ArchiveFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    // Folders are left out, so an empty one remaining after a refused download does not count as a
    // file.
    if (entry.is_directory()) continue;
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    // This is a prefix test on the relative path, so it also drops SQLite's companions such as
    // archive.db-wal, but not a file of that name in a subfolder.
    if (name.rfind("archive.db", 0) == 0) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}
