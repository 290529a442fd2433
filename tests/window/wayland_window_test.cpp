// relief-demo and relief-view as native Wayland clients of a compositor of the test's own
// (weston in a window of the tests' X display): the same title, client size and pixels as
// under X11, the form scaled by the output's scale factor, a click reaching the button,
// no maximize, exit code 0 on close with nothing on standard error, one line with exit
// code 1 when the compositor goes away, and SIGTERM and SIGINT ending it by the signal.
//
// The title bar is libdecor's (its cairo plugin): 24 coordinates high above the client
// area, with buttons 32 wide at its right end, close rightmost, maximize left of it.

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "demo_render.h"
#include "support/files.h"
#include "window_harness.h"

namespace window_test {
namespace {

using test_support::Slurp;

constexpr int kClientWidth = 379, kClientHeight = 254;
// ReliefText11, the "Button" label, in client pixels at 96 pixels per inch.
constexpr TRectangle kButton{275, 168, 80, 31};
constexpr int kTitleBarHeight = 24, kTitleButtonWidth = 32;

TRectangle Scaled(const TRectangle& r, int scale) {
  return {r.X * scale, r.Y * scale, r.Width * scale, r.Height * scale};
}

// relief-render's picture of a description (the built-in demonstration form when form is
// empty) at pixelsPerInch after ticks timer ticks.
TImage RenderAt(const std::string& form, int pixelsPerInch, int ticks) {
  static int count = 0;
  const std::string path = ScratchDir() + "/wayland-render-" + std::to_string(++count) + ".png";
  int status = 0;
  Shell(std::string(RELIEF_RENDER) + (form.empty() ? "" : " '" + form + "'") + " --ppi " +
            std::to_string(pixelsPerInch) + " --ticks " + std::to_string(ticks) + " -o " + path,
        &status);
  EXPECT_EQ(status, 0) << "relief-render failed";
  return TImage::LoadPng(path);
}

// The demonstration form's pictures at each of the sundial's eight positions.
std::vector<TImage> DemoTicks(int pixelsPerInch) {
  std::vector<TImage> ticks;
  for (int tick = 0; tick < 8; ++tick) ticks.push_back(RenderAt("", pixelsPerInch, tick));
  return ticks;
}

// Whether the compositor shows one of the candidates in area within timeout.
bool ShowsOneOf(const TCompositor& compositor, const TRectangle& area, const std::vector<TImage>& candidates,
                std::chrono::milliseconds timeout, const std::string& failurePicture) {
  TImage shot;
  const bool shown = WaitUntil(
      [&] {
        shot = compositor.Screenshot(area);
        return std::find(candidates.begin(), candidates.end(), shot) != candidates.end();
      },
      timeout);
  if (!shown) shot.SavePng(ScratchDir() + "/" + failurePicture);
  return shown;
}

// A click of the left button at (x, y) in compositor coordinates.
void ClickAt(const TCompositor& compositor, int x, int y) {
  compositor.MoveTo(x, y);
  Shell("xdotool click 1 2>/dev/null");
}

// Clicks the title bar's close button of a client area at bounds.
void ClickClose(const TCompositor& compositor, const TRectangle& bounds) {
  ClickAt(compositor, bounds.X + bounds.Width - kTitleButtonWidth / 2, bounds.Y - kTitleBarHeight / 2);
}

// relief-demo on a compositor of its own, its window on the screen with its first frame.
class TWaylandDemo {
 public:
  explicit TWaylandDemo(int scale = 1) : Compositor(scale) {}

  // Starts the compositor and the program with the client environment (keepX11Display:
  // DISPLAY stays and SDL_VIDEODRIVER chooses Wayland); returns why it could not, or empty.
  std::string Start(bool keepX11Display = false) {
    if (std::string why = Compositor.Start(); !why.empty()) return why;
    Demo = std::make_unique<TChild>(RELIEF_DEMO, Compositor.ClientEnvironment(keepX11Display));
    Window = Compositor.WaitForToplevel(Demo->Pid(), "TReliefText", kSetUpTimeout);
    if (!Window) return "no Wayland window within 60 s; stderr: " + Demo->Stderr() + "; weston: " + Compositor.Log();
    // Mapped is not yet painted: wait for the form's colour in the corner.
    const std::uint32_t face = RenderDemo(0).At(0, 0);
    if (!WaitUntil(
            [&] {
              return Compositor.Screenshot({Window->Bounds.X, Window->Bounds.Y, 1, 1}).Pixels ==
                     std::vector<std::uint32_t>(static_cast<std::size_t>(Compositor.Scale() * Compositor.Scale()),
                                                face);
            },
            kSetUpTimeout))
      return "the window showed no first frame within 60 s";
    return "";
  }

