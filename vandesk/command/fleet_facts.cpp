// Gathering the loggers' facts from the records and the chain, and printing them.
#include "vandesk/command/fleet_facts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "vanchart/report/report_reader.h"
#include "vanchart/statistics/readable_time.h"
#include "vandesk/people/people_limits.h"

namespace {

// What the three callbacks below share. TakeRecord must run first, because the chain's rows name
// only a record id and are matched to a logger through `serialOf` and `lastRecord`. The map's
// order lists the loggers by serial.
struct Gathering {
  std::map<std::string, FleetLogger> loggers;
  std::map<int64_t, std::string> serialOf;  // each record's logger
  std::map<std::string, int64_t> lastRecord;
  bool keepDownloads = false;
};

// Makes the logger on first use, so one known only by its calibrations gets an entry and its
// serial too.
FleetLogger& LoggerOf(Gathering& gathering, const std::string& serial) {
  FleetLogger& logger = gathering.loggers[serial];
  logger.serial = serial;
  return logger;
}

// Records come newest first: the first of a logger is its last download.
int16_t TakeRecord(const MissionRecord& record, void* context) {
  Gathering& gathering = *static_cast<Gathering*>(context);
  FleetLogger& logger = LoggerOf(gathering, record.serial);
  const std::string when = FormatReadableMoment(record.downloadedAt, record.zoneOffset);
  gathering.serialOf[record.id] = record.serial;
  // `downloaded` is still false only at a logger's first record, the newest; older ones must not
  // overwrite its facts.
  if (!logger.facts.downloaded) {
    gathering.lastRecord[record.serial] = record.id;
    logger.facts.downloaded = true;
    logger.facts.lastDownloadAt = record.downloadedAt;
    logger.lastDownload = when;
    logger.lastReport = record.report.name;
  }
  if (gathering.keepDownloads) {
    logger.downloads.push_back({record.id, when, record.samples, record.report.name});
  }
  return 0;
}

// A re-arm's trail row concerns the record kept just before it: the logger went out after that
// download, and is out still when that download is its last.
int16_t TakeRearm(const ChainRow& row, void* context) {
  Gathering& gathering = *static_cast<Gathering*>(context);
  const auto serial = gathering.serialOf.find(row.recordId);
  // The record may lie outside the listing, as when only one serial was asked for; its row is
  // passed over.
  if (serial == gathering.serialOf.end()) return 0;
  FleetLogger& logger = gathering.loggers[serial->second];
  // With records 5 and 9 of one logger, `lastRecord` is 9: a re-arm row for 5 is ignored, since
  // the logger has come back since, and one for 9 marks it as out.
  if (gathering.lastRecord[serial->second] != row.recordId) return 0;
  logger.facts.rearmed = true;
  logger.facts.lastRearmAt = row.at;
  logger.facts.rearmZone = row.zoneOffset;
  // Out at once: the re-arm follows its download, whatever the two clocks say.
  logger.facts.lastDownloadAt = std::min(logger.facts.lastDownloadAt, row.at);
  return 0;
}

// A shipment reference of a record that sent its logger out; the latest value wins, as the
// chain comes oldest first.
int16_t TakeShipment(const ChainRow& row, void* context) {
  Gathering& gathering = *static_cast<Gathering*>(context);
  const auto serial = gathering.serialOf.find(row.recordId);
  if (serial == gathering.serialOf.end()) return 0;
  FleetLogger& logger = gathering.loggers[serial->second];
  // Relies on TakeRearm having run: without a re-arm after the last download, a shipment reference
  // does not say where the logger is now.
  if (!logger.facts.rearmed || gathering.lastRecord[serial->second] != row.recordId) return 0;
  logger.rearmShipment = ChainFieldValue(row, "value");
  logger.facts.rearmReference = "shipment=" + logger.rearmShipment;
  return 0;
}

// The device's total samples as the logger's last report gives them; unknown (-1) when that
// report cannot be read back, which `verify` tells of, not the list.
long DeviceSamples(Archive& archive, const std::string& reportName) {
  // A logger with calibrations but no download has no report to read.
  if (reportName.empty()) return -1;
  std::string bytes;
  std::string why;
  if (ReadArchiveFile(archive, reportName.c_str(), bytes, why) != FILE_READ) return -1;
  ChartReport report;
  ReadFailure failure{};
  return ReadReport(bytes, report, failure) ? report.deviceSamples : -1;
}

// Seconds east of UTC at `now`, daylight saving included: two hours ahead gives 7200.
int64_t LocalOffsetNow(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes
// inside: 5" box, red becomes "5"" box, red".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

const char* CalibrationWord(const FleetLogger& logger) {
  if (logger.calibrations.empty()) return "none";
  return logger.state.calibrationOverdue ? "overdue" : "valid";
}

}  // namespace

// The date on this machine's calendar, not the UTC date, which can differ by a day around
// midnight.
CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  return LocalDateOf(now, LocalOffsetNow(now));
}

