// A PNG decoded for the tests (by cairo, which also wrote it), with a look-up for the colour of
// the log line near a point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vanchart/drawing/drawing_canvas.h"

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row
};

// False when the bytes are no PNG.
bool DecodePng(const std::string& bytes, PngImage& image);

// True when a pixel within `radius` of (x, y) has `colour`, each channel within `tolerance`
// of 255.
bool ColourNear(const PngImage& image, double x, double y, Colour colour, int radius = 1,
                int tolerance = 40);
