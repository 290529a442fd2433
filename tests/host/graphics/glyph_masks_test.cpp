// Glyphs composed from their images against cairo's own drawing of them: for every face,
// size, transformation, clip, target format and colour below, ShowGlyphs leaves exactly
// the bytes cairo_show_glyphs leaves, and it composes the glyphs itself wherever cairo's
// process-wide glyph lock can be avoided.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/glyph_masks.h>
#include <host/graphics/glyph_run.h>
#include <host/host.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "support/fonts.h"
#include "support/image.h"

namespace host {
namespace {

using test_support::TSurface;

using test_support::MakeFont;

// A line's glyphs at their laid-out positions, its pen spacing scaled by spacing (below 1
// the glyphs overlap).
std::vector<cairo_glyph_t> Glyphs(const TFontResource& font, std::u32string_view text, double spacing = 1) {
  std::vector<cairo_glyph_t> glyphs;
  for (const TLaidGlyph& g : LayoutGlyphLine(font, text).Glyphs)
    glyphs.push_back(cairo_glyph_t{g.Index, g.X * spacing, static_cast<double>(font.Ascent())});
  return glyphs;
}

// How the glyphs are drawn: the transformation (translation, then scale, then turn), an
// optional clip rectangle in the transformed space, and whether they go into a group
// (a surface of its own at an offset) first.
struct TPlacement {
  const char* Name;
  double X, Y, Scale, AngleDegrees;
  std::optional<TRect> Clip;
  bool Group;
  // Whether ShowGlyphs composes them itself (it leaves the few runs too close to call
  // between two of cairo's ways to cairo).
  bool Composed;
};

const TPlacement kPlacements[] = {
    {"plain", 6, 4, 1, 0, std::nullopt, false, true},
    {"fractional position", 6.3, 4.7, 1, 0, std::nullopt, false, true},
    {"half pixels", 6.5, 4.5, 1, 0, std::nullopt, false, true},
    {"left of the surface", -20.5, 4, 1, 0, std::nullopt, false, true},
    {"clipped through the glyphs", 6, 4, 1, 0, TRect{10, 8, 60, 30}, false, true},
    {"clipped away", 6, 4, 1, 0, TRect{150, 150, 160, 160}, false, true},
    {"clip off the pixel grid", 6.25, 4, 1, 0, TRect{10, 8, 60, 30}, false, false},
    {"scaled twice", 3, 2, 2, 0, std::nullopt, false, true},
    {"scaled one and a half", 3, 2, 1.5, 0, TRect{4, 4, 80, 40}, false, true},
    {"turned", 40, 90, 1, 30, std::nullopt, false, true},
    {"turned and clipped", 40, 90, 1, 135, TRect{0, -60, 60, 60}, false, false},
    {"in a group", 6, 4, 1, 0, TRect{3, 3, 120, 60}, true, true},
    {"turned in a group", 70, 80, 1, 271, std::nullopt, true, true},
};

struct TFace {
  const char* Family;
  bool Bold, Italic;
};

const TFace kFaces[] = {
    {"Arial", false, false},
    {"Times New Roman", true, false},
    {"Courier New", false, true},
    {"System", false, false},
};

// Draws glyphs on a fresh surface of format as placed, in colour, through draw.
template <typename Draw>
TSurface Render(cairo_format_t format, const TPlacement& p, double alpha, Draw draw) {
  TSurface surface(cairo_image_surface_create(format, 160, 120));
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgba(cr, 0.9, 0.8, 0.7, format == CAIRO_FORMAT_ARGB32 ? 0.4 : 1);
  cairo_paint(cr);
  cairo_translate(cr, p.X, p.Y);
  cairo_scale(cr, p.Scale, p.Scale);
  cairo_rotate(cr, -p.AngleDegrees * std::numbers::pi / 180);
  if (p.Clip) {
    cairo_rectangle(cr, p.Clip->Left, p.Clip->Top, p.Clip->Width(), p.Clip->Height());
    cairo_clip(cr);
  }
  if (p.Group) cairo_push_group(cr);
  cairo_set_source_rgba(cr, 0.1, 0.3, 0.6, alpha);
  draw(cr);
  if (p.Group) {
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

// How many pixels of two surfaces of one format and size differ in any byte.
int DifferingBytes(cairo_surface_t* a, cairo_surface_t* b) {
  const int height = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
  const int width = cairo_image_surface_get_width(a);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * stride);
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * stride);
    for (int x = 0; x < width; ++x) differing += rowA[x] != rowB[x];
  }
  return differing;
}

// Draws the same glyphs both ways and expects the same bytes; returns whether ShowGlyphs
// composed them.
bool ExpectSameAsCairo(const TFontResource& font, const std::vector<cairo_glyph_t>& glyphs, cairo_format_t format,
                       const TPlacement& p, double alpha) {
  const TSurface byCairo = Render(format, p, alpha, [&](cairo_t* cr) {
    const TScaledFont scaled = font.ScaledFontFor(cr);
    cairo_set_scaled_font(cr, scaled.get());
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  });
  bool composed = false;
  const TSurface byImages = Render(format, p, alpha, [&](cairo_t* cr) {
    composed = ShowGlyphs(cr, font.ScaledFontFor(cr), glyphs.data(), static_cast<int>(glyphs.size()));
  });
  EXPECT_EQ(DifferingBytes(byCairo.get(), byImages.get()), 0);
  return composed;
}

TEST(GlyphMasks, ComposeExactlyWhatCairoDrawsWherePixelsAllowIt) {
  for (const TPlacement& p : kPlacements) {
    SCOPED_TRACE(p.Name);
    int runs = 0, composed = 0;
    for (const TFace& face : kFaces)
      for (const int height : {-9, -13, -27, -61})
        for (const double spacing : {1.0, 0.45}) {
          const HFONT font = MakeFont(face.Family, height, face.Bold, face.Italic);
          const std::vector<cairo_glyph_t> glyphs = Glyphs(*font, U"Raised Wj fi \u00c6Q", spacing);
          for (const cairo_format_t format : {CAIRO_FORMAT_RGB24, CAIRO_FORMAT_ARGB32})
            for (const double alpha : {1.0, 0.55}) {
              SCOPED_TRACE(std::string(face.Family) + " " + std::to_string(height) + " spacing " +
                           std::to_string(spacing) + (format == CAIRO_FORMAT_RGB24 ? ", RGB24" : ", ARGB32") +
                           ", alpha " + std::to_string(alpha));
              ++runs;
              composed += ExpectSameAsCairo(*font, glyphs, format, p, alpha);
            }
        }
    if (p.Composed)
      EXPECT_GE(composed, runs * 9 / 10) << "of " << runs;
    else
      EXPECT_EQ(composed, 0);
  }
}

TEST(GlyphMasks, ComposeExactlyAtEveryWholeDegree) {
  const HFONT font = MakeFont("Times New Roman", -27, true);
  const std::vector<cairo_glyph_t> glyphs = Glyphs(*font, U"Rotate");
  int composed = 0;
  for (int angle = 0; angle < 360; ++angle) {
    SCOPED_TRACE(angle);
    const TPlacement p{"turned", 80, 60, 1, static_cast<double>(angle), std::nullopt, false, true};
    composed += ExpectSameAsCairo(*font, glyphs, CAIRO_FORMAT_RGB24, p, 1);
  }
  EXPECT_GE(composed, 340);
}

TEST(GlyphMasks, LeaveOtherOperatorsAndSourcesToCairo) {
  const HFONT font = MakeFont("Arial", -20);
  const std::vector<cairo_glyph_t> glyphs = Glyphs(*font, U"Ab");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
  EXPECT_FALSE(ShowGlyphs(cr, font->ScaledFontFor(cr), glyphs.data(), 2)) << "another operator";
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 64, 0);
  cairo_set_source(cr, gradient);
  cairo_pattern_destroy(gradient);
  EXPECT_FALSE(ShowGlyphs(cr, font->ScaledFontFor(cr), glyphs.data(), 2)) << "a gradient source";
  cairo_set_source_rgb(cr, 0, 0, 0);
  const TScaledFont unturned = font->ScaledFontFor(cr);
  cairo_rotate(cr, 0.5);
  EXPECT_FALSE(ShowGlyphs(cr, unturned, glyphs.data(), 2)) << "a font made for another transformation";
  EXPECT_FALSE(ShowGlyphs(cr, TScaledFont(unturned.get()), glyphs.data(), 2)) << "a font without images";
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace host
