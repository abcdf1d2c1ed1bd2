// Filling the record and the name's fields, and reading when a report says it was downloaded.
#include "vandesk/command/download_facts.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "vanchart/report/local_minute.h"
#include "vandesk/base/local_date.h"

namespace {

// The size comes from the array's type, so a plain pointer does not compile here. Text too long
// for the field is cut to N - 1 characters and still ends in a null.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  // Passing the text through "%s" keeps a percent sign in it from being read as a format.
  std::snprintf(field, N, "%s", text.c_str());
}

// localtime_r fills the caller's own struct, not the shared one localtime uses.
std::tm LocalTm(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

// The leading 1 sets a filled time apart from one that DownloadNameFields leaves all zero.
NameTime FromMinute(const LocalMinute& when, int second) {
  return NameTime{1,
                  static_cast<int16_t>(when.year),
                  static_cast<int16_t>(when.month),
                  static_cast<int16_t>(when.day),
                  static_cast<int16_t>(when.hour),
                  static_cast<int16_t>(when.minute),
                  static_cast<int16_t>(second)};
}

// A tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
NameTime FromTm(const std::tm& local) {
  return NameTime{1,
                  static_cast<int16_t>(local.tm_year + 1900),
                  static_cast<int16_t>(local.tm_mon + 1),
                  static_cast<int16_t>(local.tm_mday),
                  static_cast<int16_t>(local.tm_hour),
                  static_cast<int16_t>(local.tm_min),
                  static_cast<int16_t>(local.tm_sec)};
}

}  // namespace

// Starts from a zeroed record, so whatever is skipped below stays empty or zero; readers must look
// at `samples` before using the sample times or temperatures.
MissionRecord DownloadRecord(const ChartReport& report, const MissionStatistics& stats,
                             std::time_t downloadedAt) {
  MissionRecord record{};
  Put(record.serial, report.serialNumber);
  // A mission start exists only for this kind of start; otherwise the field says "na" and is not
  // left empty.
  Put(record.missionStart, report.startKind == StartKind::kTime
                               ? FormatIsoSeconds(report.missionStart, report.missionStartSeconds)
                               : std::string("na"));
  if (stats.count > 0) {
    Put(record.firstSample, FormatIsoMinute(stats.firstTime));
    Put(record.lastSample, FormatIsoMinute(stats.lastTime));
  }
  record.downloadedAt = static_cast<int64_t>(downloadedAt);
  // The offset is the one in force at the download itself, daylight saving included, in seconds
  // east of UTC. Kept with the time, it lets the certificate show the same local time later.
  record.zoneOffset = static_cast<int32_t>(LocalTm(downloadedAt).tm_gmtoff);
  const LocalSecond& loggerClock = report.loggerClockAtDownload;
  Put(record.loggerClock, FormatIsoSeconds(loggerClock.minute, loggerClock.second));
  record.clockOffset = stats.download.loggerClockOffsetSeconds;
  record.samples = static_cast<int32_t>(stats.count);
  Put(record.unit, report.fahrenheit ? "F" : "C");
  record.lowThreshold = report.lowThreshold;
  record.highThreshold = report.highThreshold;
  // Without samples these stay zero, and the certificate's Result leaves their row out on the same
  // test.
  if (stats.count > 0) {
    record.minimum = stats.minimum.value;
    record.maximum = stats.maximum.value;
    record.mean = stats.mean;
    record.meanKinetic = stats.meanKinetic;
  }
  record.minutesBelow = stats.belowLow.minutes;
  record.minutesAbove = stats.aboveHigh.minutes;
  record.lowAlarms = stats.lowAlarms.count;
  record.highAlarms = stats.highAlarms.count;
  return record;
}

// Uses the same tests as DownloadRecord for the mission start and the samples, so a file's name
// and its record agree on what is known. Change them together.
NameFields DownloadNameFields(const ChartReport& report, const MissionStatistics& stats,
                              std::time_t downloadedAt) {
  NameFields fields{};
  Put(fields.serial, report.serialNumber);
  if (report.startKind == StartKind::kTime) {
    fields.start = FromMinute(report.missionStart, report.missionStartSeconds);
  }
  fields.downloaded = FromTm(LocalTm(downloadedAt));
  if (stats.count > 0) {
    // Sample times are known to the minute, so the seconds are given as 0.
    fields.first = FromMinute(stats.firstTime, 0);
    fields.last = FromMinute(stats.lastTime, 0);
  }
  fields.samples = static_cast<int32_t>(stats.count);
  return fields;
}

// Uses the PC's time from the report, not the logger's clock, which may be off; on false the
// caller has no download time to use.
bool ReportDownloadTime(const ChartReport& report, std::time_t& downloadedAt) {
  return LocalTimeSeconds(report.pcTimeAtDownload, downloadedAt);
}
