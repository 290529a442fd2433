#pragma once
// Pixels of cairo image surfaces for tests: reading one pixel, counting the pixels that
// match and their bounding box, comparing two pictures, and decoding PNG files.
//
// The surfaces are ARGB32 or RGB24, as cairo's image surfaces and PNG decoder make them.
// The readers do not flush: call cairo_surface_flush first when drawing may be pending.

#include <cairo.h>
#include <host/core/types.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace test_support {

// Owns one reference to a cairo surface.
struct TSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceRelease>;

// The pixel at (x, y) as cairo holds it: 0xAARRGGBB, premultiplied (the alpha byte means
// nothing in RGB24).
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y);
// The pixel at (x, y) without its alpha byte: 0x00RRGGBB.
inline std::uint32_t RgbAt(cairo_surface_t* surface, int x, int y) { return PixelAt(surface, x, y) & 0xFFFFFF; }

// The pixels for which a test holds: how many, and their bounding box (meaningful only
// when Count is not 0).
struct TInk {
  int Count = 0;
  host::TRect Box;
};
// The pixels of area (clipped to the surface) for which isInk(PixelAt(x, y)) holds.
template <typename IsInk>
TInk FindInk(cairo_surface_t* surface, const host::TRect& area, IsInk isInk) {
  TInk ink;
  const int top = std::max(0, area.Top), bottom = std::min(area.Bottom, cairo_image_surface_get_height(surface));
  const int left = std::max(0, area.Left), right = std::min(area.Right, cairo_image_surface_get_width(surface));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (isInk(PixelAt(surface, x, y))) {
        ink.Box = ink.Count++ == 0 ? host::TRect{x, y, x + 1, y + 1}
                                   : host::TRect{std::min(ink.Box.Left, x), std::min(ink.Box.Top, y),
                                                 std::max(ink.Box.Right, x + 1), std::max(ink.Box.Bottom, y + 1)};
      }
  return ink;
}
// The same over the whole surface.
template <typename IsInk>
TInk FindInk(cairo_surface_t* surface, IsInk isInk) {
  return FindInk(surface,
                 host::TRect{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)},
                 isInk);
}

// How many pixels differ in colour (the alpha byte left out) between two surfaces, over
// the area both cover.
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b);

// A PNG file's bytes decoded; on failure a surface in an error status (cairo_surface_status).
TSurface DecodePng(std::string_view bytes);
// A PNG file decoded; on failure a surface in an error status.
TSurface LoadPng(const std::string& path);

}  // namespace test_support
