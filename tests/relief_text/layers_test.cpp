// A caption's three layers are the same glyphs at offsets of whole pixels: the run's mask is
// rasterised once and laid down in each layer's colour. For a table of captions, styles and
// fonts, and for every one of the 360 angles, the label painted so must be byte for byte the
// label whose three layers cairo draws itself, glyph by glyph.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/glyph_masks.h>
#include <host/host.h>
#include <relief_text/relief_text.h>

#include <algorithm>
#include <string>
#include <vector>

namespace relief_text {
namespace {

using namespace host;

struct TCase {
  const char* Caption;
  const char* Face;
  int Height;
  TFontStyles Style;
  TEffectStyle Effect;
  TColourScheme Scheme;
  int DepthHighlight, DepthShadow;  // 0: the style's own
  bool Opaque;
  // Whether a run is composed at every angle: unturned ideographs meet too closely for the
  // way cairo composes them to be called, and go to cairo.
  bool Composed = true;
};

const TCase kCases[] = {
    {"Raised", "Times New Roman", -27, TFontStyles{fsBold}, esRaised, csText, 0, 0, false},
    {"Sunken Wj", "Arial", -19, {}, esSunken, csWindows, 0, 0, true},
    {"Shadow fi", "Courier New", -15, TFontStyles{fsItalic}, esShadow, csGold, 0, 0, false},
    {"Flying", "System", -13, {}, esFlying, csSteel, 0, 0, false},
    {"Deep &under", "Liberation Serif", -23, TFontStyles{fsUnderline}, esCustom, csEmbossed, 2, 3, false},
    {"\u00c6gir \u03a9\u03bc\u03ad\u03b3\u03b1", "Arial", -31, TFontStyles{fsBold, fsItalic}, esRaised, csCustom, 3, 1,
     true},
    {"\u4e2d\u6587\u6807\u7b7e", "Times New Roman", -21, {}, esSunken, csGold, 0, 0, false, false},
    {"\u0645\u0631\u062d\u0628\u0627", "Arial", -25, {}, esShadow, csText, 0, 0, false},
    {"OK \U0001F600\U0001F44D\U0001F3FD", "Arial", -22, {}, esRaised, csEmbossed, 0, 0, false},
    {"Tiny", "Arial", -8, {}, esFlying, csWindows, 0, 0, true},
};

void Apply(TReliefText& label, const TCase& c, int angle) {
  label.SetCaption(c.Caption);
  label.Font()->SetName(c.Face);
  label.Font()->SetHeight(c.Height);
  label.Font()->SetStyle(c.Style);
  label.SetEffectStyle(c.Effect);
  label.SetColourScheme(c.Scheme);
  if (c.DepthHighlight) label.SetDepthHighlight(static_cast<TEffectDepth>(c.DepthHighlight));
  if (c.DepthShadow) label.SetDepthShadow(static_cast<TEffectDepth>(c.DepthShadow));
  label.SetAngle(static_cast<TAngleRange>(angle));
  label.SetTransparent(!c.Opaque);
}

using TPicture = std::vector<std::uint8_t>;

// The label fitted to its caption, drawn by PaintTo onto a picture of format with a
// half-transparent grey, or an opaque one, behind it.
TPicture Paint(const TCase& c, int angle, cairo_format_t format) {
  TReliefText label(nullptr);
  Apply(label, c, angle);
  const TRect fit = label.CaptionBounds();
  label.SetBounds(0, 0, fit.Right, fit.Bottom);
  cairo_surface_t* surface = cairo_image_surface_create(format, std::max(1, fit.Width()), std::max(1, fit.Height()));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0.5, 0.55, 0.6, format == CAIRO_FORMAT_ARGB32 ? 0.5 : 1);
  cairo_paint(cr);
  label.PaintTo(cr, -fit.Left, -fit.Top);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface), height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  TPicture bytes(data, data + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  cairo_surface_destroy(surface);
  return bytes;
}

// Paints the case both ways and compares; returns how many runs the composed paint laid
// down from masks.
long ExpectLayersAsCairoDrawsThem(const TCase& c, int angle, cairo_format_t format) {
  const long before = ComposedRunCount();
  const TPicture composed = Paint(c, angle, format);
  const long runs = ComposedRunCount() - before;
  TPicture drawn;
  {
    const TCairoGlyphsOnly cairoOnly;
    drawn = Paint(c, angle, format);
  }
  EXPECT_TRUE(composed == drawn) << c.Caption << " at " << angle << " degrees, format " << format;
  return runs;
}

TEST(Layers, ComposedFromOneMaskTheyAreTheThreeDrawsOfEveryCaptionAndStyle) {
  for (const TCase& c : kCases)
    for (const int angle : {0, 90, 180, 270})
      for (const cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
        SCOPED_TRACE(testing::Message() << c.Caption << " " << angle);
        // The emoji's colour glyphs are cairo's to draw; the text beside them is composed.
        const long runs = ExpectLayersAsCairoDrawsThem(c, angle, format);
        if (c.Composed) {
          EXPECT_GT(runs, 0);
        }
      }
}

TEST(Layers, ComposedFromOneMaskTheyAreTheThreeDrawsAtEveryAngle) {
  long runs = 0;
  for (int angle = 0; angle < 360; ++angle) {
    const TCase& c = kCases[static_cast<std::size_t>(angle) % std::size(kCases)];
    runs += ExpectLayersAsCairoDrawsThem(c, angle, angle % 2 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32);
  }
  // Three layers at each angle, nearly all composed (a run too close to call between two of
  // cairo's ways of composing goes to cairo).
  EXPECT_GT(runs, 3 * 360 * 9 / 10);
}

}  // namespace
}  // namespace relief_text
