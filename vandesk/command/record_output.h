// Records written out: the rows of list (an aligned table on a terminal, tab-separated
// otherwise), CSV and JSON of every column, and one record in full for show.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vandesk/archive/mission_record.h"

// list's columns for one record.
std::vector<std::string> ListRow(const MissionRecord& record);
std::vector<std::string> ListHeader();

// Rows whose columns line up, each padded to the widest of its column, two blanks apart.
bool PrintAlignedRows(std::FILE* out, const std::vector<std::vector<std::string>>& rows);

// Tab-separated, one line a row.
bool PrintTabbedRow(std::FILE* out, const std::vector<std::string>& row);

// The record as one JSON object of every column (no line break).
std::string RecordJson(const MissionRecord& record);

// "name: value" a line for every column, the values aligned; then, for a mission recorded
// before, "same mission as record N".
std::string RecordInFull(const MissionRecord& record);

// "same mission as record N", for a record whose mission an earlier one holds.
std::string SameMissionText(const MissionRecord& record);
