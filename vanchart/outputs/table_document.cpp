// The document of tables, laid out once to count its pages and once to draw them.
#include "vanchart/outputs/table_document.h"

#include <cairo-pdf.h>

#include "vanchart/outputs/pdf_pages.h"
#include "vanchart/outputs/pdf_report.h"

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Every page of the document from the first; the pages it took.
int FlowDocument(Canvas& canvas, bool draw, const TableDocument& document, int pages) {
  PdfFlow flow = StartFlow(canvas, draw, document.header, document.source, pages, 1);
  if (draw) ShowText(canvas, PdfTitleStyle(), PDF_MARGIN, flow.y, document.title);
  flow.y += LineHeight(canvas, PdfTitleStyle()) + 8;
  for (const std::string& line : document.lines) {
    if (draw) ShowText(canvas, PdfValueStyle(), PDF_MARGIN, flow.y, line);
    flow.y += LineHeight(canvas, PdfValueStyle()) + 2;
  }
  flow.y += 10;
  for (const PdfTable& table : document.tables) {
    FlowTable(flow, table);
    flow.y += 10;
  }
  if (draw) DrawFooter(canvas, document.source, flow.page, pages);
  return flow.page;
}

}  // namespace

bool RenderTableDocument(const TableDocument& document, std::string& pdf, std::string& error) {
  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, A4_WIDTH, A4_HEIGHT);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, document.creator.c_str());
  // The document's own date, so that the same trail at the same moment gives the same bytes.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                 document.createdIso.c_str());
  Canvas canvas;
  std::string failure = "cannot start drawing";
  if (OpenCanvas(surface, canvas)) {
    const int pages = FlowDocument(canvas, false, document, 0);
    FlowDocument(canvas, true, document, pages);
    failure = CanvasFailure(canvas);
    CloseCanvas(canvas);
  }
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (failure.empty() && status != CAIRO_STATUS_SUCCESS) failure = cairo_status_to_string(status);
  if (!failure.empty()) error = "cannot make the PDF: " + failure;
  return failure.empty();
}
