// A plain printed document of tables on A4 pages, for records that are not a mission's report:
// a title, a few lines under it, then each table flowing over as many pages as it needs, its
// heading and column titles repeated where it continues. Every page carries "page N of M" and
// the footer naming the document's source and its SHA-256, as the mission report's pages do.
#pragma once

#include <string>
#include <vector>

#include "vanchart/outputs/pdf_page_flow.h"
#include "vanchart/outputs/report_source.h"

struct TableDocument {
  std::string title;               // page 1's title, and the document's own
  std::vector<std::string> lines;  // under the title
  std::vector<PdfTable> tables;
  std::string header;      // the line at the top of every page after the first
  ReportSource source;     // the footer's name and SHA-256
  std::string createdIso;  // the document's creation date, "YYYY-MM-DDTHH:MM:SS+HH:MM"
  std::string creator;     // "vandesk 1.03"
};

// True with the document's bytes in `pdf`; false with a one-line reason.
bool RenderTableDocument(const TableDocument& document, std::string& pdf, std::string& error);
