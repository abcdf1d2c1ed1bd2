// Plans the printed report's pages and draws them on cairo's PDF surface.
#include "vanchart/outputs/pdf_report.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include "vanchart/drawing/chart_drawing.h"
#include "vanchart/drawing/checked_conversion.h"
#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/report/text_join.h"

namespace {

constexpr double kBlockGap = 16;
// Bounds the columns of samples whatever the measured sizes: an A4 page has room for six.
constexpr int64_t kBlocksMax = 100;

// Cairo hands over the PDF in pieces while the surface lives, and `closure` is the string given at
// its creation, which must therefore stay in place until the surface is finished. The explicit
// length keeps zero bytes in the data.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Page 1 belongs to no flow, so its footer and end are written out here. From page 2 on, the calls
// and their order must match those in PlanPdf, or the "of M" in the footers would differ from the
// pages drawn.
void DrawPages(Canvas& canvas, const ChartReport& report, const MissionStatistics& stats,
               const PdfContext& context, const PdfPlan& plan) {
  FirstPageTop(canvas, report, stats, context, true);
  DrawChart(canvas, report, LayoutChart(canvas, report, plan.chart));
  DrawFooter(canvas, context.source, 1, plan.pages);
  cairo_show_page(canvas.cr);
  PdfFlow flow = StartFlow(canvas, true, TablePagesHeader(report, context.document.timeZone),
                           context.source, plan.pages, 2);
  FlowTablePages(flow, report, plan);
  if (context.signOff) FlowSignOff(flow, report);
  // TurnPage closes a page only on the way to the next, so the last one is closed here.
  DrawFooter(canvas, context.source, flow.page, plan.pages);
  cairo_show_page(canvas.cr);
}

}  // namespace

// Draws nothing. The row and column sizes are filled in before FlowTablePages is handed the plan,
// and `pages` stays 0 until the flow has run to its end.
PdfPlan PlanPdf(Canvas& measure, const ChartReport& report, const MissionStatistics& stats,
                const PdfContext& context) {
  PdfPlan plan{};
  const double chartTop = FirstPageTop(measure, report, stats, context, false) + 10;
  // With a 7.5 point font this is 6, so the frame runs from 34 to 561.276 across the page.
  const double inset = 0.8 * PDF_CHART_FONT;  // the chart's own margin, taken from the page's
  plan.chart = {{PDF_MARGIN - inset, chartTop, A4_WIDTH - PDF_MARGIN + inset, PdfBodyBottom()},
                PDF_CHART_FONT,
                false,
                context.document.timeZone};
  plan.rowHeight = LineHeight(measure, PdfRowStyle()) + 1.2;
  // The sample text sets the column's width in the fixed-width row face, where the number of
  // characters counts and not which digits they are.
  plan.blockWidth = MeasureText(measure, PdfRowStyle(), "0000-00-00 00:00  -000.0").width;
  plan.blockGap = kBlockGap;
  const double width = A4_WIDTH - 2 * PDF_MARGIN;
  // n columns need n widths and n - 1 gaps, so one gap is added to the page's width before
  // dividing. At a width of 108, 531.276 / 124 gives 4 columns taking 480 of the 515.276 points;
  // five would need 604.
  plan.blocks = static_cast<int>(
      FloorWithin((width + plan.blockGap) / (plan.blockWidth + plan.blockGap), 1, kBlocksMax));
  // The flow keeps this object's address. Without drawing, TurnPage leaves out the footer, so
  // neither the empty source nor the count of 0 is shown.
  static const ReportSource kMeasuring{};
  PdfFlow flow = StartFlow(measure, false, TablePagesHeader(report, context.document.timeZone),
                           kMeasuring, 0, 2);
  FlowTablePages(flow, report, plan);
  if (context.signOff) FlowSignOff(flow, report);
  // The flow began at page 2, so its last page number is also the count: two turns give 4.
  plan.pages = flow.page;
  return plan;
}

bool RenderPdfReport(const ChartReport& report, const MissionStatistics& stats,
                     const PdfContext& context, std::string& pdf, std::string& error) {
  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, A4_WIDTH, A4_HEIGHT);
  const std::string title = Joined({"VX7140 ", report.serialNumber, " mission report"});
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  // The two literals are joined at compile time, so VANTOR_VERSION must expand to a string
  // literal.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vanchart " VANTOR_VERSION);
  // The document's own date, so that a fixed SOURCE_DATE_EPOCH gives the same bytes.
  const std::string created = FormatIsoMadeAt(context.document);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
  Canvas canvas;
  // Stands as the reason when OpenCanvas fails; otherwise CanvasFailure replaces it, with an empty
  // text meaning success.
  std::string failure = "cannot start drawing";
  if (OpenCanvas(surface, canvas)) {
    // The plan is an argument, so it is complete before DrawPages puts down its first mark on the
    // same canvas.
    DrawPages(canvas, report, stats, context, PlanPdf(canvas, report, stats, context));
    failure = CanvasFailure(canvas);
    CloseCanvas(canvas);
  }
  // Finishing writes out the rest of the PDF through AppendBytes, so the status is read after it,
  // and before the surface is destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // A failure found while drawing is kept, being the earlier one.
  if (failure.empty() && status != CAIRO_STATUS_SUCCESS) failure = cairo_status_to_string(status);
  if (!failure.empty()) error = "cannot make the PDF report: " + failure;
  return failure.empty();
}
