// cairo and Pango behind the canvas calls.
#include "vanchart/drawing/drawing_canvas.h"

#include <cstdint>
#include <numbers>

#include "vanchart/drawing/checked_conversion.h"
#include "vanchart/report/valid_utf8.h"

namespace {

// Pango tries the families of the list in order. Bold has no entry of its own: Prepare sets it as
// a weight.
const char* FamilyOf(TextFace face) {
  return face == TextFace::kMono ? "DejaVu Sans Mono, Monospace" : "DejaVu Sans, Sans";
}

// A width in Pango's units, which are ints.
int PangoUnits(double width) {
  // Clamped before the cast, which would be undefined for a value no int can hold; a negative
  // width or NaN gives 0.
  return static_cast<int>(FloorWithin(width * PANGO_SCALE, 0, INT32_MAX));
}

// Sets the layout's font and text; the wrap width applies when above 0.
void Prepare(Canvas& canvas, const TextStyle& style, std::string_view text, double wrapWidth) {
  // One layout serves every text of the canvas, so font, text, width, wrapping and ellipsis are
  // all set again on each call; otherwise the ellipsis set by ShowTextWithin would carry over to
  // the next text.
  PangoFontDescription* font = pango_font_description_from_string(FamilyOf(style.face));
  // An absolute size is in the surface's units; a plain one would be in points and scale with the
  // font resolution.
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_font_description_set_weight(
      font, style.face == TextFace::kSansBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(canvas.layout, font);
  // The layout has taken its own copy of the description, so this one can go.
  pango_font_description_free(font);
  // Pango warns on standard error of any text that is not UTF-8 (a file name may be anything)
  // and cairo then fails the page.
  if (IsValidUtf8(text)) {
    pango_layout_set_text(canvas.layout, text.data(), static_cast<int>(text.size()));
  } else {
    const std::string valid = ValidUtf8(text);
    pango_layout_set_text(canvas.layout, valid.data(), static_cast<int>(valid.size()));
  }
  // -1 means no limit, so the text breaks only at its own line ends. With a limit, a word too long
  // for a line is broken between characters.
  pango_layout_set_width(canvas.layout, wrapWidth > 0 ? PangoUnits(wrapWidth) : -1);
  pango_layout_set_wrap(canvas.layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(canvas.layout, PANGO_ELLIPSIZE_NONE);
}

// Needs Prepare first. The logical rectangle counts line height and spaces, not just the inked
// shapes, so rows of the same font keep an even height whatever their letters.
TextSize LogicalSize(Canvas& canvas) {
  PangoRectangle logical;
  pango_layout_get_extents(canvas.layout, nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE,
          static_cast<double>(logical.height) / PANGO_SCALE};
}

void SetColour(Canvas& canvas, Colour colour, double alpha = 1) {
  cairo_set_source_rgba(canvas.cr, colour.red, colour.green, colour.blue, alpha);
}

// Draws whatever Prepare last put into the layout. The update makes Pango take up the context's
// current transformation, which ShowTextUpwards has just rotated.
void Show(Canvas& canvas, const TextStyle& style, double left, double top) {
  SetColour(canvas, style.colour);
  cairo_move_to(canvas.cr, left, top);
  pango_cairo_update_layout(canvas.cr, canvas.layout);
  pango_cairo_show_layout(canvas.cr, canvas.layout);
}

}  // namespace

bool OpenCanvas(cairo_surface_t* surface, Canvas& canvas) {
  canvas = {};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  // cairo_create reports failure through the context's status, not by a null pointer, so even a
  // failed context has to be destroyed.
  canvas.cr = cairo_create(surface);
  if (cairo_status(canvas.cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(canvas.cr);
    canvas.cr = nullptr;
    return false;
  }
  canvas.layout = pango_cairo_create_layout(canvas.cr);
  if (canvas.layout == nullptr) {
    cairo_destroy(canvas.cr);
    canvas.cr = nullptr;
    return false;
  }
  // Unhinted metrics and unrounded glyph positions: a text is as wide on the PNG as in the PDF,
  // and as wide at a small size as its proportions say.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Borrowed from the layout, so it is not released here.
  PangoContext* context = pango_layout_get_context(canvas.layout);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  // The layout does not notice changes made directly to its context; without this call it could
  // keep results worked out with the earlier options.
  pango_layout_context_changed(canvas.layout);
  cairo_set_line_join(canvas.cr, CAIRO_LINE_JOIN_ROUND);
  return true;
}

// Null members are skipped and both are null afterwards, so closing a canvas that never opened, or
// closing one twice, does nothing.
void CloseCanvas(Canvas& canvas) {
  if (canvas.layout != nullptr) g_object_unref(canvas.layout);
  if (canvas.cr != nullptr) cairo_destroy(canvas.cr);
  canvas = {};
}

bool OpenMeasuringCanvas(Canvas& canvas) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  const bool ok = OpenCanvas(surface, canvas);
  cairo_surface_destroy(surface);  // the context keeps its own reference
  return ok;
}

// cairo keeps the first error of a context and ignores later drawing on it, so one check after the
// drawing is enough. The context is asked before its surface.
std::string CanvasFailure(const Canvas& canvas) {
  if (canvas.cr == nullptr) return "cannot start drawing";
  const cairo_status_t status = cairo_status(canvas.cr);
  if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
  const cairo_status_t surface = cairo_surface_status(cairo_get_target(canvas.cr));
  return surface == CAIRO_STATUS_SUCCESS ? "" : cairo_status_to_string(surface);
}

// Uses the same Prepare as ShowText, so equal style, text and wrapWidth give the size that will be
// drawn. It replaces the layout's content but paints nothing.
TextSize MeasureText(Canvas& canvas, const TextStyle& style, std::string_view text,
                     double wrapWidth) {
  Prepare(canvas, style, text, wrapWidth);
  return LogicalSize(canvas);
}

void ShowText(Canvas& canvas, const TextStyle& style, double left, double top,
              std::string_view text, double wrapWidth) {
  Prepare(canvas, style, text, wrapWidth);
  Show(canvas, style, left, top);
}

void ShowTextUpwards(Canvas& canvas, const TextStyle& style, double x, double y,
                     std::string_view text) {
  Prepare(canvas, style, text, 0);
  const TextSize size = LogicalSize(canvas);
  // With the origin at (x, y) and y growing downwards, the negative angle turns the text to the
  // left. A 40 by 10 text at (100, 200) starts at (-20, -5) in turned coordinates and covers x 95
  // to 105 and y 180 to 220, reading from the bottom up.
  cairo_save(canvas.cr);
  cairo_translate(canvas.cr, x, y);
  cairo_rotate(canvas.cr, -std::numbers::pi / 2);
  Show(canvas, style, -size.width / 2, -size.height / 2);
  cairo_restore(canvas.cr);
}

void ShowTextWithin(Canvas& canvas, const TextStyle& style, double left, double top,
                    std::string_view text, double width) {
  Prepare(canvas, style, text, 0);
  // Has to follow Prepare, which resets width and ellipsis. The width is set directly because
  // Prepare takes 0 as no limit, while here a width of 0 still has to cut the text.
  pango_layout_set_width(canvas.layout, PangoUnits(width));
  pango_layout_set_ellipsize(canvas.layout, PANGO_ELLIPSIZE_MIDDLE);
  Show(canvas, style, left, top);
}

void StrokeLine(Canvas& canvas, Colour colour, double width, Point from, Point to, double dash) {
  cairo_save(canvas.cr);
  if (dash > 0) {
    // Drawn and blank lengths in turn: a dash of 6 leaves gaps of 3. The save and restore around
    // it keep the pattern from later strokes.
    const double pattern[] = {dash, dash / 2};
    cairo_set_dash(canvas.cr, pattern, 2, 0);
  }
  SetColour(canvas, colour);
  cairo_set_line_width(canvas.cr, width);
  cairo_move_to(canvas.cr, from.x, from.y);
  cairo_line_to(canvas.cr, to.x, to.y);
  cairo_stroke(canvas.cr);
  cairo_restore(canvas.cr);
}

void StrokePolyline(Canvas& canvas, Colour colour, double width, const std::vector<Point>& points) {
  if (points.empty()) return;
  cairo_save(canvas.cr);
  SetColour(canvas, colour);
  cairo_set_line_width(canvas.cr, width);
  // Round ends and corners, so that the line covers its first and last point however steeply
  // it leaves them.
  cairo_set_line_cap(canvas.cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(canvas.cr, CAIRO_LINE_JOIN_ROUND);
  // The loop visits the first point again, which adds a segment of no length. With round caps, a
  // single sample therefore still shows as a dot.
  cairo_move_to(canvas.cr, points.front().x, points.front().y);
  for (const Point& point : points)
    cairo_line_to(canvas.cr, point.x, point.y);
  cairo_stroke(canvas.cr);
  cairo_restore(canvas.cr);
}

void FillRect(Canvas& canvas, Colour colour, double alpha, double left, double top, double width,
              double height) {
  // The colour and alpha stay set in the context afterwards; the other drawing calls set their own
  // before they paint.
  SetColour(canvas, colour, alpha);
  cairo_rectangle(canvas.cr, left, top, width, height);
  cairo_fill(canvas.cr);
}

void StrokeRect(Canvas& canvas, Colour colour, double width, double left, double top,
                double rectWidth, double height) {
  // The stroke is centred on the rectangle's edge, so half of `width` falls outside it: a width of
  // 2 reaches 1 unit beyond each side.
  SetColour(canvas, colour);
  cairo_set_line_width(canvas.cr, width);
  cairo_rectangle(canvas.cr, left, top, rectWidth, height);
  cairo_stroke(canvas.cr);
}

void FillCircle(Canvas& canvas, Colour colour, Point centre, double radius) {
  SetColour(canvas, colour);
  // Without a new sub-path, cairo_arc would join the circle to any current point left behind, such
  // as the one Show sets, by a straight line.
  cairo_new_sub_path(canvas.cr);
  cairo_arc(canvas.cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
  cairo_fill(canvas.cr);
}
