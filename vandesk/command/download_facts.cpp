// Filling the record and the name's fields.
#include "vandesk/command/download_facts.h"

#include <cstdio>
#include <string>

#include "vanchart/report/local_minute.h"

namespace {

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

std::tm LocalTm(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

// "YYYY-MM-DDTHH:MM:SS" of a local count of seconds since 1970 (the logger's clock).
std::string LocalSecondsText(uint32_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm broken{};
  gmtime_r(&when, &broken);
  char text[TIME_TEXT_SIZE];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &broken);
  return text;
}

NameTime FromMinute(const LocalMinute& when, int second) {
  return NameTime{1,
                  static_cast<int16_t>(when.year),
                  static_cast<int16_t>(when.month),
                  static_cast<int16_t>(when.day),
                  static_cast<int16_t>(when.hour),
                  static_cast<int16_t>(when.minute),
                  static_cast<int16_t>(second)};
}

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

MissionRecord DownloadRecord(const ChartReport& report, const MissionStatistics& stats,
                             const DownloadClocks& clocks) {
  MissionRecord record{};
  Put(record.serial, report.serialNumber);
  Put(record.missionStart, report.startKind == StartKind::kTime
                               ? FormatIsoSeconds(report.missionStart, report.missionStartSeconds)
                               : std::string("na"));
  if (stats.count > 0) {
    Put(record.firstSample, FormatIsoMinute(stats.firstTime));
    Put(record.lastSample, FormatIsoMinute(stats.lastTime));
  }
  const std::tm local = LocalTm(clocks.pcTime);
  record.downloadedAt = static_cast<int64_t>(clocks.pcTime);
  record.zoneOffset = static_cast<int32_t>(local.tm_gmtoff);
  if (clocks.loggerClock != 0) {
    Put(record.loggerClock, LocalSecondsText(clocks.loggerClock));
    record.clockOffset = static_cast<int64_t>(clocks.loggerClock) -
                         (record.downloadedAt + static_cast<int64_t>(record.zoneOffset));
  }
  record.samples = static_cast<int32_t>(stats.count);
  Put(record.unit, report.fahrenheit ? "F" : "C");
  record.lowThreshold = report.lowThreshold;
  record.highThreshold = report.highThreshold;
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

NameFields DownloadNameFields(const ChartReport& report, const MissionStatistics& stats,
                              std::time_t pcTime) {
  NameFields fields{};
  Put(fields.serial, report.serialNumber);
  if (report.startKind == StartKind::kTime) {
    fields.start = FromMinute(report.missionStart, report.missionStartSeconds);
  }
  fields.downloaded = FromTm(LocalTm(pcTime));
  if (stats.count > 0) {
    fields.first = FromMinute(stats.firstTime, 0);
    fields.last = FromMinute(stats.lastTime, 0);
  }
  fields.samples = static_cast<int32_t>(stats.count);
  return fields;
}
