// What the web view calls each kind of archived file: its label on the pages, the last part of
// its URL and the media type it is served as, all in one row so that a kind is added in one place.
#pragma once

#include "vandesk/web/web_source.h"

struct ServedFileNames {
  const char* label;        // "Report", "PDF", "JSON"
  const char* urlName;      // "report.txt", "report.pdf", "report.json"
  const char* contentType;  // the answer's Content-Type
};

// The row of `kind`.
const ServedFileNames& NamesOf(ServedFile kind);
