// cairo's SVG and image surfaces for the chart, written into memory.
#include "vanchart/outputs/chart_pictures.h"

#include <cairo-svg.h>

#include "vanchart/drawing/chart_drawing.h"
#include "vanchart/drawing/drawing_canvas.h"

namespace {

// Renders the same chart through cairo either as SVG or as PNG, collecting the bytes in a caller's
// string. Both renderers create a surface, pass it to Draw for layout and drawing, and give it up
// through Finish, which destroys it. cairo delivers the encoded output in pieces to AppendBytes,
// whose closure is that string, so the string must outlive the surface.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Lays out and draws the chart on `surface`; false with the reason when cairo fails.
bool Draw(cairo_surface_t* surface, const ChartReport& report, const std::string& timeZone,
          std::string& error) {
  Canvas canvas;
  if (!OpenCanvas(surface, canvas)) {
    error = "cannot draw the chart: " +
            std::string(cairo_status_to_string(cairo_surface_status(surface)));
    return false;
  }
  DrawChart(canvas, report, LayoutChart(canvas, report, PictureFrame(timeZone)));
  // The failure text is fetched while the canvas is still open, then kept past CloseCanvas.
  const std::string failure = CanvasFailure(canvas);
  CloseCanvas(canvas);
  if (!failure.empty()) error = "cannot draw the chart: " + failure;
  return failure.empty();
}

// Finishes `surface` and gives false with the reason when it failed at any point.
bool Finish(cairo_surface_t* surface, std::string& error) {
  // Finishing makes cairo write out what it still holds, so the status is read after it, and
  // before destroy gives up the reference.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot draw the chart: " + std::string(cairo_status_to_string(status));
  return false;
}

}  // namespace

ChartFrame PictureFrame(const std::string& timeZone) {
  return {{0, 0, CHART_PICTURE_WIDTH, CHART_PICTURE_HEIGHT}, CHART_PICTURE_FONT, true, timeZone};
}

bool RenderSvgChart(const ChartReport& report, const std::string& timeZone, std::string& svg,
                    std::string& error) {
  svg.clear();
  // On failure cairo returns a surface in an error state rather than null, so Draw and Finish can
  // report it from its status.
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      AppendBytes, &svg, CHART_PICTURE_WIDTH, CHART_PICTURE_HEIGHT);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  const bool drawn = Draw(surface, report, timeZone, error);
  // Finish stands first so that the surface is destroyed even when drawing failed, and because the
  // SVG is complete only after it.
  return Finish(surface, error) && drawn;
}

bool RenderPngChart(const ChartReport& report, const std::string& timeZone, std::string& png,
                    std::string& error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, CHART_PICTURE_WIDTH, CHART_PICTURE_HEIGHT);
  bool ok = Draw(surface, report, timeZone, error);
  // AppendBytes only appends, so old content must go first; after a failed drawing the string
  // stays empty.
  png.clear();
  // A failed drawing is not encoded; the success status stands in so that the error Draw set is
  // not replaced here.
  const cairo_status_t written =
      ok ? cairo_surface_write_to_png_stream(surface, AppendBytes, &png) : CAIRO_STATUS_SUCCESS;
  if (written != CAIRO_STATUS_SUCCESS) {
    error = "cannot draw the chart: " + std::string(cairo_status_to_string(written));
    ok = false;
  }
  return Finish(surface, error) && ok;
}
