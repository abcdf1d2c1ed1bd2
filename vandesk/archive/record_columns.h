// The record's fields as a table of columns: the one description from which the store binds
// and reads its rows, the digest writes its canonical text, and the export writes its rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vandesk/archive/mission_record.h"

enum ColumnKind : int16_t { COLUMN_TEXT, COLUMN_INT64, COLUMN_INT32, COLUMN_INT16, COLUMN_REAL };

struct RecordColumn {
  const char* name;  // the column of the database, and the name in the canonical text
  ColumnKind kind;
  std::size_t offset;  // of the field in MissionRecord
  std::size_t size;    // of a text field's array
};

// Every column in the table's order; the last one is the record's own digest.
extern const RecordColumn RECORD_COLUMNS[];
extern const int RECORD_COLUMN_COUNT;

// The field of a column in a record.
inline char* ColumnText(MissionRecord& record, const RecordColumn& column) {
  return reinterpret_cast<char*>(&record) + column.offset;
}
inline const char* ColumnText(const MissionRecord& record, const RecordColumn& column) {
  return reinterpret_cast<const char*>(&record) + column.offset;
}
int64_t ColumnInteger(const MissionRecord& record, const RecordColumn& column);
void SetColumnInteger(MissionRecord& record, const RecordColumn& column, int64_t value);
double ColumnReal(const MissionRecord& record, const RecordColumn& column);
void SetColumnReal(MissionRecord& record, const RecordColumn& column, double value);

// False for a figure worked out from the log (minimum, maximum, mean, mean kinetic) of a record
// without samples: it holds 0 but means nothing, so the outputs give no value for it.
bool ColumnHasValue(const MissionRecord& record, const RecordColumn& column);

// Whether an integer the store holds fits the column's field whole.
bool IntegerFits(const RecordColumn& column, int64_t value);

// The column's value as text: integers in decimal, reals with 17 significant digits (they read
// back to the same value), texts as they are. At most `size` bytes, NUL included.
void FormatColumn(const MissionRecord& record, const RecordColumn& column, char* text,
                  std::size_t size);
