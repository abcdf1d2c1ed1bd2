// Formatting records for list and show.
#include "vandesk/command/record_output.h"

#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "vandesk/archive/record_columns.h"

namespace {

std::string Local(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// "YYYY-MM-DD HH:MM:SS +HHMM": the download's time at the zone offset recorded with it.
std::string PcTimeThen(const MissionRecord& record) {
  const std::time_t when = static_cast<std::time_t>(record.downloadedAt + record.zoneOffset);
  std::tm broken{};
  gmtime_r(&when, &broken);
  char text[48];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &broken);
  const int32_t offset = record.zoneOffset < 0 ? -record.zoneOffset : record.zoneOffset;
  char zone[16];
  std::snprintf(zone, sizeof zone, " %c%02d%02d", record.zoneOffset < 0 ? '-' : '+',
                static_cast<int>(offset / 3600), static_cast<int>(offset % 3600 / 60));
  return std::string(text) + zone;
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

}  // namespace

std::vector<std::string> ListHeader() {
  return {"ID", "DOWNLOADED", "SERIAL", "SAMPLES", "MIN", "MAX", "MKT", "ALARMS", "REPORT"};
}

std::vector<std::string> ListRow(const MissionRecord& record) {
  char alarms[32];
  std::snprintf(alarms, sizeof alarms, "%d low %d high%s", record.lowAlarms, record.highAlarms,
                record.imported != 0 ? " (imported)" : "");
  return {std::to_string(record.id),
          Local(record.downloadedAt),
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
        object[column.name] = ColumnReal(record, column);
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
    const std::string name = std::string(column.name) + ":";
    text += name + std::string(width + 2 - name.size(), ' ') + Column(record, column);
    // The download's moment also as the desk's PC read it then, with its zone.
    if (std::strcmp(column.name, "downloaded_at") == 0) text += " (" + PcTimeThen(record) + ")";
    text += "\n";
  }
  return text;
}
