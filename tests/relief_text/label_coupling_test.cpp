// How the label's properties drive each other, and the repaints each setter asks for.

#include <functional>
#include <string>

#include "label_fixture.h"

namespace relief_text {
namespace {

using namespace host;
using testing::LabelOnForm;
using testing::TCountingLabel;

// Everything the setters can change, read back in one value.
struct TState {
  TEffectDepth DepthHighlight, DepthShadow;
  TEffectDirection DirectionHighlight, DirectionShadow;
  TColor ColourHighlight, ColourShadow, FontColor;
  TEffectStyle EffectStyle;
  TColourScheme ColourScheme;
  bool AsButton;
  TAngleRange Angle;
  TAlignment Alignment;
  TSchemeColours Custom;
  // Covers each member, the nested Custom entry included, so a field added above is checked by all
  // cases as soon as Snapshot fills it.
  bool operator==(const TState&) const = default;
};

TState Snapshot(const TReliefText& l) {
  return TState{l.DepthHighlight(),  l.DepthShadow(),     l.DirectionHighlight(), l.DirectionShadow(),
                l.ColourHighlight(), l.ColourShadow(),    l.Font()->Color(),      l.EffectStyle(),
                l.ColourScheme(),    l.AsButton(),        l.Angle(),              l.Alignment(),
                l.SchemeColours(csCustom)};
}

std::ostream& operator<<(std::ostream& os, const TState& s) {
  return os << "{depths " << int(s.DepthHighlight) << "," << int(s.DepthShadow) << " dirs "
            << int(s.DirectionHighlight) << "," << int(s.DirectionShadow) << " colours " << s.ColourHighlight << ","
            << s.ColourShadow << " font " << s.FontColor << " style " << int(s.EffectStyle) << " scheme "
            << int(s.ColourScheme) << " button " << s.AsButton << " angle " << s.Angle << " align "
            << int(s.Alignment) << " custom " << s.Custom.Highlight << "," << s.Custom.Shadow << ","
            << s.Custom.Text << "}";
}

// Action and Changes are called without a check, so each row must give both; only Setup may be
// null.
struct TCouplingCase {
  const char* Name;
  std::function<void(TReliefText&)> Setup;   // brings the label into the starting state
  std::function<void(TReliefText&)> Action;  // the call under test
  std::function<void(TState&)> Changes;      // what the action changes; everything else stays
  // Paints that happen before Action returns. A repaint that waits for the next update is not
  // counted here.
  int ImmediateRepaints;
};

// Rows start from a new label: esRaised, csWindows, depths 1 and 1, directions edUpLeft and
// edDownRight, colours white, black and gray. The immediate counts follow one rule: each depth,
// direction or effect colour that really changes paints once, while the style, the scheme, the
// button flag, the font colour, the angle and the alignment add nothing.
const TCouplingCase kCouplingCases[] = {
    {"DepthOnRaisedButtonEndsButtonMode", [](TReliefText& l) { l.SetAsButton(true); },
     [](TReliefText& l) { l.SetDepthHighlight(3); },
     [](TState& s) {
       // Raised fixes the highlight depth at 1, so 3 cannot stay under that style. Leaving it also
       // ends button mode, which goes only with raised and sunken.
       s.DepthHighlight = 3;
       s.EffectStyle = esCustom;
       s.AsButton = false;
     },
     1},
    {"DirectionSwitchesToCustom", nullptr, [](TReliefText& l) { l.SetDirectionShadow(edLeft); },
     [](TState& s) {
       s.DirectionShadow = edLeft;
       s.EffectStyle = esCustom;
     },
     1},
    {"RaisedFromCustomWithRaisedValuesChangesOnlyTheStyle", [](TReliefText& l) { l.SetEffectStyle(esCustom); },
     [](TReliefText& l) { l.SetEffectStyle(esRaised); }, [](TState& s) { s.EffectStyle = esRaised; }, 0},
    {"PresetOverridesAStoredDepth", [](TReliefText& l) { l.SetDepthHighlight(5); },
     [](TReliefText& l) { l.SetEffectStyle(esSunken); },
     [](TState& s) {
       // The label arrives as esCustom with depths 5 and 1. Sunken swaps the two directions and
       // brings the 5 back to 1; the shadow depth already is 1, which leaves three changes and
       // three paints.
       s.EffectStyle = esSunken;
       s.DirectionHighlight = edDownRight;
       s.DirectionShadow = edUpLeft;
       s.DepthHighlight = 1;
     },
     3},
    {"FlyingWithGoldTakesTheGoldShadowColour", [](TReliefText& l) { l.SetColourScheme(csGold); },
     [](TReliefText& l) { l.SetEffectStyle(esFlying); },
     [](TState& s) {
       s.EffectStyle = esFlying;
       s.DirectionHighlight = edDownRight;
       s.DirectionShadow = edDownRight;
       s.DepthShadow = 5;
       s.ColourHighlight = clBlack;
       // The custom entry takes over the black at once, although csGold stays selected and its own
       // entry keeps the yellow.
       s.Custom.Highlight = clBlack;
     },
     3},
    {"RaisedAfterFlyingWithGoldBringsBackYellow",
     [](TReliefText& l) {
       l.SetColourScheme(csGold);
       l.SetEffectStyle(esFlying);
     },
     [](TReliefText& l) { l.SetEffectStyle(esRaised); },
     [](TState& s) {
       s.EffectStyle = esRaised;
       s.DirectionHighlight = edUpLeft;
       s.DepthShadow = 1;
       // Yellow comes from the fixed gold entry; the custom entry could not supply it, because
       // flying had overwritten its highlight with black.
       s.ColourHighlight = clYellow;
       s.Custom.Highlight = clYellow;
     },
     3},
    {"FlyingWindowsLabelGetsWhiteHighlightWhenMadeCustom", [](TReliefText& l) { l.SetEffectStyle(esFlying); },
     [](TReliefText& l) { l.SetDepthShadow(3); },
     [](TState& s) {
       s.DepthShadow = 3;
       s.EffectStyle = esCustom;
       // Flying had made the highlight black, the shadow colour of csWindows. Leaving that style
       // brings back the scheme's white, so the call paints for the depth and for the colour.
       s.ColourHighlight = clWhite;
       s.Custom.Highlight = clWhite;
     },
     2},
    {"FlyingCustomLabelKeepsShadowColouredHighlightWhenMadeCustom",
     [](TReliefText& l) {
       l.SetColourScheme(csCustom);
       l.SetEffectStyle(esFlying);
     },
     [](TReliefText& l) { l.SetDepthShadow(3); },
     [](TState& s) {
       // With csCustom selected, flying wrote its black into the very entry that a return would
       // read, so the earlier white is gone and only the depth paints.
       s.DepthShadow = 3;
       s.EffectStyle = esCustom;
     },
     1},
    {"HighlightOnSteelSwitchesToCustomKeepingSteelColours", [](TReliefText& l) { l.SetColourScheme(csSteel); },
     [](TReliefText& l) { l.SetColourHighlight(clRed); },
     [](TState& s) {
       s.ColourHighlight = clRed;
       s.Custom.Highlight = clRed;
       s.ColourScheme = csCustom;
     },
     1},
    {"DirectFontColourIsReplacedWhenAColourSetterSwitchesToCustom",
     [](TReliefText& l) { l.Font()->SetColor(clRed); }, [](TReliefText& l) { l.SetColourShadow(clMaroon); },
     [](TState& s) {
       s.ColourShadow = clMaroon;
       s.Custom.Shadow = clMaroon;
       s.ColourScheme = csCustom;
       // A font colour set directly does not reach the custom entry, whose text colour still is
       // the gray from construction. The switch to csCustom applies that entry and so replaces the
       // red.
       s.FontColor = clGray;
     },
     1},
    {"DirectFontColourSurvivesWhileAlreadyCustom",
     [](TReliefText& l) {
       l.SetColourScheme(csCustom);
       l.Font()->SetColor(clRed);
     },
     [](TReliefText& l) { l.SetColourHighlight(clLime); },
     [](TState& s) {
       s.ColourHighlight = clLime;
       s.Custom.Highlight = clLime;
     },
     1},
    {"CustomRightAfterConstructionChangesNoColour", nullptr, [](TReliefText& l) { l.SetColourScheme(csCustom); },
     [](TState& s) { s.ColourScheme = csCustom; }, 0},
    {"SchemeCopiesItsEntryIntoTheCustomEntry", nullptr, [](TReliefText& l) { l.SetColourScheme(csSteel); },
     [](TState& s) {
       s.ColourScheme = csSteel;
       s.ColourHighlight = clAqua;
       s.ColourShadow = clNavy;
       s.FontColor = clTeal;
       s.Custom = {clAqua, clNavy, clTeal};
     },
     2},
    {"CustomBringsBackTheCustomEntry",
     [](TReliefText& l) {
       // Neither colour picked by hand survives: gold overwrites the lime, and csText overwrites
       // the red, leaving white, gray and black in the entry.
       l.SetColourHighlight(clLime);  // custom entry: lime, black, gray
       l.SetColourScheme(csGold);     // custom entry becomes gold
       l.SetColourHighlight(clRed);   // back to custom: red, black, olive
       l.SetColourScheme(csText);
     },
     [](TReliefText& l) { l.SetColourScheme(csCustom); },
     [](TState& s) {
       // csText copied itself into the custom entry, so custom now gives csText's colours.
       s.ColourScheme = csCustom;
     },
     0},
    {"AsButtonOnSunkenRaisesIt", [](TReliefText& l) { l.SetEffectStyle(esSunken); },
     [](TReliefText& l) { l.SetAsButton(true); },
     [](TState& s) {
       s.AsButton = true;
       // Switching button mode on applies the raised preset. Sunken and raised share depths 1 and
       // 1, so only the two directions change and paint.
       s.EffectStyle = esRaised;
       s.DirectionHighlight = edUpLeft;
       s.DirectionShadow = edDownRight;
     },
     2},
    {"AsButtonOffLeavesTheStyle",
     [](TReliefText& l) {
       l.SetEffectStyle(esSunken);
       // This call already turned sunken into raised. Switching the mode off does not bring sunken
       // back.
       l.SetAsButton(true);
     },
     [](TReliefText& l) { l.SetAsButton(false); }, [](TState& s) { s.AsButton = false; }, 0},
    {"AsButtonOnRaisedChangesNothingElse", nullptr, [](TReliefText& l) { l.SetAsButton(true); },
     [](TState& s) { s.AsButton = true; }, 0},
    {"OtherStylesClearAsButton", [](TReliefText& l) { l.SetAsButton(true); },
     [](TReliefText& l) { l.SetEffectStyle(esShadow); },
     [](TState& s) {
       s.AsButton = false;
       s.EffectStyle = esShadow;
       s.DirectionHighlight = edNone;
       s.DepthHighlight = 0;
       s.DepthShadow = 2;
     },
     3},
    {"NoneClearsEverything", nullptr, [](TReliefText& l) { l.SetEffectStyle(esNone); },
     [](TState& s) {
       s.EffectStyle = esNone;
       s.DirectionHighlight = edNone;
       s.DirectionShadow = edNone;
       s.DepthHighlight = 0;
       s.DepthShadow = 0;
     },
     4},
    {"AngleForcesLeftAlignment", [](TReliefText& l) { l.SetAlignment(taCenter); },
     [](TReliefText& l) { l.SetAngle(90); },
     [](TState& s) {
       s.Angle = 90;
       s.Alignment = taLeftJustify;
     },
     0},
    {"AngleBackToZeroLeavesAlignment", [](TReliefText& l) { l.SetAngle(45); }, [](TReliefText& l) { l.SetAngle(0); },
     [](TState& s) { s.Angle = 0; }, 0},
};

void PrintTo(const TCouplingCase& c, std::ostream* os) { *os << c.Name; }

// LabelOnForm already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in Test a second time.
class Coupling : public LabelOnForm, public ::testing::WithParamInterface<TCouplingCase> {};

TEST_P(Coupling, ChangesExactlyWhatItOwesAndRepaintsAsAsked) {
  const TCouplingCase& c = GetParam();
  if (c.Setup) c.Setup(*Label);
  // Taken after Setup and before Action, then edited by Changes. A row thus states only
  // differences, and a property changed without being listed fails the comparison.
  TState expected = Snapshot(*Label);
  c.Changes(expected);
  // Count first lets the form update and zeroes the counter, so paints caused by Setup do not
  // enter the result.
  const auto repaints = Count([&] { c.Action(*Label); });
  EXPECT_EQ(Snapshot(*Label), expected);
  EXPECT_EQ(repaints.Immediate, c.ImmediateRepaints);
  EXPECT_FALSE(Label->ApplyingStyle());
  EXPECT_FALSE(Label->ApplyingColours());
}

// The row name becomes the end of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Label, Coupling, ::testing::ValuesIn(kCouplingCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// Setting any own property to the value it holds does nothing at all.
TEST_F(LabelOnForm, EqualValueChangesAndRepaintsNothing) {
  // Moves the angle and button mode off their defaults of 0 and false. The label stays raised, a
  // preset that the depth and direction setters would leave if they took an equal value for a
  // change.
  Label->SetAngle(30);
  Label->SetAsButton(true);
  const std::function<void(TReliefText&)> sameValue[] = {
      [](TReliefText& l) { l.SetDepthHighlight(l.DepthHighlight()); },
      [](TReliefText& l) { l.SetDepthShadow(l.DepthShadow()); },
      [](TReliefText& l) { l.SetDirectionHighlight(l.DirectionHighlight()); },
      [](TReliefText& l) { l.SetDirectionShadow(l.DirectionShadow()); },
      [](TReliefText& l) { l.SetColourHighlight(l.ColourHighlight()); },
      [](TReliefText& l) { l.SetColourShadow(l.ColourShadow()); },
      [](TReliefText& l) { l.SetEffectStyle(l.EffectStyle()); },
      [](TReliefText& l) { l.SetColourScheme(l.ColourScheme()); },
      [](TReliefText& l) { l.SetAsButton(l.AsButton()); },
      [](TReliefText& l) { l.SetAngle(l.Angle()); },
  };
  for (std::size_t i = 0; i < std::size(sameValue); ++i) {
    const TState before = Snapshot(*Label);
    const auto repaints = Count([&] { sameValue[i](*Label); });
    EXPECT_EQ(Snapshot(*Label), before) << "setter " << i;
    EXPECT_EQ(repaints.Immediate, 0) << "setter " << i;
    EXPECT_FALSE(repaints.Deferred) << "setter " << i;
  }
}

TEST_F(LabelOnForm, AngleAsksForADeferredRepaintOnly) {
  const auto repaints = Count([&] { Label->SetAngle(90); });
  EXPECT_EQ(repaints.Immediate, 0);
  EXPECT_TRUE(repaints.Deferred);
  // Count records its result first and then updates the form; that last update made this paint.
  EXPECT_EQ(Label->Paints, 1);  // painted by the next update
  // Ninety degrees in radians is rounded, so its cosine comes out near 6e-17 instead of 0. At
  // angle 0 both values are exact.
  EXPECT_NEAR(Label->AngleSin(), 1.0, 1e-15);
  EXPECT_NEAR(Label->AngleCos(), 0.0, 1e-15);
  Label->SetAngle(0);
  EXPECT_EQ(Label->AngleCos(), 1.0);
  EXPECT_EQ(Label->AngleSin(), 0.0);
}

TEST_F(LabelOnForm, SchemeChangeOfFontColourIsDeferredAndClearsParentFont) {
  Label->SetParentFont(true);
  ASSERT_EQ(Label->Font()->Color(), Form->Font()->Color());
  Form->Update();
  // csText: the highlight stays white, the shadow becomes gray (immediate), the font black.
  const auto repaints = Count([&] { Label->SetColourScheme(csText); });
  EXPECT_EQ(repaints.Immediate, 1);
  EXPECT_FALSE(Label->ParentFont());
  EXPECT_EQ(Label->Font()->Color(), clBlack);
}

TEST(LabelRepaint, NothingIsRepaintedWithoutAParentSurface) {
  TForm form(nullptr);  // no handle: as while a form description is read
  auto* label = new TCountingLabel(&form);
  label->SetParent(&form);
  label->SetEffectStyle(esNone);
  label->SetAngle(10);
  label->SetColourHighlight(clRed);
  EXPECT_EQ(label->Paints, 0);
  EXPECT_FALSE(form.HasInvalidArea());
  form.HandleNeeded();
  form.Show();
  EXPECT_EQ(label->Paints, 1);
}

TEST(LabelRepaint, SundialTickRepaintsOnlyTheSundialTwice) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 387, 282);
  auto* other = new TCountingLabel(&form);
  other->SetParent(&form);
  other->SetBounds(11, 48, 110, 31);
  auto* sundial = new TCountingLabel(&form);
  sundial->SetParent(&form);
  // This label covers x 275 to 369 and y 208 to 239, the other x 11 to 121 and y 48 to 79. Without
  // an overlap, repainting one need not touch the other.
  sundial->SetBounds(275, 208, 94, 31);
  sundial->SetDepthHighlight(2);
  sundial->SetDepthShadow(2);
  form.HandleNeeded();
  form.Show();
  other->Paints = sundial->Paints = 0;
  sundial->SetDirectionHighlight(edUp);
  EXPECT_EQ(sundial->Paints, 1);
  sundial->SetDirectionShadow(edDown);
  EXPECT_EQ(sundial->Paints, 2);
  EXPECT_EQ(other->Paints, 0);
  EXPECT_EQ(sundial->EffectStyle(), esCustom);
}

