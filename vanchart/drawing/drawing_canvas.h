// The one drawing surface of every picture and page: a cairo context with a Pango layout for its
// texts, and the few shapes the chart and the printed report are made of. Text is measured and
// shown with the same font options on every surface (no hinting of metrics), so a layout worked
// out once fits the SVG, the PNG and the PDF alike. Coordinates are the surface's user units.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <string_view>
#include <vector>

struct Colour {
  double red;
  double green;
  double blue;
};

enum class TextFace { kSans, kSansBold, kMono };

struct TextStyle {
  double size;  // the font's size in user units
  TextFace face;
  Colour colour;
};

struct TextSize {
  double width;
  double height;  // of the text's line box: what a row of it takes
};

struct Point {
  double x;
  double y;
};

struct Canvas {
  cairo_t* cr;
  PangoLayout* layout;
};

// False (and nothing to close) when cairo or Pango cannot start on `surface`.
bool OpenCanvas(cairo_surface_t* surface, Canvas& canvas);
void CloseCanvas(Canvas& canvas);

// A canvas on a tiny image surface, for measuring texts without drawing.
bool OpenMeasuringCanvas(Canvas& canvas);

// Empty while the drawing is sound, else cairo's reason.
std::string CanvasFailure(const Canvas& canvas);

// `wrapWidth` above 0 breaks the text into lines no wider than it.
TextSize MeasureText(Canvas& canvas, const TextStyle& style, std::string_view text,
                     double wrapWidth = 0);

// The text with its line box's top left corner at (left, top).
void ShowText(Canvas& canvas, const TextStyle& style, double left, double top,
              std::string_view text, double wrapWidth = 0);

// The text turned a quarter left (reading upwards), centred on (x, y).
void ShowTextUpwards(Canvas& canvas, const TextStyle& style, double x, double y,
                     std::string_view text);

// The text cut in its middle with an ellipsis where it is wider than `width`.
void ShowTextWithin(Canvas& canvas, const TextStyle& style, double left, double top,
                    std::string_view text, double width);

void StrokeLine(Canvas& canvas, Colour colour, double width, Point from, Point to, double dash = 0);
void StrokePolyline(Canvas& canvas, Colour colour, double width, const std::vector<Point>& points);
void FillRect(Canvas& canvas, Colour colour, double alpha, double left, double top, double width,
              double height);
void StrokeRect(Canvas& canvas, Colour colour, double width, double left, double top,
                double rectWidth, double height);
void FillCircle(Canvas& canvas, Colour colour, Point centre, double radius);