  TCompositor Compositor;
  std::unique_ptr<TChild> Demo;
  std::optional<TCompositor::TToplevel> Window;
};

TEST(WaylandDemo, RunsAsANativeClientWhereverWaylandIsChosenAndClosesWithZero) {
  const struct {
    const char* Name;
    bool KeepX11Display;
  } cases[] = {
      {"only WAYLAND_DISPLAY is set", false},
      {"SDL_VIDEODRIVER=wayland beside DISPLAY", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TWaylandDemo run;
    ASSERT_EQ(run.Start(c.KeepX11Display), "");
    // The window is the compositor's: it is in its scene graph, titled, at the client size.
    EXPECT_EQ(run.Window->Bounds.Width, kClientWidth);
    EXPECT_EQ(run.Window->Bounds.Height, kClientHeight);
    EXPECT_TRUE(ShowsOneOf(run.Compositor, run.Window->Bounds, DemoTicks(96), 5s, "wayland-client.png"))
        << "the window shows no tick's render; see " << ScratchDir();
    ClickClose(run.Compositor, run.Window->Bounds);
    EXPECT_EQ(run.Demo->Wait(20s), std::optional<int>(0)) << run.Demo->Stderr();
    EXPECT_EQ(run.Demo->Stderr(), "");

    // Up to the first frame and out, as the start-up benchmark runs it.
    std::vector<std::string> env = run.Compositor.ClientEnvironment(c.KeepX11Display);
    env.push_back("RELIEF_EXIT_AFTER_FIRST_FRAME=1");
    TChild firstFrame(RELIEF_DEMO, env);
    EXPECT_EQ(firstFrame.Wait(kSetUpTimeout), std::optional<int>(0)) << firstFrame.Stderr();
    EXPECT_EQ(firstFrame.Stderr(), "");
  }
}

TEST(WaylandDemo, DrawsTheFormAtTheOutputsScaleAndClicksReachTheButton) {
  // The sunk button as a description gives it (a button label is raised when AsButton
  // comes after the style, so the sunk one is a plain label).
  std::string sunk = Slurp(FORM1_TXT);
  const std::string asButton = "    AsButton = True\n";
  ASSERT_NE(sunk.find(asButton), std::string::npos);
  sunk.replace(sunk.find(asButton), asButton.size(), "    EffectStyle = esSunken\n");
  const std::string sunkPath = ScratchDir() + "/sunk-button.txt";
  std::ofstream(sunkPath, std::ios::binary) << sunk;
  ASSERT_EQ(RenderAt(sunkPath, 96, 0).Crop(kButton),
            RenderDemo(0, [](demo::TForm1& f) { f.ReliefText11->SetEffectStyle(relief_text::esSunken); }).Crop(kButton))
      << "the sunk description draws the pressed button";

  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    TWaylandDemo run(scale);
    ASSERT_EQ(run.Start(), "");
    // As large as at one pixel per coordinate, with twice the pixels at scale 2: the form
    // as at 192 pixels per inch on X11.
    const TRectangle bounds = run.Window->Bounds;
    EXPECT_EQ(bounds.Width, kClientWidth);
    EXPECT_EQ(bounds.Height, kClientHeight);
    EXPECT_TRUE(ShowsOneOf(run.Compositor, bounds, DemoTicks(96 * scale), 5s,
                           "wayland-scale-" + std::to_string(scale) + ".png"))
        << "the window shows no tick's render; see " << ScratchDir();

    // The pointer presses at the label's bottom-right corner, and the compositor draws
    // it into its output from there down and to the right: the label is compared left of
    // it.
    const TRectangle compared{kButton.X, kButton.Y, kButton.Width - 16, kButton.Height};
    const TRectangle button = Scaled(compared, scale);
    const TImage raised = RenderAt("", 96 * scale, 0).Crop(button),
                 pressed = RenderAt(sunkPath, 96 * scale, 0).Crop(button);
    ASSERT_FALSE(raised == pressed);
    const TRectangle onScreen{bounds.X + compared.X, bounds.Y + compared.Y, compared.Width, compared.Height};
    auto shows = [&](const TImage& expected) {
      return WaitUntil([&] { return run.Compositor.Screenshot(onScreen) == expected; }, 5s);
    };
    run.Compositor.MoveTo(bounds.X + kButton.X + kButton.Width - 2, bounds.Y + kButton.Y + kButton.Height - 2);
    EXPECT_TRUE(shows(raised));
    Shell("xdotool mousedown 1 2>/dev/null");
    EXPECT_TRUE(shows(pressed)) << "pressing sinks it";
    Shell("xdotool mouseup 1 2>/dev/null");
    EXPECT_TRUE(shows(raised)) << "releasing raises it";
  }
}

TEST(WaylandDemo, TheMaximizeButtonLeavesTheWindowAsItIs) {
  TWaylandDemo run;
  ASSERT_EQ(run.Start(), "");
  const TRectangle bounds = run.Window->Bounds;
  ClickAt(run.Compositor, bounds.X + bounds.Width - 3 * kTitleButtonWidth / 2, bounds.Y - kTitleBarHeight / 2);
  // Maximized, the client would fill the output below the shell's panel; give the
  // compositor and the program time to get there and, refused, back.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<TCompositor::TToplevel> now = run.Compositor.Toplevels(run.Demo->Pid());
        return now.size() == 1 && now[0].Bounds.Width == kClientWidth && now[0].Bounds.Height == kClientHeight;
      },
      5s));
  EXPECT_FALSE(run.Demo->Wait(0ms)) << run.Demo->Stderr();
}