// The worked sequences applied as a form description applies them, before any window exists.
TEST(LabelLoading, WorkedSequencesEndAsWritten) {
  {
    TReliefText l(nullptr);  // "Shadow"
    l.SetDepthHighlight(0);
    l.SetDepthShadow(2);
    l.SetDirectionHighlight(edNone);
    // Each earlier call left the style at esCustom. The preset now finds its own values in place,
    // and the shadow direction, which was never set, has matched it since construction.
    l.SetEffectStyle(esShadow);
    EXPECT_EQ(l.EffectStyle(), esShadow);
    EXPECT_EQ(l.DepthHighlight(), 0);
    EXPECT_EQ(l.DepthShadow(), 2);
    EXPECT_EQ(l.DirectionHighlight(), edNone);
    EXPECT_EQ(l.DirectionShadow(), edDownRight);
    EXPECT_EQ(l.ColourHighlight(), clWhite);
  }
  {
    TReliefText l(nullptr);  // "Gold"
    l.SetColourHighlight(clYellow);
    EXPECT_EQ(l.ColourScheme(), csCustom);
    EXPECT_EQ(l.Font()->Color(), clGray);
    l.SetColourScheme(csGold);
    EXPECT_EQ(l.Font()->Color(), clOlive);
    l.Font()->SetColor(clOlive);
    EXPECT_EQ(l.ColourScheme(), csGold);
    EXPECT_EQ(l.ColourHighlight(), clYellow);
    EXPECT_EQ(l.ColourShadow(), clBlack);
    EXPECT_EQ(l.SchemeColours(csCustom), (TSchemeColours{clYellow, clBlack, clOlive}));
  }
  {
    TReliefText l(nullptr);  // a flying label stored with a scheme other than csCustom
    // The order decides the highlight: with the scheme set after the style, its white wins; with
    // flying set after csGold, as in the table above, the shadow colour wins.
    l.SetEffectStyle(esFlying);
    EXPECT_EQ(l.ColourHighlight(), clBlack);
    l.SetColourScheme(csEmbossed);
    EXPECT_EQ(l.ColourHighlight(), clWhite);  // the scheme's highlight, not the flying shadow colour
  }
  {
    TReliefText l(nullptr);  // Angle 30, then a stored Alignment
    l.SetAngle(30);
    EXPECT_EQ(l.Alignment(), taLeftJustify);
    // The angle forces left alignment only at the moment it is set; a later alignment is kept
    // although the label is still turned.
    l.SetAlignment(taCenter);
    EXPECT_EQ(l.Alignment(), taCenter);
  }
}

}  // namespace
}  // namespace relief_text
