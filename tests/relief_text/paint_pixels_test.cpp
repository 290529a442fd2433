// The paint operation on real pixels: placement checked by comparing renders of our own,
// never against stored images.

#include <set>
#include <utility>

#include "relief_text/paint_fixture.h"

namespace relief_text::testing {
namespace {

using namespace host;
using TPixels = std::set<std::pair<int, int>>;

class LabelPixels : public PaintedLabel {
 protected:
  // Pixels of the form exactly in a colour.
  TPixels InColour(TColor colour) const {
    TPixels out;
    const std::uint32_t want = Rgb(colour);
    for (int y = 0; y < cairo_image_surface_get_height(Image); ++y)
      for (int x = 0; x < cairo_image_surface_get_width(Image); ++x)
        if (Pixel(x, y) == want) out.emplace(x, y);
    return out;
  }
  // Pixels of the form at least half covered by black ink over the silver form: every
  // channel below half of silver's.
  TPixels HalfInked() const {
    TPixels out;
    for (int y = 0; y < cairo_image_surface_get_height(Image); ++y)
      for (int x = 0; x < cairo_image_surface_get_width(Image); ++x) {
        const std::uint32_t p = Pixel(x, y);
        if ((p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60) out.emplace(x, y);
      }
    return out;
  }
  static TPixels Moved(const TPixels& pixels, int dx, int dy) {
    TPixels out;
    for (const auto& [x, y] : pixels) out.emplace(x + dx, y + dy);
    return out;
  }
};

TEST_F(LabelPixels, FacePixelsMoveByExactlyTheFaceOffset) {
  // Red face over white and black copies on silver: no blend of those is pure red, so the
  // pure red pixels are the face's fully covered ones.
  Label->SetBounds(LabelLeft, LabelTop, 100, 50);
  Label->SetEffectStyle(esNone);  // face at (0, 0)
  Label->Font()->SetColor(clRed);
  Paint();
  const TPixels flat = InColour(clRed);
  ASSERT_GT(flat.size(), 50u);
  const struct {
    TEffectStyle Style;
    int Dx, Dy;
  } cases[] = {{esRaised, 1, 1}, {esSunken, 1, 1}, {esShadow, 0, 0}, {esFlying, 0, 0}};
  for (const auto& c : cases) {
    Label->SetEffectStyle(c.Style);
    Label->Font()->SetColor(clRed);
    Paint();
    EXPECT_EQ(InColour(clRed), Moved(flat, c.Dx, c.Dy)) << int(c.Style);
  }
  // A custom highlight up-left by 10 moves the face by (10, 10).
  Label->SetDirectionHighlight(edUpLeft);
  Label->SetDepthHighlight(10);
  Label->SetColourHighlight(clWhite);
  Label->Font()->SetColor(clRed);
  Paint();
  EXPECT_EQ(InColour(clRed), Moved(flat, 10, 10));
}

TEST_F(LabelPixels, InkStaysInsideTheLabelAndTheLayersHaveTheirColours) {
  Label->SetColourHighlight(clYellow);
  Label->SetColourShadow(clBlue);
  Label->Font()->SetColor(clRed);
  Paint();
  EXPECT_FALSE(InColour(clYellow).empty());
  EXPECT_FALSE(InColour(clBlue).empty());
  EXPECT_FALSE(InColour(clRed).empty());
  const std::uint32_t silver = Rgb(clSilver);
  for (int y = 0; y < cairo_image_surface_get_height(Image); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(Image); ++x) {
      const bool inside = x >= LabelLeft && x < LabelLeft + 80 && y >= LabelTop && y < LabelTop + 31;
      if (!inside) {
        ASSERT_EQ(Pixel(x, y), silver) << x << "," << y;
      }
    }
}

TEST_F(LabelPixels, OpaqueFlatLabelFillsItsRectangle) {
  Label->SetTransparent(false);
  Label->SetColor(clTeal);
  Paint();
  EXPECT_EQ(Pixel(LabelLeft, LabelTop), Rgb(clTeal));
  EXPECT_EQ(Pixel(LabelLeft + 79, LabelTop + 30), Rgb(clTeal));
  EXPECT_EQ(Pixel(LabelLeft + 80, LabelTop), Rgb(clSilver));
}

TEST_F(LabelPixels, OpaqueRotatedLabelFillsOnlyTheOutlinedPolygon) {
  // At 90 degrees the polygon is (32, 93), (32, 7), (68, 7), (68, 93).
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  Label->SetTransparent(false);
  Label->SetColor(clTeal);
  Label->SetAngle(90);
  Paint();
  EXPECT_EQ(Pixel(LabelLeft + 32, LabelTop + 50), Rgb(clBlack));  // outline
  EXPECT_EQ(Pixel(LabelLeft + 50, LabelTop + 7), Rgb(clBlack));
  EXPECT_EQ(Pixel(LabelLeft + 33, LabelTop + 50), Rgb(clTeal));    // inside, left of the text
  EXPECT_EQ(Pixel(LabelLeft + 20, LabelTop + 50), Rgb(clSilver));  // outside
  EXPECT_EQ(Pixel(LabelLeft + 50, LabelTop + 100), Rgb(clSilver));
}

TEST_F(LabelPixels, RotatedTextTurnsAboutTheCentre) {
  // Turned by 180 degrees about (C, C) the caption's ink is the 0-degree ink mirrored
  // through that point, up to a pixel of truncation and antialiasing. The ink is what is
  // at least half covered: turned glyphs are drawn unhinted, so which pixels are wholly
  // covered (a serif's tip) depends on the angle.
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  Label->SetEffectStyle(esNone);
  Label->Font()->SetColor(clBlack);
  auto bounds = [&] {
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    for (const auto& [x, y] : HalfInked()) {
      l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    }
    return TRect{l - LabelLeft, t - LabelTop, r + 1 - LabelLeft, b + 1 - LabelTop};
  };
  Label->SetAngle(1);  // nearly flat, but through the rotated path
  Paint();
  const TRect flat = bounds();
  Label->SetAngle(180);
  Paint();
  const TRect turned = bounds();
  const int c = 50;
  EXPECT_NEAR(turned.Left, 2 * c - flat.Right, 2);
  EXPECT_NEAR(turned.Right, 2 * c - flat.Left, 2);
  EXPECT_NEAR(turned.Top, 2 * c - flat.Bottom, 2);
  EXPECT_NEAR(turned.Bottom, 2 * c - flat.Top, 2);
}

TEST_F(LabelPixels, BadCaptionsAndSizes) {
  Label->Font()->SetColor(clRed);
  Label->SetCaption("\xFF\xFE");  // invalid UTF-8: two replacement glyphs
  Paint();
  EXPECT_FALSE(InColour(clRed).empty());
  for (const auto& [w, h] : {std::pair{0, 31}, {80, 0}, {-10, 31}, {80, -5}}) {
    Label->SetCaption("Raised");
    Label->SetBounds(LabelLeft, LabelTop, w, h);
    Paint();
    EXPECT_TRUE(InColour(clRed).empty()) << w << "x" << h;
  }
}

}  // namespace
}  // namespace relief_text::testing
