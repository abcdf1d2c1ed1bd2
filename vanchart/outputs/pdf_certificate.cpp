// Lays out a certificate's sections down its pages, measuring first to count the pages.
#include "vanchart/outputs/pdf_certificate.h"

#include <cairo-pdf.h>

#include <algorithm>

#include "vanchart/outputs/pdf_pages.h"

namespace {

// Widths and gaps are in points, the unit of a cairo PDF surface. Names wrap at kNameWidth - 8 =
// 132, which leaves 8 points clear before the value column.
constexpr double kNameWidth = 140;
constexpr double kRowGap = 3;
constexpr double kSectionGap = 12;

// Cairo hands over the PDF in pieces; `closure` is the string given when the surface was created,
// so that string must outlive the surface's finish.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

double ValueWidth() {
  return A4_WIDTH - 2 * PDF_MARGIN - kNameWidth;
}

// One named value at the cursor, on the next page when it does not fit the rest of this one.
void FlowRow(PdfFlow& flow, const std::string& name, const std::string& value) {
  Canvas& canvas = *flow.canvas;
  // Measured with the same styles and widths as the drawing below, so the height matches what is
  // shown; the taller of the two cells sets the row.
  const double height = std::max(MeasureText(canvas, PdfNameStyle(), name, kNameWidth - 8).height,
                                 MeasureText(canvas, PdfValueStyle(), value, ValueWidth()).height);
  if (RoomLeft(flow) < height) TurnPage(flow);
  if (flow.draw) {
    ShowText(canvas, PdfNameStyle(), PDF_MARGIN, flow.y, name, kNameWidth - 8);
    ShowText(canvas, PdfValueStyle(), PDF_MARGIN + kNameWidth, flow.y, value, ValueWidth());
  }
  // The cursor moves in the measuring pass too, so both passes turn pages at the same rows.
  flow.y += height + kRowGap;
}

void FlowSection(PdfFlow& flow, const CertificateSection& section) {
  Canvas& canvas = *flow.canvas;
  // Room for the heading and one line of value, so that a heading is not left alone at the foot of
  // a page.
  const double head = LineHeight(canvas, PdfHeadingStyle()) + LineHeight(canvas, PdfValueStyle());
  if (RoomLeft(flow) < head + kSectionGap) TurnPage(flow);
  FlowHeading(flow, section.heading, false);
  if (section.rows.empty()) {
    if (flow.draw) ShowText(canvas, PdfValueStyle(), PDF_MARGIN, flow.y, section.none);
    flow.y += LineHeight(canvas, PdfValueStyle()) + kRowGap;
  }
  for (const auto& [name, value] : section.rows)
    FlowRow(flow, name, value);
  flow.y += kSectionGap;
}

// Every page's content; gives the count of pages it took.
int FlowCertificate(Canvas& canvas, bool draw, const CertificateContent& content, int pages) {
  PdfFlow flow =
      StartFlow(canvas, draw, content.title + ": " + content.subtitle, content.source, pages, 1);
  if (draw) ShowText(canvas, PdfTitleStyle(), PDF_MARGIN, flow.y, content.title);
  flow.y += LineHeight(canvas, PdfTitleStyle()) + 4;
  // The subtitle may wrap, so its height is measured, not taken as one line.
  const double subtitle =
      MeasureText(canvas, PdfValueStyle(), content.subtitle, A4_WIDTH - 2 * PDF_MARGIN).height;
  if (draw) {
    ShowText(canvas, PdfValueStyle(), PDF_MARGIN, flow.y, content.subtitle,
             A4_WIDTH - 2 * PDF_MARGIN);
  }
  flow.y += subtitle + kSectionGap;
  for (const CertificateSection& section : content.sections)
    FlowSection(flow, section);
  // No page turn follows the last page, so its footer and its output are done here.
  if (draw) {
    DrawFooter(canvas, content.source, flow.page, pages);
    cairo_show_page(canvas.cr);
  }
  return flow.page;
}

}  // namespace

bool RenderCertificatePdf(const CertificateContent& content, const DocumentFacts& document,
                          std::string& pdf, std::string& error) {
  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, A4_WIDTH, A4_HEIGHT);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, content.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, document.madeBy.c_str());
  const std::string created = FormatIsoMadeAt(document);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
  Canvas canvas;
  // Stands if the canvas cannot be opened; otherwise replaced by the canvas's own failure, where
  // empty means success.
  std::string failure = "cannot start drawing";
  if (OpenCanvas(surface, canvas)) {
    // The footer needs the total before the first page is drawn, so a pass that draws nothing
    // counts the pages.
    const int pages = FlowCertificate(canvas, false, content, 0);
    FlowCertificate(canvas, true, content, pages);
    failure = CanvasFailure(canvas);
    CloseCanvas(canvas);
  }
  // Finishing writes out the rest of the document through AppendBytes, so the status is read after
  // it, and before the surface is destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // An earlier failure is kept, as it is nearer the cause.
  if (failure.empty() && status != CAIRO_STATUS_SUCCESS) failure = cairo_status_to_string(status);
  if (!failure.empty()) error = "cannot make the certificate: " + failure;
  return failure.empty();
}
