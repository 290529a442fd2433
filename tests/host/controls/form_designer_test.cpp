// A form's designer and keys: the designer sees mouse and key messages first and may
// consume them; keys it leaves reach the form's key events. A form can take over another
// form's window.

#include <gtest/gtest.h>
#include <host/host.h>

#include <string>
#include <vector>

namespace host {
namespace {

// A designer that consumes what its filters say and records everything it sees.
struct TRecordingDesigner : TFormDesigner {
  // The tests set this and ConsumeKeys as the answers given to the form; true keeps the message
  // from going further. Messages are recorded before the answer, so consumed ones count too.
  bool ConsumeMouse = false;
  bool ConsumeKeys = false;
  std::vector<TMouseMessageKind> Mouse;
  std::vector<TKeyMessage> Keys;
  int Overlays = 0;

  bool IsDesignMouse(const TMouseMessage& message) override {
    Mouse.push_back(message.Kind);
    return ConsumeMouse;
  }
  bool IsDesignKey(const TKeyMessage& message) override {
    Keys.push_back(message);
    return ConsumeKeys;
  }
  void PaintOverlay(cairo_t*) override { ++Overlays; }
};

// A control that counts the mouse presses it receives.
class TPressCounter : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  int Presses = 0;

 protected:
  void MouseDown(TMouseButton, TShiftState, int, int) override { ++Presses; }
};

// A form with one control from (10, 10) to (60, 30) and key handlers that write one line per event
// to Log. SetUp attaches no designer; the tests that need one do.
class FormDesigner : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.SetBounds(0, 0, 200, 150);
    // The form is passed as owner, so it destroys the control; the parent set next is what puts
    // the control in the way of mouse messages.
    Control = new TPressCounter(&Form);
    Control->SetParent(&Form);
    Control->SetBounds(10, 10, 50, 20);
    Form.OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState shift) {
      Log.push_back("down " + std::to_string(key) + " " + std::to_string(shift));
    };
    Form.OnKeyUp = [&](TObject*, std::uint16_t& key, TShiftState) { Log.push_back("up " + std::to_string(key)); };
    Form.OnKeyPress = [&](TObject*, char& key) { Log.push_back(std::string("press ") + key); };
  }

  // The point (20, 15) lies inside the control's bounds, so an unconsumed press goes to the
  // control.
  void Press() {
    TMouseMessage m;
    m.Kind = mmButtonDown;
    m.X = 20;
    m.Y = 15;
    Form.MouseMessage(m);
  }

  TForm Form{nullptr};
  TPressCounter* Control = nullptr;
  TRecordingDesigner Designer;
  std::vector<std::string> Log;
};

TEST_F(FormDesigner, KeysReachTheFormsEventsByKind) {
  // The fields are kind, key code, character and shift state. The kind picks the event: a key-down
  // uses the code, VK_LEFT being 37, and a character message leaves it 0.
  Form.KeyMessage({kmKeyDown, VK_LEFT, 0, ssShift});
  Form.KeyMessage({kmChar, 0, 'E', ssShift});
  Form.KeyMessage({kmKeyUp, VK_LEFT, 0, 0});
  EXPECT_EQ(Log, (std::vector<std::string>{"down 37 1", "press E", "up 37"}));
}

TEST_F(FormDesigner, DesignerSeesMessagesFirstAndConsumesWhatItClaims) {
  struct TCase {
    bool ConsumeMouse, ConsumeKeys;
    int Presses;
    std::size_t KeyEvents;
  };
  // With neither filter set both messages pass; with one set only its own kind is stopped, which
  // shows that the filters work apart.
  for (const TCase c : {TCase{false, false, 1, 1}, TCase{true, false, 0, 1}, TCase{false, true, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.ConsumeMouse) + std::to_string(c.ConsumeKeys));
    Control->Presses = 0;
    Log.clear();
    // Clears the records of the last round, which would otherwise make the exact counts below
    // fail.
    Designer = {};
    Designer.ConsumeMouse = c.ConsumeMouse;
    Designer.ConsumeKeys = c.ConsumeKeys;
    Form.SetDesigner(&Designer);
    Press();
    Form.KeyMessage({kmChar, 0, 'x', 0});
    EXPECT_EQ(Designer.Mouse, std::vector<TMouseMessageKind>{mmButtonDown});
    ASSERT_EQ(Designer.Keys.size(), 1u);
    EXPECT_EQ(Designer.Keys[0].Char, 'x');
    EXPECT_EQ(Control->Presses, c.Presses);
    EXPECT_EQ(Log.size(), c.KeyEvents);
  }
  Form.SetDesigner(nullptr);
  Control->Presses = 0;
  Press();
  EXPECT_EQ(Control->Presses, 1) << "without a designer the control gets the press";
}

TEST_F(FormDesigner, DisabledFormTakesNoKeys) {
  // A designer is attached so that the test shows the key stopping before it, and not only before
  // the form's events.
  Form.SetDesigner(&Designer);
  Form.SetEnabled(false);
  Form.KeyMessage({kmKeyDown, VK_ESCAPE, 0, 0});
  EXPECT_TRUE(Designer.Keys.empty());
  EXPECT_TRUE(Log.empty());
}

// A window backend that records what it was told.
struct TFakeWindow : TWindowBackend {
  explicit TFakeWindow(TForm& form) : Form(&form) {}
  TForm* Form;
  std::string Caption;
  TRect Bounds;
  bool Visible = false;
  int Presents = 0;
  void Present(const TRect&) override { ++Presents; }
  void SetVisible(bool visible) override { Visible = visible; }
  void SetCaption(const std::string& caption) override { Caption = caption; }
  void SetBounds(int left, int top, int width, int height) override {
    // Turns position and size into corners: 5, 6, 300, 200 becomes 5, 6, 305, 206.
    Bounds = TRect{left, top, left + width, top + height};
  }
  void SetForm(TForm& form) override { Form = &form; }
};

TEST(FormWindow, TakingOverAWindowMovesItWithItsVisibilityAndMakesNoOther) {
  int made = 0;
  SetWindowBackendFactory([&](TForm& form) -> std::unique_ptr<TWindowBackend> {
    ++made;
    return std::make_unique<TFakeWindow>(form);
  });
  TForm first(nullptr), second(nullptr);
  first.SetCaption("first");
  first.Show();
  ASSERT_EQ(made, 1);
  // The cast holds because the factory above makes nothing else. The address is kept to show that
  // the same window changes hands.
  auto* window = static_cast<TFakeWindow*>(first.Backend());
  // Set while second has no window, so TakeWindow has to pass caption and bounds on to the one it
  // takes.
  second.SetCaption("second");
  second.SetBounds(5, 6, 300, 200);
  second.TakeWindow(first);
  EXPECT_EQ(second.Backend(), window);
  EXPECT_EQ(first.Backend(), nullptr);
  EXPECT_EQ(window->Form, &second);
  EXPECT_EQ(window->Caption, "second");
  EXPECT_EQ(window->Bounds, (TRect{5, 6, 305, 206}));
  EXPECT_TRUE(second.Showing());
  EXPECT_FALSE(first.Showing());
  const int presents = window->Presents;
  second.Show();
  EXPECT_EQ(made, 1) << "the form kept the window it took";
  EXPECT_GT(window->Presents, presents) << "showing painted the new form into it";
  // The factory refers to the local made, so it must be removed before the test returns, or a
  // later form would call it.
  SetWindowBackendFactory(nullptr);
}

}  // namespace
}  // namespace host
