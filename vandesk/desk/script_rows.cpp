// Reading the script tables: their rows, and each page read's weight by the pages it reads.
#include "vandesk/desk/script_rows.h"

#include <cstring>

#include "mission/alarm_log.h"
#include "mission/histogram.h"
#include "mission/mission_status.h"
#include "mission/temperature_log.h"

namespace {

// A stream of pages on the bus: its select and read command, then each page with its CRC.
constexpr int STREAM_BYTES = 12;
constexpr int PAGE_BYTES = PAGE_SIZE + 2;

int StreamBytes(int pages) {
  return STREAM_BYTES + pages * PAGE_BYTES;
}

// The pages a setup row chooses for the OP_READ_PAGES row after it, from the buffers they fill.
int PagesChosenBy(uint16_t op) {
  if (op == OP_SETUP_ALARM_READ) return ALARM_PAGES_SIZE / PAGE_SIZE;
  if (op == OP_SETUP_HISTOGRAM_READ) return HISTOGRAM_PAGES_SIZE / PAGE_SIZE;
  if (op == OP_SETUP_LOG_READ) return LOG_SAMPLES / PAGE_SIZE;
  return 0;
}

// The bytes row `row` of `script` reads from the logger's pages.
int RowBytes(StepScript script, int row) {
  const uint16_t op = script[row].op;
  if (op == OP_READ_STATUS) return StreamBytes(1);
  if (op != OP_READ_PAGES) return 0;
  for (int before = row - 1; before >= 0; --before) {
    const int pages = PagesChosenBy(script[before].op);
    if (pages > 0) return StreamBytes(pages);
  }
  return 0;
}

bool SameDescription(const StepRecord& row, const std::string& description) {
  return description.size() <= sizeof row.description &&
         std::strncmp(row.description, description.c_str(), sizeof row.description) == 0;
}

}  // namespace

int ScriptRowCount(StepScript script) {
  int count = 0;
  while (script[count].op != OP_FINISHED)
    ++count;
  return count + 1;
}

int FindRowByDescription(StepScript script, int from, const std::string& description) {
  const int count = ScriptRowCount(script);
  for (int step = 0; step < count; ++step) {
    const int row = ((from < 0 ? 0 : from) + step) % count;
    if (SameDescription(script[row], description)) return row;
  }
  return -1;
}

int FindRowByOp(StepScript script, uint16_t op) {
  const int count = ScriptRowCount(script);
  for (int row = 0; row < count; ++row) {
    if (script[row].op == op) return row;
  }
  return -1;
}

int DownloadPercent(StepScript script, int row) {
  const int count = ScriptRowCount(script);
  int before = 0;
  int total = 0;
  for (int each = 0; each < count; ++each) {
    const int bytes = RowBytes(script, each);
    if (each < row) before += bytes;
    total += bytes;
  }
  return total == 0 ? 0 : (before * 100 + total / 2) / total;
}
