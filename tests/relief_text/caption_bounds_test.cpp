// CaptionBounds: the area a label's layers cover, checked against the ink the label
// actually draws.

#include <functional>

#include "relief_text/paint_fixture.h"

namespace relief_text::testing {
namespace {

using namespace host;

class CaptionBounds : public PaintedLabel {
 protected:
  // The label drawn alone onto a clear surface, its origin at (pad, pad), bounds
  // (0, 0, size, size): the bounding box of its ink in its own pixels and the ink's count.
  struct TInk {
    TRect Box;
    int Count = 0;
  };
  TInk InkOf(int size, int pad) {
    Label->SetBounds(0, 0, size, size);
    const int side = size + 2 * pad;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(s);
    Label->PaintTo(cr, pad, pad);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const test_support::TInk found = test_support::FindInk(s, [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
    cairo_surface_destroy(s);
    TInk ink;
    ink.Count = found.Count;
    ink.Box = found.Count
                  ? TRect{found.Box.Left - pad, found.Box.Top - pad, found.Box.Right - pad, found.Box.Bottom - pad}
                  : TRect{side, side, -side, -side};
    return ink;
  }
};

TEST_F(CaptionBounds, FlatCaptionIsItsTextExtentGrownByTheLargestOffset) {
  const struct {
    const char* Name;
    std::function<void(TReliefText&)> Setup;
    TRect Bounds;
  } cases[] = {
      // "Raised" in bold -27 measures 80 x 31; the default relief offsets reach 2.
      {"DefaultRelief", [](TReliefText&) {}, {0, 0, 82, 33}},
      {"NoRelief", [](TReliefText& l) { l.SetEffectStyle(esNone); }, {0, 0, 80, 31}},
      {"Flying", [](TReliefText& l) { l.SetEffectStyle(esFlying); }, {0, 0, 85, 36}},
      {"OnlyUp",
       [](TReliefText& l) {
         l.SetEffectStyle(esNone);
         l.SetDirectionHighlight(edUp);
         l.SetDepthHighlight(3);
       },
       {0, 0, 83, 34}},
      {"TwoLines", [](TReliefText& l) { l.SetCaption("Raised\r\nRaised"); }, {0, 0, 82, 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Label->SetCaption("Raised");
    Label->SetEffectStyle(esRaised);
    c.Setup(*Label);
    // The label's own bounds do not matter: a narrow label would wrap, the measure does not.
    Label->SetBounds(0, 0, 10, 10);
    const TRect bounds = Label->CaptionBounds();
    EXPECT_EQ(bounds, c.Bounds);
    // Sized so, the label shows all its lines unwrapped and none of its ink leaves the box.
    const TInk fitted = InkOf(std::max(bounds.Right, bounds.Bottom), 0);
    const TInk roomy = InkOf(300, 0);
    EXPECT_EQ(fitted.Count, roomy.Count);
    EXPECT_LE(roomy.Box.Right, bounds.Right);
    EXPECT_LE(roomy.Box.Bottom, bounds.Bottom);
  }
}

TEST_F(CaptionBounds, TurnedCaptionHoldsAllTheInkOfItsThreeLayers) {
  // Glyphs that reach past their cells: the bold "f" at the end, an italic caption.
  const struct {
    const char* Caption;
    bool Italic;
    int Angle;
    TEffectStyle Style;
    bool Opaque;
  } cases[] = {
      {"Relief", false, 30, esRaised, false},
      {"Relief", false, 90, esRaised, false},
      {"Relief", false, 135, esSunken, false},
      {"Relief", false, 200, esFlying, false},
      {"Relief", false, 315, esShadow, false},
      {"Relief", false, 45, esRaised, true},
      {"Relief", false, 270, esFlying, true},
      {"fjord f", true, 180, esRaised, false},
      {"fjord f", true, 90, esFlying, false},
      {"fjord f", true, 333, esSunken, false},
      // Fallback faces reach past the font's cell: their ink counts too.
      {"中文 \U0001F600", false, 30, esRaised, false},
      {"مرحبا بالعالم", false, 120, esSunken, false},
      {"हिन्दी क्षत्रिय", false, 250, esFlying, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Caption << " " << c.Angle << " " << int(c.Style)
                                      << (c.Opaque ? " opaque" : ""));
    Label->SetCaption(c.Caption);
    Label->Font()->SetStyle(c.Italic ? TFontStyles{fsBold, fsItalic} : TFontStyles{fsBold});
    Label->SetEffectStyle(c.Style);
    Label->SetTransparent(!c.Opaque);
    Label->SetAngle(static_cast<TAngleRange>(c.Angle));
    const TRect bounds = Label->CaptionBounds();
    // Large enough for everything at or right of and below the origin.
    const TInk ink = InkOf(300, 0);
    ASSERT_GT(ink.Count, 100);
    EXPECT_LE(bounds.Left, ink.Box.Left);
    EXPECT_LE(bounds.Top, ink.Box.Top);
    EXPECT_GE(bounds.Right, ink.Box.Right);
    EXPECT_GE(bounds.Bottom, ink.Box.Bottom);
    // Not far off either: the text boxes' corners hold little but the cell's leading.
    EXPECT_LE(ink.Box.Left - bounds.Left + bounds.Right - ink.Box.Right, 24);
  }
}

TEST_F(CaptionBounds, FitToCaptionKeepsTheCornerAndShowsAllTheInk) {
  const struct {
    const char* Name;
    std::function<void(TReliefText&)> Setup;
  } cases[] = {
      {"Flat", [](TReliefText&) {}},
      {"FlatTwoLines", [](TReliefText& l) { l.SetCaption("Raised\r\nand more"); }},
      {"Flying", [](TReliefText& l) { l.SetEffectStyle(esFlying); }},
      {"Turned", [](TReliefText& l) { l.SetAngle(30); }},
      {"TurnedOpaque",
       [](TReliefText& l) {
         l.SetTransparent(false);
         l.SetAngle(200);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Label->SetCaption("Raised");
    Label->SetEffectStyle(esRaised);
    Label->SetTransparent(true);
    Label->SetAngle(0);
    c.Setup(*Label);
    // All the ink at or right of and below the origin, on a label far larger than it.
    const TInk roomy = InkOf(300, 0);
    ASSERT_GT(roomy.Count, 100);

    Label->SetBounds(7, 5, 3, 2);
    Label->FitToCaption();
    const TRect box = Label->CaptionBounds();
    EXPECT_EQ(Label->Left(), 7);
    EXPECT_EQ(Label->Top(), 5);
    EXPECT_EQ(Label->Width(), std::max(0, box.Right));
    EXPECT_EQ(Label->Height(), std::max(0, box.Bottom));
    // Drawn at its fitted size, the label loses none of that ink.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Label->Width() + 20, Label->Height() + 20);
    cairo_t* cr = cairo_create(s);
    Label->PaintTo(cr, 0, 0);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const test_support::TInk fitted = test_support::FindInk(s, [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
    cairo_surface_destroy(s);
    EXPECT_EQ(fitted.Count, roomy.Count);
  }
}

TEST_F(CaptionBounds, AQuarterTurnSwapsTheFlatExtent) {
  Label->SetCaption("Raised");
  const TRect flat = Label->CaptionBounds();
  Label->SetAngle(90);
  const TRect turned = Label->CaptionBounds();
  EXPECT_EQ(turned.Width(), flat.Height());
  EXPECT_EQ(turned.Height(), flat.Width());
}

}  // namespace
}  // namespace relief_text::testing
