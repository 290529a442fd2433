#pragma once
// The program's icon resource "MAINICON": one 32 x 32 image in the 16 colours of the
// standard 16-colour palette, built into the program. The application gives it to every
// window it opens.

#include <array>
#include <cstdint>

#include "host/core/color.h"

namespace host {

struct TIconImage {
  static constexpr int kSize = 32;
  // Palette index 0 to 15 of each pixel, row by row from the top.
  std::array<std::array<std::uint8_t, kSize>, kSize> Pixels;
  // RGB of each palette index.
  std::array<TRgb, 16> Palette;
};

const TIconImage& MainIcon();

}  // namespace host
