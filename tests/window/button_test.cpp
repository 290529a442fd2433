// The "Button" label of the demonstration window under a real pointer: it sinks while the
// left button holds it, rises when dragged out, sinks when dragged back, rises on
// release; a right press changes nothing.

#include "demo_render.h"

namespace window_test {
namespace {

// ReliefText11, the "Button" label, in client pixels.
constexpr TRectangle kButton{275, 168, 80, 31};
constexpr TRectangle kSundial{275, 208, 94, 31};

void Pointer(unsigned long window, const std::string& actions) {
  int status = 0;
  Shell("xdotool " + actions + " 2>&1", &status);
  ASSERT_EQ(status, 0) << "xdotool " << actions << " on " << WindowId(window);
}

void MoveTo(unsigned long window, int x, int y) {
  Pointer(window, "mousemove --window " + WindowId(window) + " " + std::to_string(x) + " " + std::to_string(y));
}

class ButtonLabel : public DemoWindow {
 protected:
  void SetUp() override {
    DemoWindow::SetUp();
    if (HasFatalFailure()) return;
    Raised = RenderDemo(0).Crop(kButton);
    Sunk = RenderDemo(0, [](demo::TForm1& f) { f.ReliefText11->SetEffectStyle(relief_text::esSunken); }).Crop(kButton);
    ASSERT_FALSE(Raised == Sunk);
  }
  void TearDown() override {
    // Leave no button held for the next test.
    Shell("xdotool mouseup 1 mouseup 3 2>/dev/null");
    DemoWindow::TearDown();
  }

  // Waits until the label's pixels on screen equal expected.
  bool Shows(const TImage& expected) {
    return WaitUntil([&] { return Screenshot(Window).Crop(kButton) == expected; }, 5s);
  }
  // Waits until the sundial has turned at least once: every event sent before has been
  // handled by then.
  void LetTheLoopRun() {
    const TImage before = Screenshot(Window).Crop(kSundial);
    ASSERT_TRUE(WaitUntil([&] { return !(Screenshot(Window).Crop(kSundial) == before); }, 5s));
  }

  TImage Raised, Sunk;
};

TEST_F(ButtonLabel, SinksWhileHeldInsideAndRisesWhenDraggedOutOrReleased) {
  const int insideX = kButton.X + kButton.Width / 2, insideY = kButton.Y + kButton.Height / 2;
  MoveTo(Window, insideX, insideY);
  ASSERT_TRUE(Shows(Raised));

  Pointer(Window, "mousedown 1");
  EXPECT_TRUE(Shows(Sunk)) << "pressing sinks it";
  // Out of the label and out of the window: the capture still brings the moves.
  MoveTo(Window, insideX, -15);
  EXPECT_TRUE(Shows(Raised)) << "dragging out raises it";
  MoveTo(Window, insideX, insideY);
  EXPECT_TRUE(Shows(Sunk)) << "dragging back sinks it";
  Pointer(Window, "mouseup 1");
  EXPECT_TRUE(Shows(Raised)) << "releasing inside raises it";
}

TEST_F(ButtonLabel, ARightPressChangesNothing) {
  MoveTo(Window, kButton.X + 10, kButton.Y + 10);
  Pointer(Window, "mousedown 3");
  LetTheLoopRun();
  EXPECT_EQ(Screenshot(Window).Crop(kButton), Raised);
  Pointer(Window, "mouseup 3");
  LetTheLoopRun();
  EXPECT_EQ(Screenshot(Window).Crop(kButton), Raised);
}

}  // namespace
}  // namespace window_test
