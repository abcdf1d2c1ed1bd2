// The printed report's body as a flow down its pages: a cursor (page and height), the page turn
// that closes a page with its footer and opens the next with its header line, and tables that
// split across pages, their heading and column titles repeated on each page they continue on.
// Nothing is placed below PdfBodyBottom(). With `draw` false the same code only measures, so that
// the pages can be counted before the first is drawn.
#pragma once

#include <string>
#include <vector>

#include "vanchart/drawing/drawing_canvas.h"
#include "vanchart/outputs/report_source.h"

struct PdfFlow {
  Canvas* canvas;
  bool draw;
  std::string header;          // the line at the top of every page after the first
  const ReportSource* source;  // for the footers
  int pages;                   // the count the footers give ("page N of M"), when drawing
  int page;                    // 1-based
  double y;                    // where the next thing goes
};

// A table of text cells under a heading. Each column but the last is as wide as `widths` says;
// the rows are drawn as they are, in order.
struct PdfTable {
  std::string heading;
  std::vector<std::string> titles;
  std::vector<double> widths;
  std::vector<std::vector<std::string>> rows;
  std::string none;  // the line under the heading when there is no row
};

// A flow on `canvas` at the top of page `page`, which has its header line when it is not page 1.
PdfFlow StartFlow(Canvas& canvas, bool draw, std::string header, const ReportSource& source,
                  int pages, int page);

// Draws the footer of the current page, ends it and begins the next below its header line.
void TurnPage(PdfFlow& flow);

// The room left on the current page above the footer.
double RoomLeft(const PdfFlow& flow);

// The height of a line of text in `style`.
double LineHeight(Canvas& canvas, const TextStyle& style);

// A heading ("Samples", or "Samples (continued)") at the cursor; the cursor goes below it.
void FlowHeading(PdfFlow& flow, const std::string& heading, bool continued);

// Lays out the table from the cursor on, turning pages as it needs; the cursor ends below it.
// The heading and the column titles never stand at a page's foot without a row under them.
void FlowTable(PdfFlow& flow, const PdfTable& table);

// The footer of page `page` of `pages`: the rule, the report file's name, its SHA-256 and the
// page number.
void DrawFooter(Canvas& canvas, const ReportSource& source, int page, int pages);
