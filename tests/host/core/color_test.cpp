// Colours: red, green and blue to a TColor, and back through the resolver.

#include <gtest/gtest.h>
#include <host/core/color.h>

namespace host {
namespace {

TEST(Color, RgbToColorLaysOutRedGreenBlueAsTheConstantsDo) {
  const struct {
    int R, G, B;
    TColor Expected;
  } cases[] = {
      {255, 0, 0, clRed},
      {0, 255, 0, clLime},
      {0, 0, 255, clBlue},
      {0, 0, 0, clBlack},
      {255, 255, 255, clWhite},
      {128, 0, 0, clMaroon},
      {0, 0, 128, clNavy},
      {192, 192, 192, clSilver},
      {0x12, 0x34, 0x56, 0x563412},
      // Outside 0 to 255 each value is clamped, never carried into its neighbour.
      {256, 0, 0, clRed},
      {-1, 300, 0, clLime},
      {0, 0, 1000, clBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.R << ", " << c.G << ", " << c.B);
    EXPECT_EQ(RgbToColor(c.R, c.G, c.B), c.Expected);
  }
  static_assert(RgbToColor(255, 0, 0) == clRed, "usable in constant expressions");
}

TEST(Color, RgbToColorRoundTripsThroughTheBytesOfTheColour) {
  for (int r = 0; r < 256; r += 51)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 85) {
        const TRgb bytes = ColorToRgbBytes(RgbToColor(r, g, b));
        EXPECT_EQ(bytes.R, r);
        EXPECT_EQ(bytes.G, g);
        EXPECT_EQ(bytes.B, b);
      }
}

}  // namespace
}  // namespace host
