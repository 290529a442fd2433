// The paint operation through the calls it makes: layer offsets and order, the format,
// the background, the rotated geometry with the real font, the caption buffer and the
// canvas it leaves behind.

#include <host/graphics/winapi.h>

#include <algorithm>
#include <cmath>

#include "relief_text/paint_fixture.h"

namespace relief_text::testing {
namespace {

using namespace host;

// One shift is added to both axes of all three layers so that no offset goes below 0. With the
// defaults the highlight lies at (-1, -1), the shadow at (1, 1) and the face at (0, 0); adding 1
// gives (0, 0), (2, 2) and (1, 1). In the "up by 2" case the highlight needs a shift only in Y,
// yet X moves by 2 as well.
TEST_F(PaintedLabel, LayersLieAtTheirOffsetsInShadowHighlightFaceOrder) {
  const struct {
    const char* Name;
    int DepthHighlight, DepthShadow;
    TEffectDirection DirectionHighlight, DirectionShadow;
    TPoint Shadow, Highlight, Face;
  } cases[] = {
      {"Defaults", 1, 1, edUpLeft, edDownRight, {2, 2}, {0, 0}, {1, 1}},
      {"UpByTwoMovesXToo", 2, 1, edUp, edNone, {2, 2}, {2, 0}, {2, 2}},
      {"BothUpLeft", 10, 5, edUpLeft, edUpLeft, {5, 5}, {0, 0}, {10, 10}},
      {"ZeroDepthsAllAtOrigin", 0, 0, edUpLeft, edDownRight, {0, 0}, {0, 0}, {0, 0}},
      {"NoDirectionsAllAtOrigin", 3, 4, edNone, edNone, {0, 0}, {0, 0}, {0, 0}},
      {"DirectionOutsideTheTableCountsAsNone",
       5,
       1,
       static_cast<TEffectDirection>(200),
       edDownRight,
       {1, 1},
       {0, 0},
       {0, 0}},
  };
  // Three different colours let each recorded call be matched to its layer. The font colour is set
  // last because setting the highlight colour also changes the font's colour.
  Label->SetColourHighlight(clYellow);
  Label->SetColourShadow(clNavy);
  Label->Font()->SetColor(clRed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Label->SetDepthHighlight(static_cast<TEffectDepth>(c.DepthHighlight));
    Label->SetDepthShadow(static_cast<TEffectDepth>(c.DepthShadow));
    Label->SetDirectionHighlight(c.DirectionHighlight);
    Label->SetDirectionShadow(c.DirectionShadow);
    Paint();
    const auto calls = Only(opDrawText);
    ASSERT_EQ(calls.size(), 3u);
    const TPoint expected[3] = {c.Shadow, c.Highlight, c.Face};
    const TColor colours[3] = {clNavy, clYellow, clRed};
    for (std::size_t i = 0; i < 3; ++i) {
      // The whole rectangle moves and keeps its 80 by 31 size; it is not shrunk to fit. A face at
      // (1, 1) gets (1, 1, 81, 32), which reaches one pixel past the label's right and bottom
      // edges.
      EXPECT_EQ(calls[i].Rect, (TRect{expected[i].X, expected[i].Y, 80 + expected[i].X, 31 + expected[i].Y})) << i;
      EXPECT_EQ(calls[i].Colour, colours[i]) << i;
      EXPECT_EQ(calls[i].Text, "Raised");
    }
    EXPECT_TRUE(Only(opTextOut).empty());
  }
}

TEST_F(PaintedLabel, FlatFormatIsTheAlignmentBitsWithExpandTabsAndWordBreak) {
  const struct {
    TAlignment Alignment;
    // DT_EXPANDTABS (0x40) and DT_WORDBREAK (0x10) make 0x50; DT_CENTER adds 1 and DT_RIGHT adds
    // 2.
    unsigned Format;
  } cases[] = {{taLeftJustify, 0x50}, {taRightJustify, 0x52}, {taCenter, 0x51}};
  for (const auto& c : cases) {
    Label->SetAlignment(c.Alignment);
    Paint();
    for (const auto& call : Only(opDrawText)) EXPECT_EQ(call.Format, c.Format) << int(c.Alignment);
  }
}

TEST_F(PaintedLabel, BackgroundOnlyWhenOpaque) {
  Paint();
  EXPECT_TRUE(Only(opFillRect).empty());
  Label->SetTransparent(false);
  Label->SetColor(clTeal);
  Paint();
  // One fill and three text layers. The fill has to come first, or it would cover the text.
  ASSERT_EQ(Calls.size(), 4u);
  EXPECT_EQ(Calls[0].Op, opFillRect);
  EXPECT_EQ(Calls[0].Rect, (TRect{0, 0, 80, 31}));
  EXPECT_EQ(Calls[0].Colour, clTeal);
}

// The worked example: "Raised" in the labels' font measures W 80, H 31 and, with three
// spaces, 101, so C is 50.
TEST_F(PaintedLabel, RotatedStartPointsAndPolygonOfTheWorkedExample) {
  // C is 101 / 2 = 50 in whole pixels and depends on the caption and font, not on the label's
  // size.
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  // With both depths 0 the three layers share one start point, so one expected point per angle is
  // enough.
  Label->SetDepthHighlight(0);
  Label->SetDepthShadow(0);
  // Each product is truncated on its own. At 45 degrees W/2 gives 40 * 0.7071 = 28.28 and H/2
  // gives 15.5 * 0.7071 = 10.96, so X is 50 - 28 - 10 = 12 and Y is 50 + 28 - 10 = 68. Truncating
  // the sums instead would give 11 and 67.
  const struct {
    int Angle;
    TPoint Start;
  } cases[] = {{45, {12, 68}}, {135, {68, 88}}, {90, {35, 90}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Angle);
    Label->SetAngle(static_cast<TAngleRange>(c.Angle));
    Paint();
    const auto texts = Only(opTextOut);
    ASSERT_EQ(texts.size(), 3u);
    for (const auto& t : texts) {
      EXPECT_EQ((TPoint{t.X, t.Y}), c.Start);
      EXPECT_EQ(t.Text, "Raised");
    }
    EXPECT_TRUE(Only(opDrawText).empty());
    const auto fonts = Only(opCreateFontIndirect);
    ASSERT_EQ(fonts.size(), 2u);
    // Escapement is in tenths of a degree, so 45 becomes 450.
    EXPECT_EQ(fonts[0].Font.lfEscapement, c.Angle * 10);
    EXPECT_EQ(fonts[0].Font.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(fonts[0].Font.lfHeight, -27);
    EXPECT_EQ(fonts[0].Font.lfWeight, FW_BOLD);
    EXPECT_EQ(fonts[0].Font.FaceName(), "Times New Roman");
    // The second font is upright again, so the canvas does not keep the turned one after the
    // paint.
    EXPECT_EQ(fonts[1].Font.lfEscapement, 0);
    EXPECT_EQ(fonts[1].Font.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    // The rotated font comes first, the unrotated one is made after the three layers.
    EXPECT_EQ(Calls.front().Op, opCreateFontIndirect);
    EXPECT_EQ(Calls.back().Op, opCreateFontIndirect);
  }
  Label->SetTransparent(false);
  Label->SetAngle(90);
  Paint();
  const auto polygons = Only(opPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  // The polygon is the turned text box with a margin of 3 on each side. At 90 degrees it reaches
  // 15 + 3 = 18 from C across and 40 + 3 = 43 up and down. The first corner is the text's start
  // (35, 90) moved out by the margin to (32, 93).
  EXPECT_EQ(polygons[0].Points, (std::vector<TPoint>{{32, 93}, {32, 7}, {68, 7}, {68, 93}}));
  EXPECT_EQ(polygons[0].Pen, clBlack);
  EXPECT_TRUE(Only(opFillRect).empty());
}

TEST_F(PaintedLabel, RotatedOffsetsAreNotTurned) {
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  Label->SetAngle(45);  // default depths and directions: shadow (2, 2), highlight (0, 0), face (1, 1)
  Paint();
  const auto texts = Only(opTextOut);
  ASSERT_EQ(texts.size(), 3u);
  // The start for 45 degrees without relief is (12, 68). The layer offsets are added along the
  // screen's axes after the turn, so the shadow's (2, 2) gives (14, 70).
  EXPECT_EQ((TPoint{texts[0].X, texts[0].Y}), (TPoint{14, 70}));
  EXPECT_EQ((TPoint{texts[1].X, texts[1].Y}), (TPoint{12, 68}));
  EXPECT_EQ((TPoint{texts[2].X, texts[2].Y}), (TPoint{13, 69}));
}

TEST_F(PaintedLabel, EmptyCaptionDrawsNoTextButTheBackground) {
  Label->SetCaption("");
  Label->SetTransparent(false);
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  Label->SetAngle(90);
  Paint();
  // Calls with an empty string are accepted here, and so is making no call at all.
  for (const auto& t : Only(opTextOut)) EXPECT_EQ(t.Text, "");
  const auto polygons = Only(opPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  // W 0, H 31: C is half the width of three spaces.
  const int c = Label->Canvas()->TextWidth("   ") / 2;
  // The height still counts when the width is 0: 15 + 3 = 18 across, and only the margin of 3 up
  // and down. Points 0 and 2 are opposite corners, so together they fix the box.
  EXPECT_EQ(polygons[0].Points[0], (TPoint{c - 18, c + 3}));
  EXPECT_EQ(polygons[0].Points[2], (TPoint{c + 18, c - 3}));
}

TEST_F(PaintedLabel, CaptionReachesBothGeometriesAsStored) {
  // Line breaks and ampersands go to DrawText as they are (it interprets them) and to
  // TextOut as they are (drawn as characters).
  Label->SetCaption("A&b\r\nc");
  Paint();
  for (const auto& d : Only(opDrawText)) EXPECT_EQ(d.Text, "A&b\r\nc");
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  Label->SetAngle(30);
  Paint();
  for (const auto& t : Only(opTextOut)) EXPECT_EQ(t.Text, "A&b\r\nc");
}

// Captions are counted in characters, so a two-byte "\xC3\xA9" caption is cut, and gets
// its centre spaces, exactly where an ASCII one does.
TEST_F(PaintedLabel, LongCaptionsAreCutAndTheCentreSuffixShrinksByCharacters) {
  // The std::string fill constructor repeats a single char, which cannot build a caption from a
  // two-byte unit.
  auto repeat = [](const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
  };
  TCanvas measure;
  for (const std::string unit : {"x", "\xC3\xA9"}) {
    SCOPED_TRACE(unit);
    Label->SetBounds(LabelLeft, LabelTop, 80, 31);
    Label->SetAngle(0);
    Label->SetCaption(repeat(unit, 300));
    Paint();
    for (const auto& d : Only(opDrawText)) EXPECT_EQ(d.Text, repeat(unit, 255));
    // 253 characters get two of the three spaces for the centre, 255 none.
    Label->SetBounds(LabelLeft, LabelTop, 110, 110);
    Label->SetDepthHighlight(0);
    Label->SetDepthShadow(0);
    Label->SetAngle(90);
    // The expected widths are only right if this separate canvas measures with the label's own
    // font.
    measure.Font()->Assign(*Label->Font());
    for (int length : {200, 253, 255}) {
      const std::string caption = repeat(unit, length);
      Label->SetCaption(caption);
      Paint();
      const auto texts = Only(opTextOut);
      ASSERT_EQ(texts.size(), 3u);
      // Caption and spaces together stay within 255 characters: 200 gets 3 spaces, 253 gets 2 and
      // 255 gets none. Half of this joined width is C, so a wrong number of spaces would move the
      // start point.
      const int joined =
          measure.TextWidth(caption + std::string(static_cast<std::size_t>(std::min(3, 255 - length)), ' '));
      const int h = measure.TextHeight("x");
      const int w = measure.TextWidth(caption);
      // At 90 degrees: X0 = C - T(H/2), Y0 = C + T(W/2).
      EXPECT_EQ(texts[0].X, joined / 2 - static_cast<int>(h / 2.0)) << length;
      EXPECT_EQ(texts[0].Y, joined / 2 + static_cast<int>(w / 2.0)) << length;
      EXPECT_EQ(texts[0].Text, caption) << length;
    }
  }
}

TEST_F(PaintedLabel, LeavesTheFaceColourAndAClearBrushAndNeverTouchesItsFont) {
  Label->SetColourHighlight(clLime);  // switches to csCustom, which sets the font colour
  Label->Font()->SetColor(clMaroon);
  Label->SetTransparent(false);
  // The handle is taken before any paint; finding the same one afterwards shows that turning the
  // text did not rebuild the label's font.
  const HFONT labelFont = Label->Font()->Handle();
  for (int angle : {0, 135}) {
    Label->SetAngle(static_cast<TAngleRange>(angle));
    Paint();
    TCanvas& canvas = *Label->Canvas();
    // The face is the last layer drawn, so its colour is the one left on the canvas.
    EXPECT_EQ(canvas.Font()->Color(), clMaroon) << angle;
    EXPECT_EQ(canvas.Brush()->Style(), bsClear) << angle;
    EXPECT_EQ(canvas.Brush()->Color(), clWhite) << angle;
    EXPECT_EQ(canvas.Pen()->Color(), clBlack) << angle;
    EXPECT_EQ(canvas.Font()->Handle()->LogFont().lfEscapement, 0) << angle;
    // A flat paint makes no font of its own, while a turned one ends with the upright font that
    // still asks for TrueType only.
    EXPECT_EQ(canvas.Font()->Handle()->LogFont().lfOutPrecision, angle ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS);
    EXPECT_EQ(Label->Font()->Handle(), labelFont);
    EXPECT_EQ(Label->Font()->Color(), clMaroon);
  }
}

TEST_F(PaintedLabel, OutOfRangeStoredValuesPaintWithoutCrashing) {
  const struct {
    int DepthHighlight, DepthShadow, DirectionHighlight, DirectionShadow, Angle;
  } cases[] = {
      {127, -128, 9, 255, 0}, {-5, 100, 4, 8, 360}, {10, 10, 1, 5, -90}, {1, 1, 8, 4, 32767}, {1, 1, 8, 4, -32768}};
  for (const auto& c : cases) {
    Label->SetDepthHighlight(static_cast<TEffectDepth>(c.DepthHighlight));
    Label->SetDepthShadow(static_cast<TEffectDepth>(c.DepthShadow));
    Label->SetDirectionHighlight(static_cast<TEffectDirection>(c.DirectionHighlight));
    Label->SetDirectionShadow(static_cast<TEffectDirection>(c.DirectionShadow));
    Label->SetAngle(static_cast<TAngleRange>(c.Angle));
    Paint();
    // Five calls are two font creations and three TextOut layers; three are the DrawText layers
    // alone. The stored angle is compared with 0 as it is, so 360 takes the turned path too.
    EXPECT_EQ(Calls.size(), c.Angle ? 5u : 3u);
    // Every layer offset is 0 or more.
    for (const auto& r : Calls) {
      if (r.Op == opDrawText) {
        EXPECT_TRUE(r.Rect.Left >= 0 && r.Rect.Top >= 0);
      }
    }
  }
}

TEST_F(PaintedLabel, LaterPaintsMatchAndBuildNoFont) {
  Label->SetBounds(LabelLeft, LabelTop, 110, 110);
  Label->SetAngle(30);
  Paint();
  // Both counters are static, so they are read after the first paint, which may build fonts, and
  // only compared with later readings. An unchanged instance count also shows that repeated paints
  // do not pile up font resources.
  const int matches = TFontFace::MatchCount(), instances = TFontResource::InstanceCount();
  for (int i = 0; i < 3; ++i) Paint();
  EXPECT_EQ(TFontFace::MatchCount(), matches);
  EXPECT_EQ(TFontResource::InstanceCount(), instances);
}

}  // namespace
}  // namespace relief_text::testing
