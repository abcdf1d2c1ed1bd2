// Formatting records for list and show.
#include "vandesk/command/record_output.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "vanchart/statistics/mission_statistics.h"
#include "vanchart/statistics/readable_time.h"
#include "vanchart/statistics/statistics_rows.h"
#include "vandesk/archive/record_columns.h"

namespace {

// The local time `offset` seconds east of UTC as vanchart's calendar counts it.
LocalSecond AtOffset(int64_t utcSeconds, int64_t offset) {
  const int64_t local = utcSeconds + offset;
  const int64_t second = ((local % 60) + 60) % 60;
  return {MinuteFromCount((local - second) / 60), static_cast<int>(second)};
}

// "2027-01-05 02:47 +01:00": the download's minute at the zone offset recorded with it.
std::string DownloadMinute(const MissionRecord& record) {
  return FormatReadableTime(AtOffset(record.downloadedAt, record.zoneOffset).minute) + " " +
         FormatReadableOffset(record.zoneOffset);
}

std::string Temperature(const MissionRecord& record, double value) {
  if (record.samples == 0) return "na";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, record.unit);
  return text;
}

std::string Column(const MissionRecord& record, const RecordColumn& column) {
  char text[RECORD_NAME_SIZE + 64];
  FormatColumn(record, column, text, sizeof text);
  return text;
}

// A local time as the record keeps it ("2027-01-05T02:47:09") in the readable form, "na" for
// none.
std::string ReadableText(const char* text) {
  std::string readable = text;
  if (readable.empty()) return "na";
  if (readable.size() > 10 && readable[10] == 'T') readable[10] = ' ';
  return readable;
}

// A column's value as show prints it: dates readable, the download at its zone, temperatures
// to one decimal in the record's unit, durations and flags in words; other columns as stored.
std::string ShownValue(const MissionRecord& record, const RecordColumn& column) {
  const std::string name = column.name;
  if (name == "downloaded_at") {
    return FormatReadableMoment(record.downloadedAt, record.zoneOffset);
  }
  if (name == "mission_start" || name == "first_sample" || name == "last_sample" ||
      name == "logger_clock") {
    return ReadableText(ColumnText(record, column));
  }
  if (name == "clock_offset") {
    const int64_t offset = record.clockOffset;
    DownloadTiming timing{};
    timing.loggerClockOffsetSeconds = offset;
    timing.loggerClockOff =
        offset > CLOCK_OFFSET_TOLERANCE_SECONDS || offset < -CLOCK_OFFSET_TOLERANCE_SECONDS;
    return FormatClockOffset(timing);
  }
  if (name == "minutes_below" || name == "minutes_above") {
    return FormatMinutes(ColumnInteger(record, column));
  }
  if (name == "excursion" || name == "imported") {
    return ColumnInteger(record, column) != 0 ? "yes" : "no";
  }
  if (column.kind == COLUMN_REAL) {
    if (!ColumnHasValue(record, column)) return "na";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", ColumnReal(record, column), record.unit);
    return text;
  }
  return Column(record, column);
}

}  // namespace

std::vector<std::string> ListHeader() {
  return {"ID", "DOWNLOADED", "SERIAL", "SAMPLES", "MIN", "MAX", "MKT", "ALARMS", "REPORT"};
}

std::vector<std::string> ListRow(const MissionRecord& record) {
  char alarms[32];
  std::snprintf(alarms, sizeof alarms, "%d low %d high%s", record.lowAlarms, record.highAlarms,
                record.imported != 0 ? " (imported)" : "");
  return {std::to_string(record.id),
          DownloadMinute(record),
          record.serial,
          std::to_string(record.samples),
          Temperature(record, record.minimum),
          Temperature(record, record.maximum),
          Temperature(record, record.meanKinetic),
          alarms,
          record.report.name};
}

bool PrintAlignedRows(std::FILE* out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const std::vector<std::string>& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], row[i].size());
  }
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    if (std::fprintf(out, "%s\n", line.c_str()) < 0) return false;
  }
  return true;
}

bool PrintTabbedRow(std::FILE* out, const std::vector<std::string>& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) line += '\t';
    line += row[i];
  }
  return std::fprintf(out, "%s\n", line.c_str()) >= 0;
}

std::string RecordJson(const MissionRecord& record) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    const RecordColumn& column = RECORD_COLUMNS[i];
    switch (column.kind) {
      case COLUMN_TEXT:
        object[column.name] = std::string(ColumnText(record, column));
        break;
      case COLUMN_REAL:
        // A figure without samples is null: no number stands for it.
        if (ColumnHasValue(record, column)) {
          object[column.name] = ColumnReal(record, column);
        } else {
          object[column.name] = nullptr;
        }
        break;
      default:
        object[column.name] = ColumnInteger(record, column);
        break;
    }
  }
  // A text that is not UTF-8 (a name from a foreign file system) is replaced, never refused.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string RecordInFull(const MissionRecord& record) {
  std::size_t width = 0;
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i)
    width = std::max(width, std::strlen(RECORD_COLUMNS[i].name));
  std::string text;
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    const RecordColumn& column = RECORD_COLUMNS[i];
    // The zone is named once, with the download's moment.
    if (std::strcmp(column.name, "zone_offset") == 0) continue;
    const std::string name = std::string(column.name) + ":";
    text += name + std::string(width + 2 - name.size(), ' ') + ShownValue(record, column) + "\n";
  }
  if (record.sameMissionAs != 0) text += SameMissionText(record) + "\n";
  return text;
}

std::string SameMissionText(const MissionRecord& record) {
  return "same mission as record " + std::to_string(record.sameMissionAs);
}
