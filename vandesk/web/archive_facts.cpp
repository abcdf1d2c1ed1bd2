// Wording of the records' fields, and vanchart's rows taken over as they are worded for the
// printed report, so the page and the PDF say the same.
#include "vandesk/web/archive_facts.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "vanchart/report/report_reader.h"
#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/base/local_date.h"
#include "vandesk/web/page_text.h"

namespace {

// The logger's clock against the PC's in the words of the printed report.
std::string ClockOffsetText(std::int64_t offset) {
  DownloadTiming timing{};
  timing.loggerClockOffsetSeconds = offset;
  // The tolerance itself still counts as agreeing, on either side: only an offset beyond it, fast
  // or slow, marks the clock as off.
  timing.loggerClockOff =
      offset > CLOCK_OFFSET_TOLERANCE_SECONDS || offset < -CLOCK_OFFSET_TOLERANCE_SECONDS;
  return FormatClockOffset(timing);
}

// A record without samples has no meaningful figures, so its stored number is not shown as if it
// were a temperature.
std::string Figure(const MissionRecord& record, double value, char unit) {
  return record.samples > 0 ? TemperatureText(value, unit) : "na";
}

void AppendRows(const std::vector<NamedValue>& rows, std::vector<Fact>& facts) {
  for (const NamedValue& row : rows)
    facts.push_back({row.name, row.value});
}

}  // namespace

std::string DownloadTimeText(std::int64_t downloadedAt, std::int32_t zoneOffset) {
  // The offset is added first and gmtime_r then splits the sum, so the text shows the desk's local
  // time whatever zone this machine is in. 1709569800 with an offset of 3600 gives 17:30 on
  // 2024-03-04.
  const std::time_t local = static_cast<std::time_t>(downloadedAt + zoneOffset);
  std::tm fields{};
  gmtime_r(&local, &fields);
  // The sign is taken off before dividing and printed apart, so hours and minutes both come out
  // positive. An offset of -12600 seconds is 210 minutes and prints as "-03:30".
  const std::int32_t minutes = (zoneOffset < 0 ? -zoneOffset : zoneOffset) / 60;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %c%02d:%02d", fields.tm_year + 1900,
                fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                zoneOffset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
}

std::string ReadableRecordTime(const char* text, bool seconds) {
  std::string readable = text;
  if (readable.empty()) return "na";
  // Only text with a 'T' at index 10 and at least 16 characters is reshaped; anything else is
  // shown as the record holds it. The first 16 characters of "2027-01-05 02:47:09" end after the
  // minutes.
  if (readable.size() < 16 || readable[10] != 'T') return readable;  // "na", or not a time
  readable[10] = ' ';
  return seconds ? readable : readable.substr(0, 16);
}

std::int64_t LocalDayStart(const std::string& date) {
  std::time_t start = 0;
  int64_t span = 0;
  ReadLocalDate(date, start, span);
  return static_cast<std::int64_t>(start);
}

MissionRow RowOfRecord(const MissionRecord& record) {
  MissionRow row;
  row.id = record.id;
  row.serial = record.serial;
  row.missionStart = ReadableRecordTime(record.missionStart, false);
  row.downloadedAt = DownloadTimeText(record.downloadedAt, record.zoneOffset);
  row.samples = record.samples;
  row.minimum = record.minimum;
  row.maximum = record.maximum;
  row.kineticMean = record.meanKinetic;
  // Any unit that does not start with 'F', an empty one included, reads as Celsius.
  // DownloadFacts() and RecordStatistics() use the same rule, so the table and the mission's page
  // agree.
  row.unit = record.unit[0] == 'F' ? 'F' : 'C';
  row.lowThreshold = record.lowThreshold;
  row.highThreshold = record.highThreshold;
  // `excursions` counts alarms of both kinds, so 2 low and 1 high give 3. `excursion` below is the
  // record's own flag and is not worked out from that count.
  row.excursions = record.lowAlarms + record.highAlarms;
  row.excursion = record.excursion != 0;
  return row;
}

// The order here is the order of the list. ShowMission() appends the anchor, calibration and
// settings rows after these.
std::vector<Fact> DownloadFacts(const MissionRecord& record) {
  const char unit = record.unit[0] == 'F' ? 'F' : 'C';
  return {
      {"Archived as", record.name},
      {"Downloaded", DownloadTimeText(record.downloadedAt, record.zoneOffset)},
      {"Logger clock then", ReadableRecordTime(record.loggerClock, true)},
      {"Logger clock against the PC", ClockOffsetText(record.clockOffset)},
      {"Samples in the log", std::to_string(record.samples)},
      {"First sample", ReadableRecordTime(record.firstSample, false)},
      {"Last sample", ReadableRecordTime(record.lastSample, false)},
      {"Low threshold", TemperatureText(record.lowThreshold, unit)},
      {"High threshold", TemperatureText(record.highThreshold, unit)},
      {"Origin",
       record.imported != 0 ? "imported from an earlier report" : "downloaded at the desk"},
      {"Record SHA-256", record.recordDigest},
  };
}