TEST(WaylandDemo, LosingTheCompositorGivesOneLineAndExitCode1) {
  TWaylandDemo run;
  ASSERT_EQ(run.Start(), "");
  const std::string socket = run.Compositor.Socket();
  run.Compositor.Kill();
  EXPECT_EQ(run.Demo->Wait(20s), std::optional<int>(1));
  EXPECT_EQ(run.Demo->Stderr(),
            "relief-demo: lost the connection to the window system (Wayland display " + socket + ")\n");
}

// SIGTERM and SIGINT end relief-demo by the signal as a Wayland client too, whether they
// come while it sleeps on the compositor's connection or just before it goes to sleep.
TEST(WaylandDemo, SigtermAndSigintEndItByTheSignal) {
  DefaultQuitSignals();
  TCompositor compositor;
  ASSERT_EQ(compositor.Start(), "");
  for (const int signal : {SIGTERM, SIGINT}) {
    for (const bool justBeforeTheSleep : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) +
                   (justBeforeTheSleep ? ", just before the loop sleeps" : ", asleep"));
      const TLatePoll late(signal);
      std::vector<std::string> env = compositor.ClientEnvironment();
      if (justBeforeTheSleep) {
        const std::vector<std::string> preload = late.Environment();
        env.insert(env.end(), preload.begin(), preload.end());
      }
      TChild demo(RELIEF_DEMO, env);
      ASSERT_TRUE(compositor.WaitForToplevel(demo.Pid(), "TReliefText", kSetUpTimeout))
          << demo.Stderr() << "; weston: " << compositor.Log();
      std::this_thread::sleep_for(300ms);
      if (justBeforeTheSleep)
        late.Arm();  // the sundial's next tick wakes the loop; the signal comes as it sleeps again
      else
        kill(demo.Pid(), signal);
      EXPECT_EQ(demo.Wait(5s), std::optional<int>(128 + signal)) << demo.Stderr();
      if (justBeforeTheSleep) {
        EXPECT_TRUE(late.WokeTheSleep());
      }
    }
  }
}

TEST(WaylandView, ShowsTheFormAsRenderedAndAClickSelectsALabelAtEachScale) {
  const std::string dir = ScratchDir() + "/wayland-view";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/form.txt";
  // Stored at 96 pixels per inch with its text height, so that it scales with the screen.
  std::ofstream(path, std::ios::binary)
      << "object Form1: TForm\n  Width = 320\n  Height = 150\n  Caption = 'Still'\n  Font.Height = -13\n"
         "  Font.Name = 'System'\n  PixelsPerInch = 96\n  TextHeight = 16\n"
         "  object Label1: TReliefText\n    Left = 12\n    Top = 20\n    Width = 220\n    Height = 40\n"
         "    Caption = 'Raised'\n    Font.Height = -27\n    Font.Name = 'Times New Roman'\n"
         "    Font.Style = [fsBold]\n    ParentFont = False\n  end\nend\n";
  constexpr TRectangle kLabel{12, 20, 220, 40};
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    TCompositor compositor(scale);
    ASSERT_EQ(compositor.Start(), "");
    TChild view(RELIEF_VIEW, compositor.ClientEnvironment(), {path});
    const std::optional<TCompositor::TToplevel> window =
        compositor.WaitForToplevel(view.Pid(), "relief-view \u2014 form.txt", kSetUpTimeout);
    ASSERT_TRUE(window) << view.Stderr();
    // The form at the top of the window, the viewer's status bar below it.
    const TImage render = RenderAt(path, 96 * scale, 0);
    ASSERT_EQ(render.Width, 312 * scale) << "the form scales with the output";
    EXPECT_EQ(window->Bounds.Width * scale, render.Width);
    EXPECT_GT(window->Bounds.Height * scale, render.Height);
    const TRectangle form{window->Bounds.X, window->Bounds.Y, render.Width / scale, render.Height / scale};
    EXPECT_TRUE(ShowsOneOf(compositor, form, {render}, 10s, "wayland-view-" + std::to_string(scale) + ".png"))
        << "see " << ScratchDir();
    // A click in the label's middle selects it: the frame one pixel outside its left edge,
    // in screen pixels, is drawn black over the light form.
    ClickAt(compositor, form.X + kLabel.X + kLabel.Width / 2, form.Y + kLabel.Y + kLabel.Height / 2);
    const TRectangle label = Scaled(kLabel, scale);
    EXPECT_TRUE(WaitUntil(
        [&] {
          const TImage shot = compositor.Screenshot(form);
          if (shot.Width != render.Width || shot.Height != render.Height) return false;
          for (int y = label.Y; y < label.Y + label.Height; ++y)
            if (shot.At(label.X - 1, y) != 0) return false;
          return true;
        },
        5s))
        << "the click selected no label";
    ClickClose(compositor, window->Bounds);
    EXPECT_EQ(view.Wait(20s), std::optional<int>(0)) << view.Stderr();
    EXPECT_EQ(view.Stderr(), "");
  }
}

}  // namespace
}  // namespace window_test
