// The label as a push button, driven through the host's mouse dispatch on a form
// without a window.

#include <string>
#include <vector>

#include "label_fixture.h"

namespace relief_text {
namespace {

using namespace host;
using testing::TCountingLabel;

// The button label sits at (20, 30), 80 x 31: form coordinates below are label + (20, 30).
constexpr int kLeft = 20, kTop = 30, kWidth = 80, kHeight = 31;

// One mouse message together with what must hold once it has been handled. Steps of a case run in
// order on the same label, so each starts from the state the one before it left.
struct TStep {
  TMouseMessageKind Kind;
  TMouseButton Button;
  TShiftState Shift;
  int X, Y;  // in the label's own coordinates
  bool DoubleClick;
  TEffectStyle Expected;
  // Compared with the complete log of the step, so an empty string demands that no event fired.
  const char* Events;  // events fired by this step, in order ("Click," ...)
};

struct TButtonCase {
  const char* Name;
  bool AsButton;
  bool Enabled;
  std::vector<TStep> Steps;
};

constexpr TEffectStyle R = esRaised, S = esSunken;

// The shift state of a press includes the button going down, so a lone left press passes ssLeft,
// and a right press with left held passes ssLeft | ssRight.
TStep Down(TMouseButton b, TShiftState s, int x, int y, TEffectStyle e, const char* ev = "") {
  return {mmButtonDown, b, s, x, y, false, e, ev};
}
// Button and shift state come last, with defaults, because left double-clicks are the usual case.
TStep DoubleDown(int x, int y, TEffectStyle e, const char* ev, TMouseButton b = mbLeft, TShiftState s = ssLeft) {
  return {mmButtonDown, b, s, x, y, true, e, ev};
}
// The mbLeft here is only a filler: which buttons are held during a move is told by the shift
// state.
TStep Move(TShiftState s, int x, int y, TEffectStyle e, const char* ev = "") {
  return {mmMove, mbLeft, s, x, y, false, e, ev};
}
// The shift state of a release holds only what is still down: 0 after a lone left button, ssLeft
// when the right one goes up first.
TStep Up(TMouseButton b, TShiftState s, int x, int y, TEffectStyle e, const char* ev = "") {
  return {mmButtonUp, b, s, x, y, false, e, ev};
}

// Moves and clicks use different edges. While dragging, x = 80 (kWidth) still counts as inside and
// 81 raises the button; on release, 79 clicks but 80 only raises it. Event numbers are button,
// shift state, x, y, with left 8, right 16, middle 32 and shift 1 in the state: 72 is a left
// double-click (64 + 8), 17 is right with shift (16 + 1).
const TButtonCase kButtonCases[] = {
    {"PressSinksReleaseInsideRaisesAfterClick", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Up(mbLeft, 0, 5, 5, R, "Click,")}},
    {"RightAndMiddlePressChangeNothing", true, true,
     {Down(mbRight, ssRight, 5, 5, R), Down(mbMiddle, ssMiddle, 5, 5, R)}},
    {"DisabledButtonDoesNotSink", true, false, {Down(mbLeft, ssLeft, 5, 5, R)}},
    {"DragOutRaisesDragBackSinks", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Move(ssLeft, kWidth, 5, S), Move(ssLeft, kWidth + 1, 5, R),
      Move(ssLeft, -1, 5, R), Move(ssLeft, 10, kHeight, S), Move(ssLeft, 10, kHeight + 1, R),
      Move(ssLeft, 10, 10, S), Up(mbLeft, 0, 10, 10, R, "Click,")}},
    {"ModifierOrSecondButtonWhileMovingChangesNothing", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Move(ssLeft | ssCtrl, 200, 5, S), Move(ssLeft | ssShift, 200, 5, S),
      Move(ssLeft | ssAlt, 200, 5, S), Move(ssLeft | ssRight, 200, 5, S),
      // Released outside without a qualifying move: stays sunk, no click.
      Up(mbLeft, 0, 200, 5, S)}},
    {"ReleaseAtRightEdgeRaisesWithoutClick", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Up(mbLeft, 0, kWidth, 5, R)}},
    {"ReleaseJustInsideRightEdgeClicksFirst", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Up(mbLeft, 0, kWidth - 1, 5, R, "Click,")}},
    {"RightReleaseInsideRaisesWhileLeftHeld", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Down(mbRight, ssLeft | ssRight, 5, 5, S), Up(mbRight, ssLeft, 5, 5, R),
      Move(ssLeft, 6, 6, S), Up(mbLeft, 0, 6, 6, R, "Click,")}},
    {"DoubleClickSinksAfterDblClickAndItsReleaseFiresNoClick", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Up(mbLeft, 0, 5, 5, R, "Click,"), DoubleDown(5, 5, S, "DblClick,"),
      Up(mbLeft, 0, 5, 5, R)}},
    // ssDouble is 64: the second press of a right or middle double-click is a plain press.
    {"RightAndMiddleDoubleClicksFireNoDblClick", false, true,
     {DoubleDown(5, 5, R, "MouseDown(1,80,5,5),", mbRight, ssRight),
      DoubleDown(5, 5, R, "MouseDown(2,96,5,5),", mbMiddle, ssMiddle),
      DoubleDown(5, 5, R, "DblClick,MouseDown(0,72,5,5),")}},
    {"CaptureKeepsMessagesAfterLeavingTheWindow", true, true,
     {Down(mbLeft, ssLeft, 5, 5, S), Move(ssLeft, -500, -500, R), Move(ssLeft, 5, 5, S), Up(mbLeft, 0, 5, 5, R, "Click,")}},
    {"WithoutAsButtonEventsFireAndStyleStays", false, true,
     {Down(mbLeft, ssLeft, 5, 5, R, "MouseDown(0,8,5,5),"), Move(ssLeft, 7, 8, R, "MouseMove(8,7,8),"),
      Up(mbLeft, 0, 7, 8, R, "Click,MouseUp(0,0,7,8),"),
      Down(mbRight, ssRight | ssShift, 1, 2, R, "MouseDown(1,17,1,2),")}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TButtonCase. Without it a failure would print the case as raw bytes.
void PrintTo(const TButtonCase& c, std::ostream* os) { *os << c.Name; }

class Button : public ::testing::TestWithParam<TButtonCase> {};

// The effect style is never set here, so the cases with AsButton off also rely on a new label
// starting as esRaised.
TEST_P(Button, FollowsItsStateTable) {
  const TButtonCase& c = GetParam();
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* label = new TCountingLabel(&form);
  label->SetParent(&form);
  label->SetBounds(kLeft, kTop, kWidth, kHeight);
  label->SetAsButton(c.AsButton);
  label->SetEnabled(c.Enabled);
  std::string events;
  label->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, label);
    events += "Click,";
  };
  label->OnDblClick = [&](TObject*) { events += "DblClick,"; };
  // Logs the coordinates the label receives. A message sent to the form at (25, 35) must arrive as
  // 5,5, so the log also checks the translation from form to label.
  label->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    events += "MouseDown(" + std::to_string(b) + "," + std::to_string(s) + "," + std::to_string(x) + "," +
              std::to_string(y) + "),";
  };
  label->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
    events += "MouseMove(" + std::to_string(s) + "," + std::to_string(x) + "," + std::to_string(y) + "),";
  };
  label->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    events += "MouseUp(" + std::to_string(b) + "," + std::to_string(s) + "," + std::to_string(x) + "," +
              std::to_string(y) + "),";
  };
  for (std::size_t i = 0; i < c.Steps.size(); ++i) {
    const TStep& step = c.Steps[i];
    // Cleared before each message, so that an event fired too early or too late shows up at the
    // wrong step.
    events.clear();
    // The form takes its own coordinates, so the label's position is added: step (5, 5) is sent as
    // (25, 35).
    form.MouseMessage(TMouseMessage{step.Kind, step.Button, step.Shift, step.X + kLeft, step.Y + kTop, step.DoubleClick});
    EXPECT_EQ(label->EffectStyle(), step.Expected) << "step " << i;
    EXPECT_EQ(events, step.Events) << "step " << i;
    // Pressing, dragging and releasing may change the style, but must leave the AsButton setting
    // itself alone.
    EXPECT_TRUE(label->AsButton() == c.AsButton) << "step " << i;
  }
}

