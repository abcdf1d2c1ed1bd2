// PNG decoding through cairo's PNG reader.
#include "vanchart/outputs/tests/png_image.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Hands an in-memory PNG to cairo through a cursor and a read callback, then copies the decoded
// surface into plain 0xRRGGBB values. ColourNear searches those values alone, so DecodePng must
// have filled the image first.
struct ReadCursor {
  const std::string* bytes;
  std::size_t at;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  // A request past the end fails as a whole: nothing is copied, the cursor stays put, and cairo
  // turns the error into a failed surface.
  if (cursor->at + length > cursor->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes->data() + cursor->at, length);
  cursor->at += length;
  return CAIRO_STATUS_SUCCESS;
}

int Channel(uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFF);
}

}  // namespace

bool DecodePng(const std::string& bytes, PngImage& image) {
  ReadCursor cursor = {&bytes, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &cursor);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo returns an error surface rather than null, so it is released here too; the caller's
    // image is still untouched.
    cairo_surface_destroy(surface);
    return false;
  }
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  image.pixels.clear();
  for (int y = 0; y < image.height; ++y) {
    // The stride counts bytes and may include padding, so the row is found on the byte pointer
    // before the cast.
    const auto* row =
        reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The mask drops the top byte, which holds alpha or nothing.
    for (int x = 0; x < image.width; ++x)
      image.pixels.push_back(row[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(surface);
  return true;
}

bool ColourNear(const PngImage& image, double x, double y, Colour colour, int radius,
                int tolerance) {
  const int red = static_cast<int>(std::lround(colour.red * 255));
  const int green = static_cast<int>(std::lround(colour.green * 255));
  const int blue = static_cast<int>(std::lround(colour.blue * 255));
  const auto cx = static_cast<int>(std::lround(x));
  const auto cy = static_cast<int>(std::lround(y));
  // The search area is a square: radius 1 covers nine pixels, corners included.
  for (int py = cy - radius; py <= cy + radius; ++py) {
    for (int px = cx - radius; px <= cx + radius; ++px) {
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      const uint32_t pixel =
          image.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(px)];
      // All three channels must fit in the same pixel. A channel of 0.5 becomes 128, so tolerance
      // 40 accepts 88 to 168.
      if (std::abs(Channel(pixel, 16) - red) <= tolerance &&
          std::abs(Channel(pixel, 8) - green) <= tolerance &&
          std::abs(Channel(pixel, 0) - blue) <= tolerance) {
        return true;
      }
    }
  }
  return false;
}
