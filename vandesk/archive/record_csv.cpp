// Export rows as comma-separated values.
#include "vandesk/archive/record_csv.h"

#include <cstdio>
#include <cstring>

#include "vandesk/archive/record_columns.h"

namespace {

// Appends to a bounded text, counting what would have been written.
struct Line {
  char* text;
  std::size_t size;
  std::size_t length = 0;

  void Put(char c) {
    if (length + 1 < size) text[length] = c;
    ++length;
  }

  void PutValue(const char* value) {
    const bool quoted = std::strpbrk(value, ",\"\r\n") != nullptr;
    if (quoted) Put('"');
    for (const char* c = value; *c != '\0'; ++c) {
      if (*c == '"') Put('"');
      Put(*c);
    }
    if (quoted) Put('"');
  }

  int End() {
    Put('\n');
    if (size > 0) text[length < size ? length : size - 1] = '\0';
    return static_cast<int>(length);
  }
};

}  // namespace

int FormatCsvHeader(char* text, std::size_t size) {
  Line line{text, size};
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    if (i > 0) line.Put(',');
    line.PutValue(RECORD_COLUMNS[i].name);
  }
  return line.End();
}

int FormatCsvRow(const MissionRecord& record, char* text, std::size_t size) {
  Line line{text, size};
  char value[RECORD_NAME_SIZE + 8];
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    if (i > 0) line.Put(',');
    // A figure without samples is an empty field, as a spreadsheet reads a missing value.
    if (!ColumnHasValue(record, RECORD_COLUMNS[i])) continue;
    FormatColumn(record, RECORD_COLUMNS[i], value, sizeof value);
    line.PutValue(value);
  }
  return line.End();
}
