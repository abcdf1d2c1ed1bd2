// The archive's records and reports in the web view's words: a record as a missions row, its
// download facts, the report's statistics and alarm periods through vanchart's libraries, and
// one mission's verify check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/archive/mission_record.h"
#include "vandesk/archive/record_check.h"
#include "vandesk/web/web_source.h"

// The row of the missions table; its verify state is left to the caller.
MissionRow RowOfRecord(const MissionRecord& record);

// "2024-03-04 17:30 +01:00": the PC's local time of the download with its offset.
std::string DownloadTimeText(std::int64_t downloadedAt, std::int32_t zoneOffset);

// The seconds (UTC) at which the local day YYYY-MM-DD begins, in this machine's zone.
std::int64_t LocalDayStart(const std::string& date);

// What the desk recorded of the download: name, times, clock, origin, digests.
std::vector<Fact> DownloadFacts(const MissionRecord& record);

// A time as the record keeps it ("2027-01-05T02:47:09") as people read it, to the minute
// ("2027-01-05 02:47") or with its seconds; "na" for none.
std::string ReadableRecordTime(const char* text, bool seconds);

// The record's own figures, for a mission whose report cannot be read; "na" without samples.
std::vector<Fact> RecordStatistics(const MissionRecord& record);

// The statistics, the mission's settings and the alarm periods, read from the report's text
// through vanchart's libraries; false with the line where reading stopped.
bool ReportFacts(const std::string& report, std::vector<Fact>& statistics,
                 std::vector<Fact>& settings, std::vector<AlarmRow>& alarms, std::string& error);

// What is wrong with one file of the record's check, in the page's words ("is missing").
std::string FileProblem(const RecordFinding& found);

// The findings of the record's check (vandesk/archive/record_check.h) in the page's words, the
// record's own first; `previousMissing` when the record before it is not in the archive.
void RecordProblems(const MissionRecord& record, bool previousMissing, const RecordCheck& check,
                    std::vector<std::string>& problems);
