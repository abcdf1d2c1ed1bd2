// The record's column table.
#include "vandesk/archive/record_columns.h"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The size is that of the whole array, its NUL included, so the longest text a column can hold is
// one byte shorter.
#define TEXT_COLUMN(column, field) \
  { column, COLUMN_TEXT, offsetof(MissionRecord, field), sizeof(MissionRecord::field) }
// A file's fields lie inside an ArchiveFile inside the record, so the two offsets are added to
// reach them from the record's start.
#define FILE_COLUMN(column, file, field)                                               \
  {                                                                                    \
    column, COLUMN_TEXT, offsetof(MissionRecord, file) + offsetof(ArchiveFile, field), \
        sizeof(ArchiveFile::field)                                                     \
  }
// The size is 0 because the kind alone says how many bytes a number takes.
#define NUMBER_COLUMN(column, kind, field) \
  { column, kind, offsetof(MissionRecord, field), 0 }

}  // namespace

// The order is part of the stored data: the canonical text follows it, so moving, renaming or
// adding a column changes the digest worked out for records already archived. `record_digest` must
// stay last, as CanonicalRecordText leaves out the last entry. Each kind must match its field's
// C++ type, because values are copied by the kind's width.
const RecordColumn RECORD_COLUMNS[] = {
    NUMBER_COLUMN("id", COLUMN_INT64, id),
    TEXT_COLUMN("name", name),
    TEXT_COLUMN("serial", serial),
    TEXT_COLUMN("mission_start", missionStart),
    TEXT_COLUMN("first_sample", firstSample),
    TEXT_COLUMN("last_sample", lastSample),
    NUMBER_COLUMN("downloaded_at", COLUMN_INT64, downloadedAt),
    NUMBER_COLUMN("zone_offset", COLUMN_INT32, zoneOffset),
    TEXT_COLUMN("logger_clock", loggerClock),
    NUMBER_COLUMN("clock_offset", COLUMN_INT64, clockOffset),
    NUMBER_COLUMN("samples", COLUMN_INT32, samples),
    TEXT_COLUMN("unit", unit),
    NUMBER_COLUMN("low_threshold", COLUMN_REAL, lowThreshold),
    NUMBER_COLUMN("high_threshold", COLUMN_REAL, highThreshold),
    NUMBER_COLUMN("minimum", COLUMN_REAL, minimum),
    NUMBER_COLUMN("maximum", COLUMN_REAL, maximum),
    NUMBER_COLUMN("mean", COLUMN_REAL, mean),
    NUMBER_COLUMN("mean_kinetic", COLUMN_REAL, meanKinetic),
    NUMBER_COLUMN("minutes_below", COLUMN_INT64, minutesBelow),
    NUMBER_COLUMN("minutes_above", COLUMN_INT64, minutesAbove),
    NUMBER_COLUMN("low_alarms", COLUMN_INT32, lowAlarms),
    NUMBER_COLUMN("high_alarms", COLUMN_INT32, highAlarms),
    NUMBER_COLUMN("excursion", COLUMN_INT16, excursion),
    NUMBER_COLUMN("imported", COLUMN_INT16, imported),
    FILE_COLUMN("report_name", report, name),
    FILE_COLUMN("report_sha256", report, sha256),
    FILE_COLUMN("pdf_name", pdf, name),
    FILE_COLUMN("pdf_sha256", pdf, sha256),
    FILE_COLUMN("json_name", json, name),
    FILE_COLUMN("json_sha256", json, sha256),
    TEXT_COLUMN("previous_digest", previousDigest),
    TEXT_COLUMN("record_digest", recordDigest),
};
// The count has to be worked out here, where the array's length is known; the header declares the
// array without one.
const int RECORD_COLUMN_COUNT = static_cast<int>(sizeof RECORD_COLUMNS / sizeof RECORD_COLUMNS[0]);

// Copies the bytes out with memcpy instead of reading through a cast pointer, which keeps clear of
// the aliasing rules. Text and real columns give 0.
int64_t ColumnInteger(const MissionRecord& record, const RecordColumn& column) {
  const char* field = ColumnText(record, column);
  switch (column.kind) {
    case COLUMN_INT64: {
      int64_t value;
      std::memcpy(&value, field, sizeof value);
      return value;
    }
    case COLUMN_INT32: {
      int32_t value;
      std::memcpy(&value, field, sizeof value);
      return value;
    }
    case COLUMN_INT16: {
      int16_t value;
      std::memcpy(&value, field, sizeof value);
      return value;
    }
    default:
      return 0;
  }
}

// Narrows without a check, so a caller with a value from outside asks IntegerFits as well: 70000
// put into a COLUMN_INT16 field is kept as 4464. Text and real columns are left as they are.
void SetColumnInteger(MissionRecord& record, const RecordColumn& column, int64_t value) {
  char* field = ColumnText(record, column);
  if (column.kind == COLUMN_INT64) {
    std::memcpy(field, &value, sizeof value);
  } else if (column.kind == COLUMN_INT32) {
    const auto narrow = static_cast<int32_t>(value);
    std::memcpy(field, &narrow, sizeof narrow);
  } else if (column.kind == COLUMN_INT16) {
    const auto narrow = static_cast<int16_t>(value);
    std::memcpy(field, &narrow, sizeof narrow);
  }
}

// 40000 fits COLUMN_INT32 but not COLUMN_INT16, which ends at 32767. Text and real columns hold no
// integer, so the answer for them is false.
bool IntegerFits(const RecordColumn& column, int64_t value) {
  switch (column.kind) {
    case COLUMN_INT32:
      return value >= INT32_MIN && value <= INT32_MAX;
    case COLUMN_INT16:
      return value >= INT16_MIN && value <= INT16_MAX;
    default:
      return column.kind == COLUMN_INT64;
  }
}

// The kind is not checked: the column must be COLUMN_REAL, or the bytes of another field are read
// as a double.
double ColumnReal(const MissionRecord& record, const RecordColumn& column) {
  double value;
  std::memcpy(&value, ColumnText(record, column), sizeof value);
  return value;
}

void SetColumnReal(MissionRecord& record, const RecordColumn& column, double value) {
  std::memcpy(ColumnText(record, column), &value, sizeof value);
}

void FormatColumn(const MissionRecord& record, const RecordColumn& column, char* text,
                  std::size_t size) {
  switch (column.kind) {
    case COLUMN_TEXT:
      // The precision stops the read at the end of the field's array, even where the text in it
      // has no NUL.
      std::snprintf(text, size, "%.*s", static_cast<int>(column.size), ColumnText(record, column));
      return;
    case COLUMN_REAL:
      // 0.1 comes out as 0.10000000000000001: longer than needed, but the same value gives the
      // same text each time, which the digest relies on.
      std::snprintf(text, size, "%.17g", ColumnReal(record, column));
      return;
    default:
      std::snprintf(text, size, "%" PRId64, ColumnInteger(record, column));
      return;
  }
}

// The four figures are recognised by their offset in the record, not by name. With 0 samples
// `minimum` gives false, while `low_threshold` still gives true, as it was set and not measured.
bool ColumnHasValue(const MissionRecord& record, const RecordColumn& column) {
  if (record.samples > 0) return true;
  for (const std::size_t figure :
       {offsetof(MissionRecord, minimum), offsetof(MissionRecord, maximum),
        offsetof(MissionRecord, mean), offsetof(MissionRecord, meanKinetic)}) {
    if (column.offset == figure) return false;
  }
  return true;
}
