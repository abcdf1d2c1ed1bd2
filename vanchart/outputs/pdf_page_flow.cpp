// The flow of the printed report's body down its pages, and the splitting of tables.
#include "vanchart/outputs/pdf_page_flow.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"

namespace {

constexpr double kHeadingGap = 4;
constexpr double kTitlesGap = 2;
constexpr double kCellGap = 16;
// PlanPdf adds the same 1.2 to a sample row's line height with a figure of its own, so the two
// change together if sample rows and table rows are to stay equally tall.
constexpr double kRowLeading = 1.2;

// The header line of a page after the first; the cursor goes below it.
void DrawHeader(PdfFlow& flow) {
  if (flow.draw) ShowText(*flow.canvas, PdfFooterStyle(), PDF_MARGIN, PDF_MARGIN, flow.header);
  // The cursor is set outright, whatever it was before, and also when nothing is drawn, so that a
  // measured page begins its body at the same height as a drawn one.
  flow.y = PDF_MARGIN + LineHeight(*flow.canvas, PdfFooterStyle()) + 10;
}

double RowHeight(Canvas& canvas) {
  return LineHeight(canvas, PdfRowStyle()) + kRowLeading;
}

// A row of cells at the cursor, each column at its width; the cursor goes below it.
void FlowRow(PdfFlow& flow, const PdfTable& table, const std::vector<std::string>& cells,
             const TextStyle& style, double height) {
  double x = PDF_MARGIN;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (flow.draw) ShowText(*flow.canvas, style, x, flow.y, cells[c]);
    // A column without an entry in `widths` counts as 0 wide, which does no harm to the last one,
    // as nothing follows it. With widths {100, 50} and three cells, the cells start at 40, 156 and
    // 222.
    x += (c < table.widths.size() ? table.widths[c] : 0) + kCellGap;
  }
  flow.y += height;
}

// The heading and the column titles, on a new page when not even one row would fit below them.
void TableHead(PdfFlow& flow, const PdfTable& table, bool continued) {
  Canvas& canvas = *flow.canvas;
  // This sum must equal what FlowHeading and the FlowRow below add to the cursor; a gap changed in
  // one place only would let the titles stand without a row under them.
  const double head = LineHeight(canvas, PdfHeadingStyle()) + kHeadingGap +
                      LineHeight(canvas, PdfColumnStyle()) + kTitlesGap;
  if (RoomLeft(flow) < head + RowHeight(canvas)) TurnPage(flow);
  FlowHeading(flow, table.heading, continued);
  FlowRow(flow, table, table.titles, PdfColumnStyle(),
          LineHeight(canvas, PdfColumnStyle()) + kTitlesGap);
}

}  // namespace

// The flow keeps the addresses of `canvas` and `source`, so both must outlive it. When drawing,
// the page before must already be ended, because the header line of a page after the first is
// drawn at once.
PdfFlow StartFlow(Canvas& canvas, bool draw, std::string header, const ReportSource& source,
                  int pages, int page) {
  PdfFlow flow = {&canvas, draw, std::move(header), &source, pages, page, PDF_MARGIN};
  if (page > 1) DrawHeader(flow);
  return flow;
}

// The footer has to come before cairo_show_page, which emits the page. The page number rises in
// both modes, and PlanPdf's count rests on that. The header is read at the turn, so a caller that
// changes flow.header first, as FlowSignOff does, gets the new line on the next page.
void TurnPage(PdfFlow& flow) {
  if (flow.draw) {
    DrawFooter(*flow.canvas, *flow.source, flow.page, flow.pages);
    cairo_show_page(flow.canvas->cr);
  }
  ++flow.page;
  DrawHeader(flow);
}

// The body ends at 841.89 - 40 - 24 - 8 = 769.89, so a cursor at 700 has 69.89 points left. The
// result is negative once the cursor has passed that height.
double RoomLeft(const PdfFlow& flow) {
  return PdfBodyBottom() - flow.y;
}

double LineHeight(Canvas& canvas, const TextStyle& style) {
  // One digit stands for any text, so heights follow from the style alone and not from what the
  // cells hold.
  return MeasureText(canvas, style, "0").height;
}

// No room is checked here; TableHead and FlowTable do that before they call.
void FlowHeading(PdfFlow& flow, const std::string& heading, bool continued) {
  const std::string shown = continued ? Joined({heading, " (continued)"}) : heading;
  if (flow.draw) ShowText(*flow.canvas, PdfHeadingStyle(), PDF_MARGIN, flow.y, shown);
  flow.y += LineHeight(*flow.canvas, PdfHeadingStyle()) + kHeadingGap;
}

void FlowTable(PdfFlow& flow, const PdfTable& table) {
  Canvas& canvas = *flow.canvas;
  const double rowHeight = RowHeight(canvas);
  if (table.rows.empty()) {
    // Heading and `none` line are measured together so that a page turn cannot part them; the
    // column titles are left out.
    const double needed =
        LineHeight(canvas, PdfHeadingStyle()) + kHeadingGap + LineHeight(canvas, PdfValueStyle());
    if (RoomLeft(flow) < needed) TurnPage(flow);
    FlowHeading(flow, table.heading, false);
    if (flow.draw) ShowText(canvas, PdfValueStyle(), PDF_MARGIN, flow.y, table.none);
    flow.y += LineHeight(canvas, PdfValueStyle());
    return;
  }
  TableHead(flow, table, false);
  for (const std::vector<std::string>& row : table.rows) {
    // A row that fits exactly stays on the page. After a turn the heading and titles are laid out
    // again before the row that did not fit, so no row is skipped or repeated.
    if (RoomLeft(flow) < rowHeight) {
      TurnPage(flow);
      TableHead(flow, table, true);
    }
    FlowRow(flow, table, row, PdfRowStyle(), rowHeight);
  }
}

// Draws whatever the flow's mode, so callers must reach it only when drawing. The rule lies at
// 777.89, 8 points below the lowest the body may reach.
void DrawFooter(Canvas& canvas, const ReportSource& source, int page, int pages) {
  const double rule = A4_HEIGHT - PDF_MARGIN - PDF_FOOTER_HEIGHT;
  const double right = A4_WIDTH - PDF_MARGIN;
  StrokeLine(canvas, COLOUR_RULE, 0.5, {PDF_MARGIN, rule}, {right, rule});
  const std::string number = Joined({"page ", std::to_string(page), " of ", std::to_string(pages)});
  // The number is measured first because the file name gets only the width it leaves, less 20
  // points between them: a number 40 points wide leaves 455.276.
  const double numberWidth = MeasureText(canvas, PdfFooterStyle(), number).width;
  ShowText(canvas, PdfFooterStyle(), right - numberWidth, rule + 3, number);
  ShowTextWithin(canvas, PdfFooterStyle(), PDF_MARGIN, rule + 3,
                 Joined({"Report file: ", source.name}), right - numberWidth - 20 - PDF_MARGIN);
  const double second = rule + 3 + MeasureText(canvas, PdfFooterStyle(), number).height + 1;
  ShowText(canvas, PdfDigestStyle(), PDF_MARGIN, second, Joined({"SHA-256: ", source.sha256}));
}
