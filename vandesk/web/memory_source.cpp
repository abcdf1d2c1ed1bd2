// The in-memory archive: a vector in id order, searched from the end for keyset pages.
#include "vandesk/web/memory_source.h"

#include <algorithm>

// Answers archive queries from a vector kept in ascending id order, on which both Find and the
// paging in ListMissions do a binary search. The query methods first ask Failing, so a planted
// failure overrides whatever is stored, and results are copied out to the caller. MissionMatches
// decides which rows a list shows; an empty serial or date in the filter sets no limit.
bool MissionMatches(const MissionRow& row, const MissionFilter& filter) {
  if (!filter.serial.empty() && row.serial != filter.serial) return false;
  // Cutting the time off makes `until` include its whole day; the comparison is by text, which
  // follows the calendar for dates written like 2024-03-04.
  const std::string day = row.downloadedAt.substr(0, 10);
  if (!filter.since.empty() && day < filter.since) return false;
  if (!filter.until.empty() && day > filter.until) return false;
  return !filter.excursionsOnly || row.excursion;
}

// The order of ids is not checked here; one added out of order would break the binary searches.
void MemorySource::Add(MemoryMission mission) {
  missions_.push_back(std::move(mission));
}

// The pointer leads into missions_, so a later Add may invalidate it.
const MemoryMission* MemorySource::Find(std::int64_t id) const {
  auto at = std::lower_bound(
      missions_.begin(), missions_.end(), id,
      [](const MemoryMission& mission, std::int64_t key) { return mission.detail.row.id < key; });
  if (at == missions_.end() || at->detail.row.id != id) return nullptr;
  return &*at;
}

// An empty failure text means no failure, and `error` is then left alone.
bool MemorySource::Failing(std::string& error) const {
  if (failure_.empty()) return false;
  error = failure_;
  return true;
}

// Walks from the newest id to the oldest. With ids 1, 2, 3 and 5, beforeId 5 and limit 2, the walk
// starts below 5, returns 3 and 2, then meets 1 and sets `more`.
SourceResult MemorySource::ListMissions(const MissionFilter& filter, std::vector<MissionRow>& rows,
                                        bool& more, std::string& error) {
  rows.clear();
  more = false;
  if (Failing(error)) return SOURCE_FAILED;
  auto end = missions_.end();
  if (filter.beforeId > 0) {
    // Finds the first id not below beforeId, so that mission itself is left out, and beforeId need
    // not exist.
    end = std::lower_bound(
        missions_.begin(), missions_.end(), filter.beforeId,
        [](const MemoryMission& mission, std::int64_t key) { return mission.detail.row.id < key; });
  }
  for (auto at = end; at != missions_.begin();) {
    --at;
    if (!MissionMatches(at->detail.row, filter)) continue;
    // Tested only after a row has matched, so `more` promises at least one further match, not
    // merely older missions.
    if (static_cast<std::int32_t>(rows.size()) == filter.limit) {
      more = true;
      break;
    }
    rows.push_back(at->detail.row);
  }
  return SOURCE_OK;
}

SourceResult MemorySource::ShowMission(std::int64_t id, MissionDetail& detail, std::string& error) {
  if (Failing(error)) return SOURCE_FAILED;
  const MemoryMission* mission = Find(id);
  if (mission == nullptr) return SOURCE_NOT_FOUND;
  detail = mission->detail;
  return SOURCE_OK;
}

SourceResult MemorySource::ReadFile(std::int64_t id, ServedFile kind, ArchivedFile& file,
                                    std::string& bytes, std::string& error) {
  if (Failing(error)) return SOURCE_FAILED;
  const MemoryMission* mission = Find(id);
  if (mission == nullptr) return SOURCE_NOT_FOUND;
  auto record = std::find_if(mission->detail.files.begin(), mission->detail.files.end(),
                             [kind](const ArchivedFile& each) { return each.kind == kind; });
  // The record and the bytes are stored separately and both must be present; otherwise neither
  // output is touched.
  auto stored = mission->fileBytes.find(kind);
  if (record == mission->detail.files.end() || stored == mission->fileBytes.end()) {
    return SOURCE_NOT_FOUND;
  }
  file = *record;
  bytes = stored->second;
  return SOURCE_OK;
}

SourceResult MemorySource::DrawChart(std::int64_t id, std::string& svg, std::string& error) {
  if (Failing(error)) return SOURCE_FAILED;
  const MemoryMission* mission = Find(id);
  if (mission == nullptr) return SOURCE_NOT_FOUND;
  svg = mission->chartSvg;
  return SOURCE_OK;
}

// Gives rows oldest first, unlike ListMissions, which is the order LayOutLoggerChart expects. A
// serial without missions is reported as not found.
SourceResult MemorySource::LoggerHistory(const std::string& serial, std::vector<MissionRow>& rows,
                                         std::string& error) {
  rows.clear();
  if (Failing(error)) return SOURCE_FAILED;
  for (const MemoryMission& mission : missions_) {
    if (mission.detail.row.serial == serial) rows.push_back(mission.detail.row);
  }
  return rows.empty() ? SOURCE_NOT_FOUND : SOURCE_OK;
}
