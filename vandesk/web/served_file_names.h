// What the web view calls each kind of archived file: the kind the archive records it as, its
// label on the pages, the last part of its URL and the media type it is served as, all in one row
// so that a kind is added in one place.
#pragma once

#include <string>

#include "vandesk/web/web_source.h"

struct ServedFileNames {
  ServedFile kind;
  int recorded;             // the archive's FileKind (vandesk/archive/mission_record.h)
  const char* label;        // "Report", "PDF", "JSON"
  const char* urlName;      // "report.txt", "report.pdf", "report.json"
  const char* urlSuffix;    // "txt", "pdf", "json": the URL name after its dot
  const char* contentType;  // the answer's Content-Type
};

// The row of `kind`; an unknown value reads as the report.
const ServedFileNames& NamesOf(ServedFile kind);

// The served kind of the archive's FileKind `recorded`; an unknown one reads as the report.
ServedFile ServedKindOf(int recorded);

// The served kind whose URL ends in `suffix`; an unknown one reads as the report.
ServedFile ServedKindOfSuffix(const std::string& suffix);
