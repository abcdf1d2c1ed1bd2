// One row a kind of archived file.
#include "vandesk/web/served_file_names.h"

#include <iterator>

#include "vandesk/archive/mission_record.h"
#include "vandesk/web/web_responses.h"

namespace {

// The first row is the fallback of all three lookups below, so the report must stay first. The
// table lives as long as the program, which keeps the reference NamesOf returns valid.
constexpr ServedFileNames SERVED_FILES[] = {
    {SERVED_REPORT, FILE_REPORT, "Report", "report.txt", "txt", TEXT_TYPE},
    {SERVED_PDF, FILE_PDF, "PDF", "report.pdf", "pdf", "application/pdf"},
    {SERVED_JSON, FILE_JSON, "JSON", "report.json", "json", "application/json"},
};

}  // namespace

const ServedFileNames& NamesOf(ServedFile kind) {
  for (const ServedFileNames& row : SERVED_FILES) {
    if (row.kind == kind) return row;
  }
  return SERVED_FILES[0];
}

ServedFile ServedKindOf(int recorded) {
  for (const ServedFileNames& row : SERVED_FILES) {
    if (row.recorded == recorded) return row.kind;
  }
  return SERVED_FILES[0].kind;
}

// The comparison is exact and without the dot: "pdf" finds the PDF row, while ".pdf" and "PDF"
// fall back.
ServedFile ServedKindOfSuffix(const std::string& suffix) {
  for (const ServedFileNames& row : SERVED_FILES) {
    if (suffix == row.urlSuffix) return row.kind;
  }
  return SERVED_FILES[0].kind;
}