// Reads the records, then the re-arms, then the shipments, then the calibrations, and works out
// each logger's state from the gathered facts. An empty `serial` takes in all loggers; a given one
// also collects that logger's downloads.
bool ReadFleetOverview(Archive& archive, const std::string& serial, int32_t overdueDays,
                       FleetOverview& overview, std::string& why) {
  Gathering gathering;
  gathering.keepDownloads = !serial.empty();
  RecordFilter filter{};
  std::snprintf(filter.serial, sizeof filter.serial, "%s", serial.c_str());
  ArchiveMessage message{};
  std::vector<CalibrationFacts> calibrations;
  ChainQuery rearms;
  rearms.kind = CHAIN_AUDIT;
  rearms.field = "event";
  rearms.fieldValue = "re-arm";
  ChainQuery shipments;
  shipments.kind = CHAIN_REFERENCE;
  shipments.field = "key";
  shipments.fieldValue = ReferenceKeyName(REFERENCE_SHIPMENT);
  // The order matters: re-arms are matched against the records, and shipments count only for
  // loggers the re-arms marked as out. The first failure stops the chain, and `overview` is left
  // as it was.
  if (ListRecords(archive, filter, TakeRecord, &gathering, message) != ARCHIVE_OK ||
      ReadChainRows(archive, rearms, TakeRearm, &gathering, message) != ARCHIVE_OK ||
      ReadChainRows(archive, shipments, TakeShipment, &gathering, message) != ARCHIVE_OK ||
      ReadCalibrations(archive, serial, calibrations, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  for (CalibrationFacts& calibration : calibrations) {
    // The serial is read here, before the calibration is moved into the logger's list below.
    FleetLogger& logger = LoggerOf(gathering, calibration.serial);
    CalendarDate due;
    if (ParseCalendarDate(calibration.due, due)) {
      logger.facts.calibrated = true;
      logger.facts.due = due;
    }
    logger.calibrations.push_back(std::move(calibration));
  }
  const std::time_t now = std::time(nullptr);
  // One date for the whole list, so that loggers are not judged by different days when midnight
  // passes during the loop.
  const CalendarDate today = Today();
  overview.loggers.clear();
  for (auto& [name, logger] : gathering.loggers) {
    // Only now are the facts complete: the state needs the download, the re-arm and the
    // calibration together.
    logger.state = WorkOutLoggerState(logger.facts, now, today, overdueDays);
    logger.deviceSamples = DeviceSamples(archive, logger.lastReport);
    overview.loggers.push_back(std::move(logger));
  }
  return true;
}

bool ReadCalibrationState(Archive& archive, const std::string& serial, bool& calibrated,
                          CalendarDate& due, bool& overdue, std::string& why) {
  std::vector<CalibrationFacts> calibrations;
  ArchiveMessage message{};
  if (ReadCalibrations(archive, serial, calibrations, message) != ARCHIVE_OK) {
    why = message.text;
    return false;
  }
  // The emptiness test guards back(). No calibration, or a due date that does not parse, gives
  // `calibrated` false and still returns true; `due` has a meaning only when `calibrated` is true.
  calibrated = !calibrations.empty() && ParseCalendarDate(calibrations.back().due, due);
  overdue = calibrated && CalibrationOverdue(due, Today());
  return true;
}

void PrintFleet(const FleetOverview& overview, FleetFormat format) {
  // One object per line rather than one array, so a reader can take the loggers line by line.
  // Unknown device samples stay -1 here.
  if (format == FLEET_JSON) {
    for (const FleetLogger& logger : overview.loggers) {
      nlohmann::ordered_json row = {
          {"serial", logger.serial},
          {"state", logger.state.where == FLEET_IN_ARCHIVE ? "in the archive"
                    : logger.state.where == FLEET_SENT_OUT ? "sent out"
                                                           : "overdue"},
          {"whereabouts", WhereaboutsText(logger.facts, logger.state)},
          {"lastDownload", logger.lastDownload},
          {"lastCalibration",
           logger.calibrations.empty() ? "" : logger.calibrations.back().calibrated},
          {"calibrationDue", logger.calibrations.empty() ? "" : logger.calibrations.back().due},
          {"calibration", CalibrationWord(logger)},
          {"rearmReference", logger.rearmShipment},
          {"deviceSamples", logger.deviceSamples},
      };
      std::printf("%s\n", row.dump().c_str());
    }
    return;
  }
  if (format == FLEET_CSV) {
    std::printf(
        "serial,whereabouts,last_download,last_calibration,calibration_due,calibration,"
        "rearm_reference,device_samples\n");
  }
  for (const FleetLogger& logger : overview.loggers) {
    const std::string calibrated =
        logger.calibrations.empty() ? "" : logger.calibrations.back().calibrated;
    const std::string due = logger.calibrations.empty() ? "" : logger.calibrations.back().due;
    const std::string where = WhereaboutsText(logger.facts, logger.state);
    // Unknown samples (-1) become an empty CSV field, and "unknown" in the plain text.
    const std::string samples =
        logger.deviceSamples < 0 ? "" : std::to_string(logger.deviceSamples);
    if (format == FLEET_CSV) {
      // Whereabouts, download time and shipment are quoted when they need it; the other columns
      // are written as they stand. The order must match the header above.
      std::printf("%s,%s,%s,%s,%s,%s,%s,%s\n", logger.serial.c_str(), CsvField(where).c_str(),
                  CsvField(logger.lastDownload).c_str(), calibrated.c_str(), due.c_str(),
                  CalibrationWord(logger), CsvField(logger.rearmShipment).c_str(), samples.c_str());
      continue;
    }
    // Without a due date both the ", due " label and the date print as nothing, leaving
    // "calibration none".
    std::printf("%s  %s  last download %s  calibration %s%s%s  device samples %s\n",
                logger.serial.c_str(), where.c_str(),
                logger.lastDownload.empty() ? "none" : logger.lastDownload.c_str(),
                CalibrationWord(logger), due.empty() ? "" : ", due ", due.c_str(),
                samples.empty() ? "unknown" : samples.c_str());
  }
}