// The case name becomes part of the test's name, so a new case needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Label, Button, ::testing::ValuesIn(kButtonCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(ButtonLabel, ClickHandlerRunsWhileTheLabelIsStillSunk) {
  TForm form(nullptr);
  auto* label = new TReliefText(&form);
  label->SetParent(&form);
  label->SetBounds(0, 0, 50, 20);
  label->SetAsButton(true);
  // Starts as a style the label never has here, so a click handler that does not run fails the
  // check below.
  TEffectStyle styleInClick = esNone;
  label->OnClick = [&](TObject*) { styleInClick = label->EffectStyle(); };
  form.MouseMessage({mmButtonDown, mbLeft, ssLeft, 10, 10, false});
  form.MouseMessage({mmButtonUp, mbLeft, 0, 10, 10, false});
  EXPECT_EQ(styleInClick, esSunken);
  EXPECT_EQ(label->EffectStyle(), esRaised);
}

// Once AsButton is off, the release no longer raises the label but reaches OnMouseUp like on a
// plain label. The sunken style therefore stays.
TEST(ButtonLabel, AsButtonOffWhileSunkKeepsItSunkAndHandsOverToEvents) {
  TForm form(nullptr);
  auto* label = new TReliefText(&form);
  label->SetParent(&form);
  label->SetBounds(0, 0, 50, 20);
  label->SetAsButton(true);
  form.MouseMessage({mmButtonDown, mbLeft, ssLeft, 10, 10, false});
  ASSERT_EQ(label->EffectStyle(), esSunken);
  label->SetAsButton(false);
  int ups = 0;
  label->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  form.MouseMessage({mmButtonUp, mbLeft, 0, 10, 10, false});
  EXPECT_EQ(label->EffectStyle(), esSunken);
  EXPECT_EQ(ups, 1);
}

