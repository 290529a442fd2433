// Captions in other scripts painted by the label: colour emoji in relief, the cell of a
// fallback face, composed accents, a turned right-to-left caption and wrapped ideographs.

#include <host/graphics/glyph_run.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "relief_text/paint_fixture.h"

namespace relief_text::testing {
namespace {

using namespace host;

class ScriptCaption : public PaintedLabel {
 protected:
  int Count(const std::function<bool(std::uint32_t)>& test) const { return test_support::FindInk(Image, test).Count; }
};

// An emoji's own colours would hide the relief if the shadow and highlight were colour
// copies: they are masks in their layer's colours, and the face keeps the emoji's colours.
TEST_F(ScriptCaption, ColourEmojiKeepTheirColoursInTheFaceAndTakeTheLayerColourInTheRelief) {
  Label->SetBounds(LabelLeft, LabelTop, 120, 60);
  Label->SetCaption("\U0001F600");  // 😀, yellow
  Label->SetEffectStyle(esShadow);
  Label->SetColourShadow(clBlue);
  Label->SetDepthShadow(4);
  Label->Font()->SetColor(clRed);
  Paint();
  auto yellow = [](std::uint32_t p) {
    const unsigned r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return r > 200 && g > 150 && b < 90;
  };
  // Blue where the mask covers fully or nearly (the emoji is a scaled bitmap).
  auto blueish = [](std::uint32_t p) { return (p & 0xFF) > 200 && (p >> 16 & 0xFF) < 40 && (p >> 8 & 0xFF) < 40; };
  const int blue = Count(blueish);
  EXPECT_GT(Count(yellow), 150) << "the face in the emoji's colours";
  EXPECT_GT(blue, 40) << "the shadow, a mask in the shadow colour, where the face does not cover it";
  EXPECT_EQ(Count([](std::uint32_t p) { return p == 0xFF0000; }), 0) << "the face colour is not the emoji's";
  // Without the shadow, no blue at all: the blue comes from the shadow's mask.
  Label->SetDepthShadow(0);
  Paint();
  EXPECT_EQ(Count(blueish), 0);
  EXPECT_GT(Count(yellow), 150);
}

// A fallback face's taller cell does not change the label: an ideograph caption measures
// the height a Latin one does, and sits on the same baseline.
TEST_F(ScriptCaption, IdeographsKeepTheLabelsCellAndBaseline) {
  Label->SetCaption("Raised");
  const int latin = Label->CaptionBounds().Height();
  Label->SetCaption("中文标签");
  EXPECT_EQ(Label->CaptionBounds().Height(), latin);
  Label->SetAutoSize(true);
  EXPECT_EQ(Label->Height(), Label->Canvas()->TextHeight("x"));
  // On the baseline: a line of "中文 x" has the x where "x" alone would be, and the
  // ideographs' ink ends near it (they descend a little, never by a cell).
  Label->SetAutoSize(false);
  Label->SetBounds(LabelLeft, LabelTop, 200, 40);
  Label->SetEffectStyle(esNone);
  Label->Font()->SetColor(clBlack);
  Label->SetCaption("\xE4\xB8\xAD");  // 中
  Paint();
  const test_support::TInk ideograph =
      test_support::FindInk(Image, [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; });
  Label->SetCaption("x");
  Paint();
  const test_support::TInk x = test_support::FindInk(Image, [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; });
  ASSERT_GT(ideograph.Count, 20);
  ASSERT_GT(x.Count, 20);
  EXPECT_LE(std::abs(ideograph.Box.Bottom - x.Box.Bottom), 4);
}

TEST_F(ScriptCaption, ACombiningAccentDrawsTheSamePixelsAsThePrecomposedLetter) {
  Label->SetBounds(LabelLeft, LabelTop, 100, 40);
  for (const int angle : {0, 30}) {
    Label->SetAngle(static_cast<TAngleRange>(angle));
    Label->SetCaption("Caf\xC3\xA9");
    Paint();
    cairo_surface_t* precomposed = cairo_surface_reference(Image);
    Label->SetCaption("Cafe\xCC\x81");
    Paint();
    EXPECT_EQ(test_support::DifferingPixels(precomposed, Image), 0) << angle;
    cairo_surface_destroy(precomposed);
  }
}

// A turned caption is turned about its start point as a whole; the start point comes from
// the shaped width, which for joined Arabic differs from the sum of the letters alone.
TEST_F(ScriptCaption, ATurnedRightToLeftCaptionStartsFromItsShapedWidth) {
  const std::string caption = "مرحبا بالعالم";
  Label->SetBounds(LabelLeft, LabelTop, 150, 150);
  Label->SetCaption(caption);
  Label->SetDepthHighlight(0);
  Label->SetDepthShadow(0);
  Label->SetAngle(90);
  TCanvas measure;
  measure.Font()->Assign(*Label->Font());
  const int shaped = measure.TextWidth(caption);
  int alone = 0;
  const std::u32string points = DecodeUtf8Text(caption);
  for (const char32_t c : points) {
    std::string one;
    AppendUtf8(one, c);
    alone += measure.TextWidth(one);
  }
  ASSERT_NE(shaped, alone) << "joined letters take other widths than letters alone";
  Paint();
  const auto texts = Only(opTextOut);
  ASSERT_EQ(texts.size(), 3u);
  // At 90 degrees: X0 = C - T(H/2), Y0 = C + T(W/2), with W the shaped width and C half the
  // width of the caption and three spaces.
  const int centre = measure.TextWidth(caption + "   ") / 2, h = measure.TextHeight("x");
  EXPECT_EQ(texts[2].X, centre - h / 2);
  EXPECT_EQ(texts[2].Y, centre + shaped / 2);
}

// A flat label wraps ideographs between any two of them.
TEST_F(ScriptCaption, AWrappedFlatLabelOfIdeographsBreaksBetweenThem) {
  const int em = 27;
  Label->SetBounds(LabelLeft, LabelTop, 3 * em + 2, 200);
  Label->SetEffectStyle(esNone);
  Label->Font()->SetColor(clBlack);
  Label->Font()->SetStyle(TFontStyles{});
  Label->SetCaption("中文标签中文标签");
  Paint();
  const int cell = Label->Canvas()->TextHeight("x");
  const auto black = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; };
  // Three lines: ink in each of the three cells, none below, and no line wider than three.
  for (int line = 0; line < 3; ++line)
    EXPECT_GT(test_support::FindInk(
                  Image, TRect{LabelLeft, LabelTop + line * cell, LabelLeft + 200, LabelTop + (line + 1) * cell}, black)
                  .Count,
              50)
        << line;
  const test_support::TInk all = test_support::FindInk(Image, black);
  EXPECT_LT(all.Box.Bottom, LabelTop + 3 * cell + 4);
  EXPECT_LE(all.Box.Right, LabelLeft + 3 * em + 2);
}

}  // namespace
}  // namespace relief_text::testing