// Only the four temperatures turn to "na" without samples. The minutes and alarm counts are
// printed as the record has them.
std::vector<Fact> RecordStatistics(const MissionRecord& record) {
  const char unit = record.unit[0] == 'F' ? 'F' : 'C';
  return {
      {"Minimum", Figure(record, record.minimum, unit)},
      {"Maximum", Figure(record, record.maximum, unit)},
      {"Mean", Figure(record, record.mean, unit)},
      {"Mean kinetic temperature", Figure(record, record.meanKinetic, unit)},
      {"Time below low", std::to_string(record.minutesBelow) + " min"},
      {"Time above high", std::to_string(record.minutesAbove) + " min"},
      {"Low alarms", std::to_string(record.lowAlarms)},
      {"High alarms", std::to_string(record.highAlarms)},
  };
}

// The report is parsed before any list is touched, so on failure the three lists keep what they
// held and only `error` is set. On success they are replaced, not added to: a caller must not pass
// a list whose earlier rows it still needs.
bool ReportFacts(const std::string& report, std::vector<Fact>& statistics,
                 std::vector<Fact>& settings, std::vector<AlarmRow>& alarms, std::string& error) {
  ChartReport chart;
  ReadFailure failure;
  if (!ReadReport(report, chart, failure)) {
    error = "the report does not read (line " + std::to_string(failure.line) + ": " +
            failure.reason + ")";
    return false;
  }
  const MissionStatistics stats = ComputeStatistics(chart, DEFAULT_ACTIVATION_ENERGY);
  statistics.clear();
  settings.clear();
  alarms.clear();
  // The log's rows come first and the alarm summary follows in the same list.
  AppendRows(LogStatisticsRows(chart, stats), statistics);
  AppendRows(AlarmSummaryRows(stats), statistics);
  AppendRows(MissionSettingsRows(chart), settings);
  for (const AlarmPeriod& period : chart.alarms) {
    alarms.push_back({period.high ? 'H' : 'L', FormatReadableTime(period.begin),
                      FormatReadableTime(period.end),
                      AlarmPeriodMinutes(period, chart.sampleRate)});
  }
  return true;
}

// A refused name is answered before `reading` is looked at, since no file was read under it.
std::string FileProblem(const RecordFinding& found) {
  if (found.nameRefused) return "is a link or lies outside the archive";
  switch (found.reading) {
    case FILE_MISSING:
      return "is missing";
    case FILE_REFUSED:
      return "is a link or lies outside the archive";
    case FILE_NOT_REGULAR:
      return "is not a regular file";
    case FILE_TOO_LARGE:
      return "is larger than any file the desk writes";
    case FILE_UNOPENED:
      return "cannot be opened";
    case FILE_UNREADABLE:
      return found.why.empty() ? "cannot be read" : "cannot be read: " + found.why;
    default:
      // Reached by the values not listed, FILE_READ and FILE_DISAGREES among them: the bytes could
      // be had, but a finding still stands against them.
      return "has changed since it was archived";
  }
}

// Findings are worded in the order the check gives them, and new lines are added after those
// already in `problems`.
void RecordProblems(const MissionRecord& record, bool previousMissing, const RecordCheck& check,
                    std::vector<std::string>& problems) {
  bool recordDone = false;
  for (const RecordFinding& found : check.findings) {
    // A kind of 0 or more is a file's finding. The note on a missing predecessor goes in just
    // before the first of these, so it stands with the record's own problems. For record 7 with a
    // changed record and a missing report, the lines are: changed, record 6 missing, report
    // missing.
    if (found.kind >= 0 && !recordDone) {
      recordDone = true;
      if (previousMissing) {
        problems.push_back("record " + std::to_string(record.id - 1) +
                           ", the one before it in the chain, is missing");
      }
    }
    if (found.finding == FINDING_RECORD_CHANGED) {
      problems.push_back(
          "the record has changed since it was recorded (its digest does not match)");
    } else if (found.finding == FINDING_CHAIN_BROKEN) {
      // Record 1 has no record before it, so a broken chain there means that it holds a link it
      // should not have, and it gets its own wording.
      problems.push_back(record.id == 1
                             ? "the first record links to a record before it"
                             : "the record does not follow the record before it (the chain is "
                               "broken)");
    } else {
      // This branch needs a kind that RecordFile() can look up, so a new finding about the record
      // itself needs its own branch above.
      problems.push_back(std::string(RecordFile(record, found.kind).name) + " " +
                         FileProblem(found));
    }
  }
  // No file finding came up, so the note was not placed in the loop and goes last. `recordDone`
  // keeps it from appearing twice.
  if (!recordDone && previousMissing) {
    problems.push_back("record " + std::to_string(record.id - 1) +
                       ", the one before it in the chain, is missing");
  }
}
