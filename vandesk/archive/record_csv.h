// The export's rows: one line of comma-separated values per record, every column of the record
// under its column name, so a spreadsheet holds the summary across loggers.
#pragma once

#include <cstddef>

#include "vandesk/archive/mission_record.h"

// The header line, "id,name,serial,...\n"; the length written, as snprintf gives it.
int FormatCsvHeader(char* text, std::size_t size);

// One record's line; a value holding a comma, quote or line break is quoted, and a figure of a
// record without samples (ColumnHasValue) is empty.
int FormatCsvRow(const MissionRecord& record, char* text, std::size_t size);