TEST(ButtonLabel, MovesInsideASunkButtonPaintNothing) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* label = new TCountingLabel(&form);
  label->SetParent(&form);
  label->SetBounds(kLeft, kTop, kWidth, kHeight);
  label->SetAsButton(true);
  form.HandleNeeded();
  form.Show();
  form.MouseMessage({mmButtonDown, mbLeft, ssLeft, kLeft + 5, kTop + 5, false});
  ASSERT_EQ(label->EffectStyle(), esSunken);
  // Reset after the press, so that only painting caused by the moves is counted.
  label->Paints = 0;
  // Since 80 and 31 share no factor, i % kWidth and i % kHeight run through all 2480 positions
  // before repeating, and 10000 moves cover each at least four times. The largest, (79, 30), is
  // still inside, so none of them may raise the button.
  for (int i = 0; i < 10000; ++i)
    form.MouseMessage({mmMove, mbLeft, ssLeft, kLeft + i % kWidth, kTop + i % kHeight, false});
  EXPECT_EQ(label->Paints, 0);
  EXPECT_FALSE(form.HasInvalidArea());
}

// The labels overlap from 50 to 100 on both axes, and (60, 60) lies in both. The one added later
// is on top and sees 10,10; when it is disabled or hidden, the message falls through to the lower
// one at 60,60.
TEST(MouseDispatch, TopmostEnabledVisibleControlReceivesTheMessage) {
  TForm form(nullptr);
  auto* below = new TReliefText(&form);
  below->SetParent(&form);
  below->SetBounds(0, 0, 100, 100);
  auto* above = new TReliefText(&form);
  above->SetParent(&form);
  above->SetBounds(50, 50, 100, 100);
  std::string got;
  below->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    got = "below " + std::to_string(x) + "," + std::to_string(y);
  };
  above->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    got = "above " + std::to_string(x) + "," + std::to_string(y);
  };
  const struct {
    bool AboveEnabled, AboveVisible;
    const char* Expected;
  } cases[] = {{true, true, "above 10,10"}, {false, true, "below 60,60"}, {true, false, "below 60,60"}};
  for (const auto& c : cases) {
    // Both properties are set for each case, so the hidden case does not inherit the disabled
    // state of the one before.
    above->SetEnabled(c.AboveEnabled);
    above->SetVisible(c.AboveVisible);
    got.clear();
    form.MouseMessage({mmButtonDown, mbRight, ssRight, 60, 60, false});
    EXPECT_EQ(got, c.Expected);
  }
}

TEST(MouseDispatch, ControlDestroyedByItsClickHandlerGetsNoButtonUp) {
  TForm form(nullptr);
  auto* label = new TReliefText(&form);
  label->SetParent(&form);
  label->SetBounds(0, 0, 50, 20);
  // The label is deleted in the middle of handling the release, after the click and before the
  // button-up event. The dispatch must notice this and not touch the label again.
  label->OnClick = [&](TObject*) { delete label; };
  form.MouseMessage({mmButtonDown, mbLeft, ssLeft, 10, 10, false});
  form.MouseMessage({mmButtonUp, mbLeft, 0, 10, 10, false});
  EXPECT_EQ(form.ControlCount(), 0);
  // The press had given the label the mouse capture. If its destruction did not clear that, the
  // form would keep a dangling pointer and send later messages to it.
  EXPECT_EQ(form.MouseCapture(), nullptr);
}

}  // namespace
}  // namespace relief_text
