// Loading descriptions of one's own: values reach the label's setters in published order,
// a plain TForm can hold labels, the form scales to the screen, and a missing timer
// fails the demonstration form cleanly.

#include <demo/form1.h>
#include <gtest/gtest.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_scaling.h>
#include <host/streaming/form_writer.h>
#include <host/streaming/resource.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace demo {
namespace {

using namespace host;
using namespace relief_text;

// One label on a plain TForm, with the given property lines.
TReliefText& LoadLabel(std::unique_ptr<TForm>& form, const std::string& lines) {
  RegisterClasses();
  form = LoadForm("object F: TForm\n  object L: TReliefText\n" + lines + "  end\nend\n", "t.txt");
  return *static_cast<TReliefText*>(form->Components(0));
}

TEST(DescriptionLoading, AStoredAlignmentComesAfterTheAngleThatForcedLeft) {
  std::unique_ptr<TForm> form;
  TReliefText& l = LoadLabel(form, "    Angle = 30\n    Alignment = taCenter\n");
  EXPECT_EQ(l.Angle(), 30);
  EXPECT_EQ(l.Alignment(), taCenter);
  EXPECT_NEAR(l.AngleCos(), std::cos(30 * 0.017453292519943295), 1e-15);
  EXPECT_NEAR(l.AngleSin(), 0.5, 1e-15);
}

TEST(DescriptionLoading, FlyingWithANamedSchemeLoadsTheSchemesHighlight) {
  std::unique_ptr<TForm> form;
  // As written from a flying gold label: the highlight then was the gold shadow colour.
  TReliefText& l =
      LoadLabel(form,
                "    DepthShadow = 5\n    DirectionHighlight = edDownRight\n    ColourHighlight = clBlack\n"
                "    EffectStyle = esFlying\n    ColourScheme = csGold\n");
  EXPECT_EQ(l.EffectStyle(), esFlying);
  EXPECT_EQ(l.ColourScheme(), csGold);
  EXPECT_EQ(l.ColourHighlight(), clYellow);
  EXPECT_EQ(l.ColourShadow(), clBlack);
  EXPECT_EQ(l.Font()->Color(), clOlive);
}

TEST(DescriptionLoading, FlyingWithTheCustomSchemeLoadsAsWritten) {
  std::unique_ptr<TForm1> form(CreateForm1(nullptr));
  TReliefText* l = form->ReliefText8;
  EXPECT_EQ(l->EffectStyle(), esFlying);
  EXPECT_EQ(l->ColourScheme(), csCustom);
  EXPECT_EQ(l->ColourHighlight(), clBlack);
  EXPECT_EQ(l->SchemeColours(csCustom), (TSchemeColours{clBlack, clBlack, clGray}));
}

TEST(DescriptionLoading, GoldEndsGoldAfterItsColourFirstSwitchedToCustom) {
  std::unique_ptr<TForm1> form(CreateForm1(nullptr));
  TReliefText* l = form->ReliefText3;
  EXPECT_EQ(l->ColourScheme(), csGold);
  EXPECT_EQ(l->ColourHighlight(), clYellow);
  EXPECT_EQ(l->Font()->Color(), clOlive);
  EXPECT_EQ(l->SchemeColours(csCustom), l->SchemeColours(csGold));
}

TEST(DescriptionLoading, AStoredStyleOverridesStoredDepthsAndDirections) {
  std::unique_ptr<TForm> form;
  TReliefText& l = LoadLabel(form, "    DepthHighlight = 5\n    EffectStyle = esSunken\n");
  EXPECT_EQ(l.EffectStyle(), esSunken);
  EXPECT_EQ(l.DepthHighlight(), 1);
  EXPECT_EQ(l.DirectionHighlight(), edDownRight);
  EXPECT_EQ(l.DirectionShadow(), edUpLeft);
}

TEST(DescriptionLoading, LeftOutValuesKeepTheConstructorsState) {
  std::unique_ptr<TForm> form;
  TReliefText& l = LoadLabel(form, "");
  EXPECT_TRUE(l.Transparent());
  EXPECT_FALSE(l.ParentFont());
  EXPECT_EQ(l.Font()->Name(), "Times New Roman");
  EXPECT_EQ(l.EffectStyle(), esRaised);
  EXPECT_EQ(l.Parent(), form.get());
}

TEST(DescriptionLoading, OwnPropertiesAreCheckedAgainstTheirTypes) {
  const struct {
    const char* Line;
    const char* Message;
  } cases[] = {
      {"DepthHighlight = 128", "t.txt:3:22: value 128 is out of range for DepthHighlight (TEffectDepth): 0 to 10"},
      {"DepthShadow = 11", "t.txt:3:19: value 11 is out of range for DepthShadow (TEffectDepth): 0 to 10"},
      {"DepthHighlight = -1", "t.txt:3:22: value -1 is out of range for DepthHighlight (TEffectDepth): 0 to 10"},
      {"Angle = 360", "t.txt:3:13: value 360 is out of range for Angle (TAngleRange): 0 to 359"},
      {"Angle = 720", "t.txt:3:13: value 720 is out of range for Angle (TAngleRange): 0 to 359"},
      // 32,770 tenths would not fit the rotated font's 16-bit escapement.
      {"Angle = 3277", "t.txt:3:13: value 3277 is out of range for Angle (TAngleRange): 0 to 359"},
      {"Angle = -1", "t.txt:3:13: value -1 is out of range for Angle (TAngleRange): 0 to 359"},
      {"Angle = 40000", "t.txt:3:13: value 40000 is out of range for Angle (TAngleRange): 0 to 359"},
      {"DirectionShadow = edSideways",
       "t.txt:3:23: expected one of edNone, edUp, edUpRight, edRight, edDownRight, "
       "edDown, edDownLeft, edLeft, edUpLeft for DirectionShadow (TEffectDirection)"},
      {"AsButton = 1", "t.txt:3:16: expected one of False, True for AsButton (Boolean)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    std::unique_ptr<TForm> form;
    try {
      LoadLabel(form, std::string("    ") + c.Line + "\n");
      ADD_FAILURE() << "no error";
    } catch (const EFormError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(DescriptionLoading, TheEndsOfTheSubrangesLoad) {
  std::unique_ptr<TForm> form;
  TReliefText& l =
      LoadLabel(form, "    DepthHighlight = 0\n    DepthShadow = 10\n    EffectStyle = esCustom\n    Angle = 359\n");
  EXPECT_EQ(l.DepthHighlight(), 0);
  EXPECT_EQ(l.DepthShadow(), 10);
  EXPECT_EQ(l.Angle(), 359);
}

TEST(Scaling, At96PixelsPerInchNothingMoves) {
  std::unique_ptr<TForm1> form(CreateForm1(nullptr, 96));
  EXPECT_EQ(form->Font()->TextHeight(), 16);
  EXPECT_EQ(form->Width(), 387);
  EXPECT_EQ(form->ReliefText14->BoundsRect(), (TRect{267, -8, 377, 73}));
  EXPECT_EQ(form->ReliefText14->Font()->Height(), -27);
}

TEST(Scaling, At192PixelsPerInchEverythingDoubles) {
  std::unique_ptr<TForm1> form(CreateForm1(nullptr, 192));
  EXPECT_EQ(form->Font()->Height(), -26);
  EXPECT_EQ(form->Font()->TextHeight(), 32);
  EXPECT_EQ(form->PixelsPerInch(), 192);
  EXPECT_EQ(form->TextHeight(), 32);
  EXPECT_EQ(form->Left(), 200);
  EXPECT_EQ(form->Top(), 99);
  EXPECT_EQ(form->ClientWidth(), 2 * 379);
  EXPECT_EQ(form->ClientHeight(), 2 * 254);
  const TReliefText* l = form->ReliefText14;
  EXPECT_EQ(l->BoundsRect(), (TRect{534, -16, 754, 146}));
  EXPECT_EQ(l->Font()->Height(), -53);
  EXPECT_EQ(form->lblSundial->BoundsRect(), (TRect{550, 416, 738, 478}));
}

// The labels' -27 (20 points) scales in points by the measured height over 16 and turns
// back into a height at the description's 96 pixels per inch.
// Their fonts are then for the screen: the size in points reads as it shows there.
TEST(Scaling, LabelFontsScaleInPoints) {
  const struct {
    int PixelsPerInch, TextHeight, Height, Points;
  } cases[] = {{120, 20, -33, 20}, {144, 25, -41, 21}, {192, 32, -53, 20}, {288, 48, -80, 20}};
  for (const auto& c : cases) {
    std::unique_ptr<TForm1> form(CreateForm1(nullptr, c.PixelsPerInch));
    ASSERT_EQ(form->TextHeight(), c.TextHeight) << c.PixelsPerInch;
    EXPECT_EQ(form->Font()->PixelsPerInch(), c.PixelsPerInch);
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* label = dynamic_cast<TReliefText*>(form->Components(i))) {
        EXPECT_EQ(label->Font()->Height(), c.Height) << label->Name() << " at " << c.PixelsPerInch;
        EXPECT_EQ(label->Font()->Size(), c.Points) << label->Name() << " at " << c.PixelsPerInch;
      }
  }
}

// The window program creates its form with the application as owner: the form is
// scaled to the screen the owner reports.
TEST(Scaling, AFormReadingItsOwnDescriptionScalesToItsOwnersScreen) {
  struct TDenseScreen final : TComponent, TFormOwner {
    TDenseScreen() : TComponent(nullptr) {}
    void FormClosed(TForm*) override {}
    int ScreenPixelsPerInch() const override { return 192; }
  } owner;
  TForm1* form = CreateForm1(&owner);
  EXPECT_EQ(form->PixelsPerInch(), 192);
  EXPECT_EQ(form->ReliefText14->BoundsRect(), (TRect{534, -16, 754, 146}));
  TComponent plain(nullptr);
  EXPECT_EQ(CreateForm1(&plain)->PixelsPerInch(), 96) << "an owner that shows no forms has no screen";
}

// A form font of -20 measures 25 pixels, not the 16 of a -13 one. Without a TextHeight to
// compare with, nothing is scaled by text height: the layout is the one written, and
// written back so; pixels per inch still scale the form font. With TextHeight = 16 stored
// the same form is scaled by 25 / 16.
TEST(Scaling, WithoutAStoredTextHeightNothingIsScaledByTextHeight) {
  RegisterClasses();
  const auto text = [](const std::string& reference) {
    return "object F: TForm\n  Font.Height = -20\n  PixelsPerInch = 96\n" + reference +
           "  object L: TReliefText\n    Left = 10\n    Width = 100\n    Height = 40\n  end\nend\n";
  };
  const struct {
    const char* Reference;
    int PixelsPerInch;
    TRect Bounds;
    int FormFont, LabelFont;
  } cases[] = {
      {"", 96, {10, 0, 110, 40}, -20, -27},
      {"", 192, {10, 0, 110, 40}, -40, -27},
      {"  TextHeight = 16\n", 96, {16, 0, 172, 63}, -20, -41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Reference) + " at " + std::to_string(c.PixelsPerInch));
    TFormReadOptions options;
    options.PixelsPerInch = c.PixelsPerInch;
    auto form = LoadForm(text(c.Reference), "t", options);
    const auto* label = static_cast<TReliefText*>(form->Components(0));
    EXPECT_EQ(label->BoundsRect(), c.Bounds);
    EXPECT_EQ(form->Font()->Height(), c.FormFont);
    EXPECT_EQ(label->Font()->Height(), c.LabelFont);
    EXPECT_EQ(form->TextHeight(), form->Font()->TextHeight()) << "the reference the layout now holds";
  }
  // What is written is the layout as read, with the reference it holds; it reads back the same.
  auto form = LoadForm(text(""), "t");
  ASSERT_EQ(form->Font()->TextHeight(), 25);
  const std::string written = WriteForm(*form);
  EXPECT_NE(written.find("  TextHeight = 25\n"), std::string::npos) << written;
  EXPECT_NE(written.find("    Left = 10\n    Top = 0\n    Width = 100\n    Height = 40\n"), std::string::npos)
      << written;
  EXPECT_EQ(WriteForm(*LoadForm(written, "w")), written);
}

TEST(Scaling, AnUnscaledFormKeepsItsSizesOnAnyScreen) {
  RegisterClasses();
  TFormReadOptions dense;
  dense.PixelsPerInch = 192;
  auto form =
      LoadForm("object F: TForm\n  Width = 300\n  Scaled = False\n  object L: TReliefText\n    Left = 10\n  end\nend\n",
               "t", dense);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Font()->Height(), -13);
  EXPECT_EQ(static_cast<TControl*>(form->Components(0))->Left(), 10);
}

TEST(DemoFormFailure, WithoutATimerTheConstructorThrowsAndLeavesNothing) {
  setenv("RELIEF_NO_TIMERS", "1", 1);
  TComponent owner(nullptr);
  try {
    CreateForm1(&owner);
    ADD_FAILURE() << "no error";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
  unsetenv("RELIEF_NO_TIMERS");
  EXPECT_EQ(owner.ComponentCount(), 0);
}

}  // namespace
}  // namespace demo
