// The demonstration form as its description builds it: every label's loaded state, the
// sundial's turn, and the description written back from the loaded form.

#include <demo/form1.h>
#include <gtest/gtest.h>
#include <host/streaming/form_scaling.h>
#include <host/streaming/form_writer.h>
#include <host/streaming/resource.h>

#include <memory>

namespace demo {
namespace {

using namespace host;
using namespace relief_text;

// One row is the state expected of one label after loading. The rows are brace-initialised by
// position, so a field added or moved here has to be added or moved in each row of the table too.
struct TLoadedLabel {
  const char* Name;
  int Left, Top, Width, Height;
  const char* Caption;
  TEffectStyle Style;
  TColourScheme Scheme;
  TEffectDepth DepthHighlight, DepthShadow;
  TEffectDirection DirectionHighlight, DirectionShadow;
  // Text is the label's font colour, which painting uses for the face layer.
  TColor ColourHighlight, ColourShadow, Text;
  TAngleRange Angle;
  bool AsButton;
};

// In creation order.
const TLoadedLabel kLoaded[] = {
    {"ReliefText1", 11, 48, 110, 31, "Windows", esRaised, csWindows, 1, 1, edUpLeft, edDownRight, clWhite, clBlack,
     clGray, 0, false},
    {"ReliefText2", 11, 88, 118, 31, "Embossed", esRaised, csEmbossed, 1, 1, edUpLeft, edDownRight, clWhite, clBlack,
     clSilver, 0, false},
    {"ReliefText3", 11, 128, 58, 31, "Gold", esRaised, csGold, 1, 1, edUpLeft, edDownRight, clYellow, clBlack, clOlive,
     0, false},
    {"ReliefText4", 11, 168, 56, 31, "Steel", esRaised, csSteel, 1, 1, edUpLeft, edDownRight, clAqua, clNavy, clTeal, 0,
     false},
    {"ReliefText5", 155, 8, 80, 31, "Raised", esRaised, csWindows, 1, 1, edUpLeft, edDownRight, clWhite, clBlack,
     clGray, 0, false},
    {"ReliefText6", 155, 48, 87, 31, "Sunken", esSunken, csWindows, 1, 1, edDownRight, edUpLeft, clWhite, clBlack,
     clGray, 0, false},
    {"ReliefText7", 155, 88, 92, 31, "Shadow", esShadow, csWindows, 0, 2, edNone, edDownRight, clWhite, clBlack, clGray,
     0, false},
    {"ReliefText8", 152, 127, 105, 41, "Flying", esFlying, csCustom, 1, 5, edDownRight, edDownRight, clBlack, clBlack,
     clGray, 0, false},
    {"ReliefText9", 11, 208, 91, 31, "Custom", esRaised, csCustom, 1, 1, edUpLeft, edDownRight, clLime, clBlack,
     clGreen, 0, false},
    {"ReliefText10", 155, 168, 102, 31, "None", esNone, csWindows, 0, 0, edNone, edNone, clWhite, clBlack, clGray, 0,
     false},
    {"ReliefText11", 275, 168, 80, 31, "Button", esRaised, csWindows, 1, 1, edUpLeft, edDownRight, clWhite, clBlack,
     clGray, 0, true},
    {"ReliefText12", 155, 208, 91, 41, "Custom", esCustom, csCustom, 5, 10, edDown, edDown, clGray, clBlack, clWhite, 0,
     false},
    {"lblSundial", 275, 208, 94, 31, "Sundial", esCustom, csWindows, 2, 2, edUpLeft, edDownRight, clWhite, clBlack,
     clGray, 0, false},
    {"ReliefText13", 11, 8, 110, 31, "Text", esSunken, csText, 1, 1, edDownRight, edUpLeft, clWhite, clGray, clBlack, 0,
     false},
    {"ReliefText14", 267, -8, 110, 81, "Rotate", esNone, csText, 0, 0, edNone, edNone, clWhite, clGray, clBlack, 30,
     false},
    {"ReliefText15", 267, 80, 110, 89, "Combo", esSunken, csText, 1, 1, edDownRight, edUpLeft, clWhite, clGray, clBlack,
     135, false},
};

// Each test gets a form freshly built from the description, so ticks and direction changes made by
// one test cannot reach the next. The unique_ptr deletes the form, which is created without an
// owner.
class DemoForm : public ::testing::Test {
 protected:
  void SetUp() override { Form.reset(CreateForm1(nullptr)); }
  std::unique_ptr<TForm1> Form;
};

TEST_F(DemoForm, WindowHasItsStoredValues) {
  EXPECT_EQ(Form->Name(), "Form1");
  // The rectangle takes right and bottom edges, not a size: left 200 and width 387 give 587, top
  // 99 and height 282 give 381.
  EXPECT_EQ(Form->BoundsRect(), (TRect{200, 99, 200 + 387, 99 + 282}));
  EXPECT_EQ(Form->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  EXPECT_EQ(Form->Caption(), "TReliefText");
  EXPECT_EQ(Form->Font()->Color(), clWindowText);
  EXPECT_EQ(Form->Font()->Height(), -13);
  EXPECT_EQ(Form->Font()->Name(), "System");
  EXPECT_TRUE(Form->Font()->Style().Empty());
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  EXPECT_EQ(Form->TextHeight(), 16);
  EXPECT_EQ(Form->BorderStyle(), bsSizeable);
  EXPECT_EQ(Form->Position(), poDesigned);
  EXPECT_TRUE(Form->Scaled());
  EXPECT_FALSE(Form->Visible());
}

// Compares component i with row i, so the table must keep creation order: lblSundial is at index
// 12, between ReliefText12 and ReliefText13.
TEST_F(DemoForm, EveryLabelEndsInItsLoadedState) {
  // Sixteen labels and the timer, which comes last. The assertion stops the test before the loop
  // indexes a list of another length.
  ASSERT_EQ(Form->ComponentCount(), 17);
  for (int i = 0; i < 16; ++i) {
    const TLoadedLabel& e = kLoaded[i];
    SCOPED_TRACE(e.Name);
    auto* l = dynamic_cast<TReliefText*>(Form->Components(i));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Name(), e.Name);
    EXPECT_EQ(Form->FindComponent(e.Name), l);
    EXPECT_EQ(l->Parent(), Form.get());
    // Positions may be negative: ReliefText14 has top -8 and height 81, so its bottom edge is 73.
    EXPECT_EQ(l->BoundsRect(), (TRect{e.Left, e.Top, e.Left + e.Width, e.Top + e.Height}));
    EXPECT_EQ(l->Caption(), e.Caption);
    // A changed depth or direction switches the style to esCustom, so a row such as ReliefText1,
    // esRaised with depths of 1, also shows that loading the other properties did not disturb the
    // style.
    EXPECT_EQ(l->EffectStyle(), e.Style);
    // The same coupling holds for colours: a highlight or shadow colour changed outside a scheme
    // would leave csCustom here.
    EXPECT_EQ(l->ColourScheme(), e.Scheme);
    EXPECT_EQ(l->DepthHighlight(), e.DepthHighlight);
    EXPECT_EQ(l->DepthShadow(), e.DepthShadow);
    EXPECT_EQ(l->DirectionHighlight(), e.DirectionHighlight);
    EXPECT_EQ(l->DirectionShadow(), e.DirectionShadow);
    EXPECT_EQ(l->ColourHighlight(), e.ColourHighlight);
    EXPECT_EQ(l->ColourShadow(), e.ColourShadow);
    EXPECT_EQ(l->Font()->Color(), e.Text);
    EXPECT_EQ(l->Angle(), e.Angle);
    EXPECT_EQ(l->AsButton(), e.AsButton);
    // The same last values for every label, and the defaults nobody stores.
    EXPECT_EQ(l->Font()->Height(), -27);
    EXPECT_EQ(l->Font()->Name(), "Times New Roman");
    EXPECT_EQ(l->Font()->Style(), TFontStyles{fsBold});
    EXPECT_FALSE(l->ParentFont());
    EXPECT_TRUE(l->Transparent());
    EXPECT_FALSE(l->AutoSize());
    // Holds for the turned labels as well, since an angle other than 0 forces left alignment.
    EXPECT_EQ(l->Alignment(), taLeftJustify);
    EXPECT_EQ(l->Align(), alNone);
    EXPECT_TRUE(l->Enabled());
    EXPECT_TRUE(l->Visible());
    // Both flags must be down again after loading. One left set would keep later depth, direction
    // or colour changes from switching the label to its custom style or scheme.
    EXPECT_FALSE(l->ApplyingStyle());
    EXPECT_FALSE(l->ApplyingColours());
  }
}

// Checks the form's member pointers by name. The two arrays run in parallel, with lblSundial last
// in both, so their order must match each other but not the creation order.
TEST_F(DemoForm, PublishedFieldsHoldTheComponentsOfTheirNames) {
  TReliefText* const fields[] = {Form->ReliefText1,  Form->ReliefText2,  Form->ReliefText3,  Form->ReliefText4,
                                 Form->ReliefText5,  Form->ReliefText6,  Form->ReliefText7,  Form->ReliefText8,
                                 Form->ReliefText9,  Form->ReliefText10, Form->ReliefText11, Form->ReliefText12,
                                 Form->ReliefText13, Form->ReliefText14, Form->ReliefText15, Form->lblSundial};
  const char* names[] = {"ReliefText1",  "ReliefText2",  "ReliefText3",  "ReliefText4",  "ReliefText5",  "ReliefText6",
                         "ReliefText7",  "ReliefText8",  "ReliefText9",  "ReliefText10", "ReliefText11", "ReliefText12",
                         "ReliefText13", "ReliefText14", "ReliefText15", "lblSundial"};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    ASSERT_NE(fields[i], nullptr) << names[i];
    EXPECT_EQ(fields[i]->Name(), names[i]);
  }
  ASSERT_NE(Form->Timer1, nullptr);
  EXPECT_EQ(Form->Components(16), Form->Timer1);
  EXPECT_EQ(Form->Timer1->Interval(), 500u);
  EXPECT_TRUE(Form->Timer1->Enabled());
  // The timer runs although the test has not shown the form.
  EXPECT_TRUE(Form->Timer1->Running());
}

// Row n holds the highlight and shadow directions after tick n + 1. From the loaded edUpLeft the
// highlight wraps to edUp, passing over edNone, and the shadow stays opposite, so the eighth tick
// restores the loaded pair.
TEST_F(DemoForm, SundialTurnsClockwiseAndIsBackAfterEightTicks) {
  const TEffectDirection expected[][2] = {
      {edUp, edDown}, {edUpRight, edDownLeft}, {edRight, edLeft}, {edDownRight, edUpLeft},
      {edDown, edUp}, {edDownLeft, edUpRight}, {edLeft, edRight}, {edUpLeft, edDownRight},
  };
  TReliefText* s = Form->lblSundial;
  for (int tick = 0; tick < 8; ++tick) {
    SCOPED_TRACE(tick + 1);
    // Calling the tick directly keeps the test free of waiting and of a message loop.
    Form->Timer1->Timer();
    EXPECT_EQ(s->DirectionHighlight(), expected[tick][0]);
    EXPECT_EQ(s->DirectionShadow(), expected[tick][1]);
    // A tick may change directions only: style, depths and colours must stay as loaded.
    EXPECT_EQ(s->EffectStyle(), esCustom);
    EXPECT_EQ(s->DepthHighlight(), 2);
    EXPECT_EQ(s->DepthShadow(), 2);
    EXPECT_EQ(s->ColourHighlight(), clWhite);
    EXPECT_EQ(s->ColourShadow(), clBlack);
  }
}

// edNone lies outside the circle of eight directions, so the turn needs a defined way in: the
// first tick gives edUp, as it does from edUpLeft.
TEST_F(DemoForm, SundialFromNoneStartsAtUp) {
  Form->lblSundial->SetDirectionHighlight(edNone);
  Form->Timer1->Timer();
  EXPECT_EQ(Form->lblSundial->DirectionHighlight(), edUp);
}

TEST_F(DemoForm, WrittenFromItsLoadedStateItEqualsItsStoredDescription) {
  const std::string_view stored = *FindResource("TFORM1");
  // An exact text comparison, so the order and form of the written properties count as well as
  // their values.
  EXPECT_EQ(WriteForm(*Form), stored);
  // Eight ticks bring the sundial back, and with it the same description.
  for (int i = 0; i < 8; ++i) Form->Timer1->Timer();
  EXPECT_EQ(WriteForm(*Form), stored);
}

TEST_F(DemoForm, ATickChangesTheSundialAlone) {
  const std::string before = WriteForm(*Form);
  Form->Timer1->Timer();
  const std::string after = WriteForm(*Form);
  // Without this check, a tick that did nothing would pass the final comparison.
  EXPECT_NE(before, after);
  // Puts back the two loaded directions by hand. If the text then equals the first one, the tick
  // changed nothing else that is written. The label is already esCustom, so these setters add no
  // style change of their own.
  Form->lblSundial->SetDirectionHighlight(edUpLeft);
  Form->lblSundial->SetDirectionShadow(edDownRight);
  EXPECT_EQ(WriteForm(*Form), before);
}

}  // namespace
}  // namespace demo
