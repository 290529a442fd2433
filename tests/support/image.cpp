/*
 * Reads single pixels of cairo image surfaces, counts the pixels in which two surfaces differ, and
 * loads PNGs from memory or from a file.
 */
#include "support/image.h"

#include <cstring>

namespace test_support {

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  // Rows are stride bytes apart and pixels 4 bytes: with a stride of 400, pixel (3, 2) starts at
  // byte 812.
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, 4);
  return pixel;
}

int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  // Only the area common to both is compared: 4x4 against 4x6 looks at 16 pixels, so a difference
  // in size must be checked by the caller.
  const int width = std::min(cairo_image_surface_get_width(a), cairo_image_surface_get_width(b));
  const int height = std::min(cairo_image_surface_get_height(a), cairo_image_surface_get_height(b));
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (RgbAt(a, x, y) != RgbAt(b, x, y)) ++differing;
  return differing;
}

TSurface DecodePng(std::string_view bytes) {
  struct TReader {
    std::string_view Bytes;
    std::size_t At = 0;
  } reader{bytes};
  return TSurface(cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<TReader*>(closure);
        // Subtracting before comparing keeps the check free of overflow; At never passes the end
        // of Bytes.
        if (r->Bytes.size() - r->At < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->Bytes.data() + r->At, length);
        r->At += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader));
}

TSurface LoadPng(const std::string& path) { return TSurface(cairo_image_surface_create_from_png(path.c_str())); }

}  // namespace test_support
