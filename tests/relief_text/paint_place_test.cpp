// A label's pixels are its own: drawn at any place on a form, the same label gives the same
// pixels relative to its top-left corner, at every angle. Turned glyphs whose origins fall
// on half a pixel are where this breaks first.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <relief_text/relief_text.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/image.h"

namespace relief_text {
namespace {

using namespace host;

// The places tried, as the label's top-left corner on the form, besides the one a caption
// picture gives it (its ink's top-left corner at the form's): well inside, at odd and even
// offsets. No place cuts off any of the label's ink: cairo leaves out the glyphs a clip
// hides wholly, and how it blends the rest then changes where their edges overlap.
constexpr std::pair<int, int> kPlaces[] = {{0, 0}, {1, 0}, {0, 1}, {5, 7}, {40, 23}, {97, 63}};
constexpr int kFormRoom = 100;  // the form's client is the label's size plus this each way

// The form's pixels at the label's (x, y) for the label at place; false when that pixel is
// off the form.
struct TPlacedPaint {
  test_support::TSurface Image;
  std::pair<int, int> Place;
  bool At(int x, int y, std::uint32_t& rgb) const {
    const int fx = Place.first + x, fy = Place.second + y;
    if (fx < 0 || fy < 0 || fx >= cairo_image_surface_get_width(Image.get()) ||
        fy >= cairo_image_surface_get_height(Image.get()))
      return false;
    rgb = test_support::RgbAt(Image.get(), fx, fy);
    return true;
  }
};

TEST(LabelPlace, TheSameLabelDrawsTheSamePixelsWhereverItSits) {
  const struct {
    const char* Caption;
    std::function<void(TReliefText&)> Setup;
  } cases[] = {
      // The caption tool's label: the constructor's font, the default relief.
      {"Rotate", [](TReliefText&) {}},
      {"AVATAR", [](TReliefText&) {}},
      {"Combo",
       [](TReliefText& l) {
         l.Font()->SetStyle(TFontStyles{fsBold});
         l.SetEffectStyle(esSunken);
       }},
      {"Hello",
       [](TReliefText& l) {
         l.SetTransparent(false);
         l.SetColor(clYellow);
         l.SetEffectStyle(esFlying);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    std::vector<int> differingAngles;
    for (int angle = 0; angle < 360; ++angle) {
      TForm form(nullptr);
      form.SetBorderStyle(bsNone);
      form.SetColor(clSilver);
      auto* label = new TReliefText(&form);
      label->SetParent(&form);
      label->SetCaption(c.Caption);
      c.Setup(*label);
      label->SetAngle(static_cast<TAngleRange>(angle));
      const TRect ink = label->CaptionBounds();
      const int width = std::max(1, ink.Right), height = std::max(1, ink.Bottom);
      form.SetBounds(0, 0, width + kFormRoom, height + kFormRoom);

      std::vector<std::pair<int, int>> places{{-std::max(0, ink.Left), -std::max(0, ink.Top)}};
      places.insert(places.end(), std::begin(kPlaces), std::end(kPlaces));
      std::vector<TPlacedPaint> paints;
      for (const auto& place : places) {
        label->SetBounds(place.first, place.second, width, height);
        paints.push_back({test_support::TSurface(RenderToImage(form)), place});
      }
      int differing = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint32_t first = 0, other = 0;
          bool seen = false;
          for (const TPlacedPaint& p : paints) {
            if (!p.At(x, y, other)) continue;
            if (!seen) first = other;
            differing += seen && other != first;
            seen = true;
          }
        }
      if (differing) differingAngles.push_back(angle);
    }
    EXPECT_EQ(::testing::PrintToString(differingAngles), "{}") << "angles whose pixels depend on the place";
  }
}

}  // namespace
}  // namespace relief_text
