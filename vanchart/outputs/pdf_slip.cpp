// The slip drawn on cairo's PDF surface with the printed report's looks.
#include "vanchart/outputs/pdf_slip.h"

#include <cairo-pdf.h>

#include "vanchart/outputs/pdf_pages.h"

namespace {

// Values start at 40 + 120 = 160 and have 395.276 points before they wrap.
constexpr double NAME_WIDTH = 120;
constexpr double ROW_GAP = 6;
constexpr double SIGN_LINE_WIDTH = 200;

// May be called many times for one slip, so it appends to the string that RenderPdfSlip emptied
// beforehand.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

TextStyle FixedValueStyle() {
  return {9, TextFace::kMono, COLOUR_TEXT};
}

// Two points larger than the report's PdfValueStyle, which the slip still uses for its note.
TextStyle ValueStyle() {
  return {10, TextFace::kSans, COLOUR_TEXT};
}

TextStyle NameStyle() {
  return {10, TextFace::kSans, COLOUR_QUIET_TEXT};
}

// Lays out from the top down with one cursor, `y`: each text is measured with the style and width
// it was drawn with, so that what follows starts below its last wrapped line.
void DrawSlip(Canvas& canvas, const PdfSlip& slip) {
  const double width = A4_WIDTH - 2 * PDF_MARGIN;
  double y = PDF_MARGIN;
  ShowText(canvas, PdfTitleStyle(), PDF_MARGIN, y, slip.title);
  y += MeasureText(canvas, PdfTitleStyle(), slip.title).height + 3 * ROW_GAP;
  const double valueWidth = width - NAME_WIDTH;
  for (const SlipRow& row : slip.rows) {
    const TextStyle style = row.fixedFace ? FixedValueStyle() : ValueStyle();
    ShowText(canvas, NameStyle(), PDF_MARGIN, y, row.name);
    ShowText(canvas, style, PDF_MARGIN + NAME_WIDTH, y, row.value, valueWidth);
    const double height = MeasureText(canvas, style, row.value, valueWidth).height;
    // A row takes at least 12 points, as only the value is measured and the name beside it needs
    // its line too. A value 9 high moves the cursor by 18, one wrapped to 35 by 41.
    y += (height > 12 ? height : 12) + ROW_GAP;
  }
  // An empty note takes no room, not even the gap above it.
  if (!slip.note.empty()) {
    y += 2 * ROW_GAP;
    ShowText(canvas, PdfValueStyle(), PDF_MARGIN, y, slip.note, width);
    y += MeasureText(canvas, PdfValueStyle(), slip.note, width).height;
  }
  // Leaves 60 points above the lines to write in by hand.
  y += 10 * ROW_GAP;
  const char* const marks[] = {"Kept by (name, signature)", "Date"};
  double left = PDF_MARGIN;
  for (const char* mark : marks) {
    StrokeLine(canvas, COLOUR_FRAME, 0.6, {left, y}, {left + SIGN_LINE_WIDTH, y});
    ShowText(canvas, PdfNameStyle(), left, y + 3, mark);
    // The lines run from 40 to 240 and from 280 to 480, inside the right margin at 555.276; a
    // third would not fit beside them.
    left += SIGN_LINE_WIDTH + 40;
  }
}

}  // namespace

// The title, creator and date go into the PDF as given, with no clock read here, so equal slips
// carry equal metadata.
bool RenderPdfSlip(const PdfSlip& slip, std::string& pdf, std::string& error) {
  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, A4_WIDTH, A4_HEIGHT);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, slip.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, slip.madeBy.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, slip.madeAt.c_str());
  Canvas canvas;
  std::string failure = "cannot start drawing";
  if (OpenCanvas(surface, canvas)) {
    DrawSlip(canvas, slip);
    // Ends the only page; it must come before the canvas is asked for its failure and closed.
    cairo_show_page(canvas.cr);
    failure = CanvasFailure(canvas);
    CloseCanvas(canvas);
  }
  // The last bytes reach `pdf` during this call, so success can be judged only by the status after
  // it.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (failure.empty() && status != CAIRO_STATUS_SUCCESS) failure = cairo_status_to_string(status);
  if (!failure.empty()) {
    // Pieces may have arrived before the failure; clearing them leaves the caller an empty string
    // and not part of a PDF. On success `error` is left as it was.
    pdf.clear();
    error = "the slip's PDF could not be drawn: " + failure;
    return false;
  }
  return true;
}
