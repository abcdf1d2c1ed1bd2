// One row a kind of archived file; an unknown value reads as the report.
#include "vandesk/web/served_file_names.h"

#include "vandesk/web/web_responses.h"

const ServedFileNames& NamesOf(ServedFile kind) {
  static constexpr ServedFileNames kReport{"Report", "report.txt", TEXT_TYPE};
  static constexpr ServedFileNames kPdf{"PDF", "report.pdf", "application/pdf"};
  static constexpr ServedFileNames kJson{"JSON", "report.json", "application/json"};
  switch (kind) {
    case ServedFile::kPdf:
      return kPdf;
    case ServedFile::kJson:
      return kJson;
    case ServedFile::kReport:
      break;
  }
  return kReport;
}
