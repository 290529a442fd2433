// Glyph images rendered straight with FreeType against cairo's own rendering of the same
// glyphs in the same scaled fonts: for every face, size and transformation below, the
// rasterizer measures and renders each glyph itself, its box is cairo's to the last bit
// and its image cairo's byte for byte, and the
// fonts cairo renders otherwise (hinted, unturned) are left to cairo.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/glyph_images.h>
#include <host/graphics/glyph_rasterizer.h>
#include <host/graphics/glyph_run.h>
#include <host/host.h>

#include <numbers>
#include <set>
#include <string>

#include "support/fonts.h"

namespace host {
namespace {

using test_support::MakeFont;

// The glyph indices of text in font, each once.
std::set<unsigned long> GlyphsOf(const TFontResource& font, std::u32string_view text) {
  std::set<unsigned long> glyphs;
  for (const TLaidGlyph& g : LayoutGlyphLine(font, text).Glyphs) glyphs.insert(g.Index);
  return glyphs;
}

// Where a glyph image of the rasterizer first differs from cairo's; empty when none does.
std::string Difference(const TGlyphImage& a, const TGlyphImage& b) {
  if (a.Left != b.Left || a.Top != b.Top) return "origin";
  if (a.Width != b.Width || a.Height != b.Height || a.Stride != b.Stride) return "size";
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (a.Alpha[static_cast<std::size_t>(y * a.Stride + x)] != b.Alpha[static_cast<std::size_t>(y * b.Stride + x)])
        return "coverage at " + std::to_string(x) + "," + std::to_string(y);
  return {};
}

// A transformation to device space: scaled by (ScaleX, ScaleY), slanted by Skew, then turned
// anticlockwise by every FromDegree + k * StepDegrees below 360.
struct TTransform {
  const char* Name;
  double ScaleX, ScaleY, Skew;
  int FromDegree, StepDegrees;
};

struct TCase {
  const char* Family;
  bool Bold, Italic;
  int Height;
  TTransform Transform;
};

const TCase kCases[] = {
    {"Arial", false, false, -15, {"every whole degree", 1, 1, 0, 0, 1}},
    {"Times New Roman", true, false, -27, {"every whole degree", 1, 1, 0, 0, 1}},
    {"Courier New", false, true, -9, {"every fifth degree", 1, 1, 0, 1, 5}},
    {"System", false, false, -13, {"every seventh degree", 1, 1, 0, 2, 7}},
    {"Arial", true, true, -61, {"every eleventh degree", 1, 1, 0, 3, 11}},
    {"Times New Roman", false, false, -200, {"every 29th degree", 1, 1, 0, 5, 29}},
    {"Arial", false, false, -20, {"scaled 1.5, every 13th degree", 1.5, 1.5, 0, 1, 13}},
    {"Times New Roman", false, true, -18, {"stretched 2 by 1, every 17th degree", 2, 1, 0, 0, 17}},
    {"Courier New", true, false, -16, {"slanted, every 19th degree", 1, 1, 0.3, 0, 19}},
    {"Arial", false, false, -11, {"shrunk below a pixel an em, every 31st degree", 0.05, 0.05, 0, 7, 31}},
};

constexpr std::u32string_view kText = U"Turn Raised gjQ@%&W\u00c6fi 0189 \u00e9\u00df";

TEST(GlyphRasterizer, RendersEveryGlyphOfTurnedFontsAsCairoDoes) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(std::string(c.Family) + " " + std::to_string(c.Height) + (c.Bold ? " bold" : "") +
                 (c.Italic ? " italic" : "") + ", " + c.Transform.Name);
    const HFONT font = MakeFont(c.Family, c.Height, c.Bold, c.Italic);
    ASSERT_TRUE(font->Face()) << "no face";
    const std::shared_ptr<TGlyphRasterizer> rasterizer = TGlyphRasterizer::For(font->Face());
    const std::set<unsigned long> glyphs = GlyphsOf(*font, kText);
    ASSERT_GE(glyphs.size(), 20u);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    int rendered = 0;
    for (int degree = c.Transform.FromDegree; degree < 360; degree += c.Transform.StepDegrees) {
      SCOPED_TRACE(degree);
      cairo_t* cr = cairo_create(surface);
      cairo_rotate(cr, -degree * std::numbers::pi / 180);
      cairo_matrix_t slant;
      cairo_matrix_init(&slant, 1, 0, c.Transform.Skew, 1, 0, 0);
      cairo_transform(cr, &slant);
      cairo_scale(cr, c.Transform.ScaleX, c.Transform.ScaleY);
      cairo_matrix_t ctm;
      cairo_get_matrix(cr, &ctm);
      const TScaledFont scaled = font->ScaledFontFor(cr);
      cairo_destroy(cr);
      ASSERT_TRUE(scaled);
      // A font whose axes stay the device's is hinted, and cairo renders it (a half turn
      // in doubles leaves a trace of a turn).
      const bool turned = ctm.yx != 0 || ctm.xy != 0;
      EXPECT_EQ(TGlyphRasterizer::Renders(scaled.get()), turned);
      EXPECT_EQ(rasterizer->Sizes(scaled.get()), turned);
      if (!turned) continue;
      for (const unsigned long index : glyphs) {
        SCOPED_TRACE("glyph " + std::to_string(index));
        const TGlyphImage byCairo = RenderGlyphByCairo(scaled.get(), index);
        TGlyphImage image;
        bool inked = false;
        ASSERT_TRUE(rasterizer->Measure(scaled.get(), index, image.Box, inked));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(image.Box[k], byCairo.Box[k]) << "box " << k;
        ASSERT_TRUE(rasterizer->Render(scaled.get(), index, image));
        EXPECT_EQ(Difference(image, byCairo), "");
        EXPECT_EQ(inked, byCairo.Width > 0);
        rendered += image.Width > 0;
      }
      // The images the font keeps are the rasterizer's.
      const unsigned long first = *glyphs.begin();
      EXPECT_EQ(Difference(scaled.Images()->Image(scaled.get(), first), RenderGlyphByCairo(scaled.get(), first)), "");
    }
    EXPECT_GT(rendered, 0);
    cairo_surface_destroy(surface);
  }
}

TEST(GlyphRasterizer, LeavesGlyphsTheFaceDoesNotHaveToCairo) {
  const HFONT font = MakeFont("Arial", -15, false, false);
  const std::shared_ptr<TGlyphRasterizer> rasterizer = TGlyphRasterizer::For(font->Face());
  EXPECT_EQ(rasterizer, TGlyphRasterizer::For(font->Face())) << "one rasterizer a face";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(surface);
  cairo_rotate(cr, 0.5);
  const TScaledFont scaled = font->ScaledFontFor(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  TGlyphImage image;
  image.Left = 7;
  image.Box[0] = 3;
  bool inked = true;
  EXPECT_FALSE(rasterizer->Measure(scaled.get(), 1'000'000, image.Box, inked));
  EXPECT_FALSE(rasterizer->Render(scaled.get(), 1'000'000, image));
  EXPECT_EQ(image.Left, 7) << "the image is left as it was";
  EXPECT_EQ(image.Box[0], 3);
  EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace host
