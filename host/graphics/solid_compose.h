#pragma once
// One solid colour laid through an 8-bit coverage mask over 32-bit pixels, OVER: what
// pixman_image_composite32 does for a solid source, an a8 mask and an a8r8g8b8 or
// x8r8g8b8 target, byte for byte. Each channel c of a pixel becomes
//   min(255, s_c * m + d_c * (255 - s_a * m))
// with every product of two bytes divided by 255 as pixman does (rounded to the nearest,
// halves up), s the premultiplied source, m the coverage and d the target pixel (all four
// bytes, the unused one of x8r8g8b8 too). Four pixels are composed at a time (SSE2), or
// eight where the processor has AVX2; a group without coverage is passed over.

#include <cstdint>

namespace host {

// An 8-bit coverage mask: Width x Height values, Stride bytes a row.
struct TAlphaView {
  const std::uint8_t* Data = nullptr;
  int Width = 0, Height = 0, Stride = 0;
};

// 32-bit pixels: Width x Height, Stride bytes a row.
struct TPixelView {
  std::uint8_t* Data = nullptr;
  int Width = 0, Height = 0, Stride = 0;
};

// Lays source (premultiplied 0xAARRGGBB) through mask, its top-left corner at (x, y) of
// target, over the pixels of target within bounds (left, top, right, bottom), which must
// lie within target.
void ComposeSolid(const TPixelView& target, std::uint32_t source, const TAlphaView& mask, int x, int y,
                  const int* bounds);

// The same one pixel at a time, without vector instructions (the reference the vector
// paths are tested against).
void ComposeSolidScalar(const TPixelView& target, std::uint32_t source, const TAlphaView& mask, int x, int y,
                        const int* bounds);

}  // namespace host
