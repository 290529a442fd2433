// A new label's state, and the two constant tables.

#include <gtest/gtest.h>

#include <host/host.h>
#include <relief_text/relief_text.h>

namespace relief_text {
namespace {

using namespace host;

TEST(LabelDefaults, ConstructedLabelReadsBackDeclaredDefaults) {
  TReliefText label(nullptr);
  EXPECT_EQ(label.DepthHighlight(), 1);
  EXPECT_EQ(label.DepthShadow(), 1);
  EXPECT_EQ(label.DirectionHighlight(), edUpLeft);
  EXPECT_EQ(label.DirectionShadow(), edDownRight);
  EXPECT_EQ(label.ColourHighlight(), clWhite);
  EXPECT_EQ(label.ColourShadow(), clBlack);
  EXPECT_EQ(label.EffectStyle(), esRaised);
  EXPECT_EQ(label.ColourScheme(), csWindows);
  EXPECT_FALSE(label.AsButton());
  EXPECT_EQ(label.Angle(), 0);
  EXPECT_FALSE(label.ApplyingStyle());
  EXPECT_FALSE(label.ApplyingColours());
  // The double nearest to pi / 180, compared without a tolerance.
  EXPECT_EQ(label.DegToRad(), 0.017453292519943295);
  EXPECT_EQ(label.AngleCos(), 1.0);
  EXPECT_EQ(label.AngleSin(), 0.0);
}

TEST(LabelDefaults, ConstructedLabelHasTheInheritedStateItSets) {
  TReliefText label(nullptr);
  EXPECT_EQ(label.Font()->Color(), clGray);
  EXPECT_EQ(label.Font()->Name(), "Times New Roman");
  EXPECT_EQ(label.Font()->Size(), 20);
  // A negative height gives the character height, as in Windows fonts: 20 points at 96 pixels per
  // inch are 20 * 96 / 72 = 26.67, rounded to 27.
  EXPECT_EQ(label.Font()->Height(), -27);
  EXPECT_FALSE(label.AutoSize());
  EXPECT_TRUE(label.Transparent());
  EXPECT_FALSE(label.ParentFont());
  EXPECT_TRUE(label.ParentColor());
  EXPECT_TRUE(label.ShowAccelChar());
  EXPECT_TRUE(label.Visible());
  EXPECT_TRUE(label.Enabled());
  EXPECT_EQ(label.Alignment(), taLeftJustify);
  EXPECT_EQ(label.SchemeColours(csCustom), (TSchemeColours{clWhite, clBlack, clGray}));
}

TEST(LabelDefaults, ConstructorSizesTheCaptionlessLabelToTheDefaultFontOnce) {
  // The font colour changes while automatic sizing is still on: the empty caption is
  // measured as one space in the host's default font; the later face and size changes
  // come after sizing was switched off.
  TReliefText label(nullptr);
  // A separate font, because label.Font() already carries Times New Roman at size 20, while the
  // width was measured before that.
  TFont systemFont;
  EXPECT_EQ(label.Width(), systemFont.TextWidth(" "));
  EXPECT_EQ(label.Height(), 16);
  EXPECT_NE(label.Width(), 65);
}

TEST(LabelDefaults, SchemeTableHoldsTheSixEntries) {
  // In a new label the custom and windows entries hold the same colours, since it starts in
  // csWindows and a selected scheme is copied into the custom entry.
  TReliefText label(nullptr);
  const struct {
    TColourScheme Scheme;
    TSchemeColours Colours;
  } cases[] = {
      {csCustom, {clWhite, clBlack, clGray}},   {csText, {clWhite, clGray, clBlack}},
      {csWindows, {clWhite, clBlack, clGray}},  {csEmbossed, {clWhite, clBlack, clSilver}},
      {csGold, {clYellow, clBlack, clOlive}},   {csSteel, {clAqua, clNavy, clTeal}},
  };
  for (const auto& c : cases) EXPECT_EQ(label.SchemeColours(c.Scheme), c.Colours) << int(c.Scheme);
  // A TColor keeps red in its lowest byte, then green, then blue: yellow is red plus green,
  // 0x0000FFFF, and aqua is green plus blue, 0x00FFFF00.
  EXPECT_EQ(clYellow, 0x0000FFFF);
  EXPECT_EQ(clAqua, 0x00FFFF00);
  EXPECT_EQ(clNavy, 0x00800000);
  EXPECT_EQ(clTeal, 0x00808000);
  EXPECT_EQ(clOlive, 0x00008080);
}

// The custom entry is rewritten as a label changes, so a table shared between labels would let the
// red of one show up in another.
TEST(LabelDefaults, EachLabelOwnsItsSchemeTable) {
  TReliefText a(nullptr), b(nullptr);
  a.SetColourHighlight(clRed);
  EXPECT_EQ(a.SchemeColours(csCustom).Highlight, clRed);
  EXPECT_EQ(b.SchemeColours(csCustom).Highlight, clWhite);
}

TEST(DirectionOffsets, TableMatchesTheEightDirections) {
  // y grows downwards, so up is -1; a diagonal moves a whole pixel on both axes.
  const struct {
    TEffectDirection Direction;
    int Dx, Dy;
  } cases[] = {{edNone, 0, 0},     {edUp, 0, -1},      {edUpRight, 1, -1}, {edRight, 1, 0},  {edDownRight, 1, 1},
               {edDown, 0, 1},     {edDownLeft, -1, 1}, {edLeft, -1, 0},   {edUpLeft, -1, -1}};
  for (const auto& c : cases) {
    const TDirectionOffset o = DirectionOffset(c.Direction);
    EXPECT_EQ(o.dx, c.Dx) << int(c.Direction);
    EXPECT_EQ(o.dy, c.Dy) << int(c.Direction);
  }
}

// The four pairs cover the eight real directions; edNone is left out because it has no opposite.
TEST(DirectionOffsets, OppositeDirectionsHaveOppositeOffsets) {
  const std::pair<TEffectDirection, TEffectDirection> opposites[] = {
      {edUp, edDown}, {edUpRight, edDownLeft}, {edRight, edLeft}, {edDownRight, edUpLeft}};
  for (auto [a, b] : opposites) {
    EXPECT_EQ(DirectionOffset(a).dx, -DirectionOffset(b).dx);
    EXPECT_EQ(DirectionOffset(a).dy, -DirectionOffset(b).dy);
  }
}

TEST(DirectionOffsets, OutOfRangeValueGivesNoOffsetAndIsStoredAsGiven) {
  // Valid directions end at 8, so 9 is the first value past them, and 255 is the largest that fits
  // a byte.
  for (int raw : {9, 42, 255}) {
    const auto d = static_cast<TEffectDirection>(raw);
    EXPECT_EQ(DirectionOffset(d), (TDirectionOffset{0, 0})) << raw;
    TReliefText label(nullptr);
    // The setter does not clamp or reject; the lookup in DirectionOffset is what copes with such a
    // value.
    label.SetDirectionShadow(d);
    EXPECT_EQ(static_cast<int>(label.DirectionShadow()), raw);
  }
}

TEST(LabelDefaults, OutOfRangeStoredValuesAreKeptWithoutReadingOutsideTables) {
  TReliefText label(nullptr);
  label.SetDepthHighlight(static_cast<TEffectDepth>(-128));
  // The angle is not brought into 0 to 359 either; it reads back as -400.
  label.SetAngle(static_cast<TAngleRange>(-400));
  label.SetEffectStyle(static_cast<TEffectStyle>(77));
  label.SetColourScheme(static_cast<TColourScheme>(200));
  EXPECT_EQ(label.DepthHighlight(), -128);
  EXPECT_EQ(label.Angle(), -400);
  EXPECT_EQ(static_cast<int>(label.EffectStyle()), 77);
  EXPECT_EQ(static_cast<int>(label.ColourScheme()), 200);
  // An unknown scheme has no entry of its own: it reads as the custom entry, colours stay.
  EXPECT_EQ(label.SchemeColours(static_cast<TColourScheme>(200)), label.SchemeColours(csCustom));
  EXPECT_EQ(label.ColourHighlight(), clWhite);
  label.SetEffectStyle(esFlying);  // looks up the entry of the unknown scheme: none, no colour
  EXPECT_EQ(label.ColourHighlight(), clWhite);
  // Only the colour step finds nothing to apply. The rest of the flying preset takes effect, as
  // its shadow depth of 5 shows.
  EXPECT_EQ(label.DepthShadow(), 5);
}

}  // namespace
}  // namespace relief_text
