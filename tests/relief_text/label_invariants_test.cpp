// Random setter sequences with a fixed seed: after every call the label's invariants hold.

#include <cmath>
#include <random>

#include "label_fixture.h"

namespace relief_text {
namespace {

using namespace host;

struct TPreset {
  TEffectStyle Style;
  TEffectDirection DirectionHighlight, DirectionShadow;
  TEffectDepth DepthHighlight, DepthShadow;
};
constexpr TPreset kPresets[] = {{esNone, edNone, edNone, 0, 0},
                                {esRaised, edUpLeft, edDownRight, 1, 1},
                                {esSunken, edDownRight, edUpLeft, 1, 1},
                                {esShadow, edNone, edDownRight, 0, 2},
                                {esFlying, edDownRight, edDownRight, 1, 5}};

TEST(LabelInvariants, HoldAfterEveryCallOfARandomSequence) {
  std::mt19937 rng(20261222);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const TColor colours[] = {clWhite, clBlack, clGray, clRed, clLime, clYellow, clNavy, clAqua};
  const TReliefText pristine(nullptr);

  for (int run = 0; run < 50; ++run) {
    TReliefText label(nullptr);
    TColor customText = clGray;  // the text colour of the last scheme other than csCustom selected
    for (int step = 0; step < 200; ++step) {
      const int op = pick(0, 10);
      switch (op) {
        case 0: label.SetDepthHighlight(static_cast<TEffectDepth>(pick(0, 10))); break;
        case 1: label.SetDepthShadow(static_cast<TEffectDepth>(pick(0, 10))); break;
        case 2: label.SetDirectionHighlight(static_cast<TEffectDirection>(pick(0, 8))); break;
        case 3: label.SetDirectionShadow(static_cast<TEffectDirection>(pick(0, 8))); break;
        case 4: label.SetColourHighlight(colours[pick(0, 7)]); break;
        case 5: label.SetColourShadow(colours[pick(0, 7)]); break;
        case 6: label.SetEffectStyle(static_cast<TEffectStyle>(pick(0, 5))); break;
        case 7: {
          const auto scheme = static_cast<TColourScheme>(pick(0, 5));
          if (scheme != csCustom && scheme != label.ColourScheme()) customText = pristine.SchemeColours(scheme).Text;
          label.SetColourScheme(scheme);
          break;
        }
        case 8: label.SetAsButton(pick(0, 1) == 1); break;
        case 9: label.SetAngle(static_cast<TAngleRange>(pick(0, 359))); break;
        case 10: label.Font()->SetColor(colours[pick(0, 7)]); break;
      }
      SCOPED_TRACE(::testing::Message() << "run " << run << " step " << step << " op " << op);
      ASSERT_FALSE(label.ApplyingStyle());
      ASSERT_FALSE(label.ApplyingColours());
      ASSERT_EQ(label.AngleCos(), std::cos(label.Angle() * label.DegToRad()));
      ASSERT_EQ(label.AngleSin(), std::sin(label.Angle() * label.DegToRad()));
      // The custom entry follows the two colours on every change, and keeps the text colour
      // of the last scheme that copied itself into it.
      const TSchemeColours custom = label.SchemeColours(csCustom);
      ASSERT_EQ(custom.Highlight, label.ColourHighlight());
      ASSERT_EQ(custom.Shadow, label.ColourShadow());
      ASSERT_EQ(custom.Text, customText);
      // The fixed entries never change.
      for (TColourScheme s : {csText, csWindows, csEmbossed, csGold, csSteel})
        ASSERT_EQ(label.SchemeColours(s), pristine.SchemeColours(s));
      // A preset style always shows its preset: any hand-made change makes the style custom.
      for (const TPreset& p : kPresets) {
        if (label.EffectStyle() != p.Style) continue;
        ASSERT_EQ(label.DirectionHighlight(), p.DirectionHighlight);
        ASSERT_EQ(label.DirectionShadow(), p.DirectionShadow);
        ASSERT_EQ(label.DepthHighlight(), p.DepthHighlight);
        ASSERT_EQ(label.DepthShadow(), p.DepthShadow);
      }
      // Button mode lives only in the raised and sunken styles.
      if (label.AsButton()) {
        ASSERT_TRUE(label.EffectStyle() == esRaised || label.EffectStyle() == esSunken);
      }
      if (label.Angle() != 0 && op == 9) {
        ASSERT_EQ(label.Alignment(), taLeftJustify);
      }
    }
  }
}

}  // namespace
}  // namespace relief_text
