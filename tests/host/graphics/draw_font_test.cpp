// The scaled fonts text is drawn with: under every transformation and on every kind of
// surface, the font a handle hands out must be the one cairo then draws with (else cairo
// makes its own and the rendered glyphs are lost between paints), and it must be the same
// font from paint to paint, even when the handle itself was freed and made again.

#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <host/host.h>

#include <cmath>
#include <numbers>

namespace host {
namespace {

HFONT Arial(int escapementTenths) {
  TLogFont lf;
  lf.lfHeight = -15;
  lf.lfEscapement = static_cast<std::int16_t>(escapementTenths);
  lf.SetFaceName("Arial");
  return TFontResource::Create(lf);
}

// The font cairo settles on for cr after being handed ours.
cairo_scaled_font_t* FontCairoUses(cairo_t* cr, cairo_scaled_font_t* given) {
  cairo_set_scaled_font(cr, given);
  return cairo_get_scaled_font(cr);
}

TEST(DrawFont, IsTheFontCairoDrawsWithUnderEveryTransformation) {
  struct TCase {
    const char* Name;
    double TranslateX, Scale, DeviceScale, AngleDegrees;
  } cases[] = {
      {"plain", 0, 1, 1, 0},
      {"translated", 17.5, 1, 1, 0},
      {"turned", 0, 1, 1, 30},
      {"turned and moved", 40, 1, 1, 135},
      {"scaled", 0, 2, 1, 0},
      {"device scale", 0, 1, 2, 0},
      {"scaled and turned", 3, 1.5, 1, 271},
  };
  const HFONT font = Arial(0);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
  cairo_surface_t* svg = cairo_svg_surface_create(nullptr, 64, 64);
  for (cairo_surface_t* surface : {image, svg})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (surface == svg ? " on SVG" : " on an image"));
      cairo_surface_set_device_scale(surface, c.DeviceScale, c.DeviceScale);
      cairo_t* cr = cairo_create(surface);
      cairo_translate(cr, c.TranslateX, 5);
      cairo_scale(cr, c.Scale, c.Scale);
      cairo_rotate(cr, -c.AngleDegrees * std::numbers::pi / 180);
      const TScaledFont given = font->ScaledFontFor(cr);
      ASSERT_NE(given.get(), nullptr);
      EXPECT_EQ(FontCairoUses(cr, given.get()), given.get());
      EXPECT_EQ(font->ScaledFontFor(cr).get(), given.get()) << "asked again under the same transformation";
      cairo_destroy(cr);
    }
  cairo_surface_destroy(svg);
  cairo_surface_destroy(image);
}

TEST(DrawFont, OutlivesTheHandleThatAskedForIt) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
  cairo_t* cr = cairo_create(image);
  cairo_rotate(cr, -1.0);
  const TScaledFont first = Arial(573)->ScaledFontFor(cr);  // the handle is freed at once
  const TScaledFont again = Arial(573)->ScaledFontFor(cr);
  EXPECT_EQ(first.get(), again.get());
  cairo_destroy(cr);
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace host
