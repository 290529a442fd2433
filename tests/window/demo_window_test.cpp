// relief-demo in a real window: where and how the window opens, what it shows, how it
// ticks, sleeps and closes, its exit codes when the display or the timers fail, and how
// SIGTERM and SIGINT end it.

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "demo_render.h"
#include "window_harness.h"

namespace window_test {
namespace {

// The stored bounds of the demonstration window and of its sundial, in client pixels.
constexpr int kStoredLeft = 200, kStoredTop = 99;
constexpr int kClientWidth = 379, kClientHeight = 254;
constexpr TRectangle kSundial{275, 208, 94, 31};

bool Contains(const TRectangle& outer, const TRectangle& inner) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
         inner.Y + inner.Height <= outer.Y + outer.Height;
}

// CPU time (user and system) a process has used so far, in seconds.
double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

TEST_F(DemoWindow, OpensTitledAtTheStoredPositionWithTheClientSize) {
  // FindWindow already matched the title "TReliefText".
  const TWindowGeometry g = Geometry(Window);
  EXPECT_EQ(g.Client.Width, kClientWidth);
  EXPECT_EQ(g.Client.Height, kClientHeight);
  // The window manager's frame sits where the form's outer corner is stored.
  EXPECT_EQ(g.Client.X - g.FrameLeft, kStoredLeft);
  EXPECT_EQ(g.Client.Y - g.FrameTop, kStoredTop);
}

TEST_F(DemoWindow, OffersMoveResizeMinimizeAndCloseButNoMaximize) {
  // _MOTIF_WM_HINTS: flags, functions, decorations. Functions: resize 2, move 4,
  // minimize 8, maximize 16, close 32.
  const std::vector<unsigned long> hints = CardinalProperty(Window, "_MOTIF_WM_HINTS");
  ASSERT_GE(hints.size(), 3u);
  EXPECT_TRUE(hints[0] & 1) << "functions are given";
  EXPECT_EQ(hints[1] & (2 | 4 | 8 | 16 | 32), 2u | 4u | 8u | 32u);
  EXPECT_FALSE(hints[2] & 64) << "no maximize decoration";
}

TEST_F(DemoWindow, CarriesA32By32IconInAtMost16Colours) {
  // _NET_WM_ICON: width, height, then ARGB pixels.
  const std::vector<unsigned long> icon = CardinalProperty(Window, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u);
  ASSERT_EQ(icon[0], 32u);
  ASSERT_EQ(icon[1], 32u);
  ASSERT_EQ(icon.size(), 2u + 32u * 32u);
  std::set<unsigned long> colours(icon.begin() + 2, icon.end());
  EXPECT_LE(colours.size(), 16u);
  EXPECT_GE(colours.size(), 4u) << "a picture, not a blank";
}

TEST_F(DemoWindow, ClientAreaEqualsTheRenderOfTheSameTick) {
  // The sundial may have turned since the window opened: each of its eight positions is
  // a candidate.
  std::vector<TImage> ticks;
  for (int tick = 0; tick < 8; ++tick) ticks.push_back(RenderWithTool(tick));
  ASSERT_EQ(ticks[0].Width, kClientWidth);
  ASSERT_EQ(ticks[0].Height, kClientHeight);
  EXPECT_EQ(RenderDemo(0), ticks[0]) << "the tests' own render agrees with relief-render";

  TImage shot;
  int matched = -1;
  // A screenshot taken between the two repaints of one tick shows half a tick: take another.
  WaitUntil(
      [&] {
        shot = Screenshot(Window);
        for (int tick = 0; tick < 8; ++tick)
          if (shot == ticks[static_cast<std::size_t>(tick)]) matched = tick;
        return matched >= 0;
      },
      5s);
  if (matched < 0) shot.SavePng(ScratchDir() + "/client-mismatch.png");
  EXPECT_GE(matched, 0) << "the window shows no tick's render; see " << ScratchDir();
}

TEST_F(DemoWindow, BetweenTwoTicksOnlyTheSundialChanges) {
  const TImage before = Screenshot(Window);
  TImage after;
  ASSERT_TRUE(WaitUntil(
      [&] {
        after = Screenshot(Window);
        return after.Width == before.Width && !(after == before);
      },
      3s))
      << "the sundial did not turn within 3 s";
  const TRectangle changed = before.DifferenceBounds(after);
  EXPECT_TRUE(Contains(kSundial, changed))
      << "changed " << changed.X << "," << changed.Y << " " << changed.Width << "x" << changed.Height;
}

TEST_F(DemoWindow, SleepsBetweenTicks) {
  const double start = CpuSeconds(Demo->Pid());
  std::this_thread::sleep_for(2s);
  const double used = CpuSeconds(Demo->Pid()) - start;
  // Four ticks of two sundial paints each; a polling loop would use the whole 2 s.
  EXPECT_LT(used, 0.5) << "CPU seconds over 2 s of idling";
}

TEST_F(DemoWindow, ClosingThroughTheWindowManagerExitsWithZero) {
  Shell("wmctrl -i -c " + WindowId(Window));
  EXPECT_EQ(Demo->Wait(20s), std::optional<int>(0)) << Demo->Stderr();
  EXPECT_EQ(Demo->Stderr(), "");
}

TEST(DemoStartUp, WithoutADisplayExitsWith255AndOneLine) {
  TChild demo(RELIEF_DEMO, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(demo.Wait(20s), std::optional<int>(255));
  const std::string err = demo.Stderr();
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST(DemoStartUp, WithoutTimersShowsTheErrorAndExitsWith1) {
  TChild demo(RELIEF_DEMO, {"RELIEF_NO_TIMERS=1"});
  // The error box carries the application title; the form's own window is gone by then.
  const unsigned long box = FindWindowByName("TReliefText", kSetUpTimeout);
  ASSERT_NE(box, 0u) << demo.Stderr();
  EXPECT_EQ(FindWindow(demo.Pid(), "TReliefText", 0ms), 0u) << "the form's window was freed";
  EXPECT_EQ(demo.Stderr(), "TReliefText: Not enough timers available\n");
  EXPECT_FALSE(demo.Wait(0ms)) << "the program waits for the box";
  // Dismissed as a person would, through the window manager.
  Shell("wmctrl -i -c " + WindowId(box));
  EXPECT_EQ(demo.Wait(20s), std::optional<int>(1)) << demo.Stderr();
}

TEST(DemoStartUp, ScalesToTheDesktopsLogicalPixelsPerInch) {
  if (!TDisplay::OwnsDisplay()) GTEST_SKIP() << "sets the display's resources: only on the tests' own Xvfb";
  // The desktop asks for 192 pixels per inch the way desktops do, through Xft.dpi.
  struct TResources {
    TResources() { Shell("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: 192'"); }
    ~TResources() { Shell("xprop -root -remove RESOURCE_MANAGER"); }
  } resources;
  TChild demo(RELIEF_DEMO);
  const unsigned long window = FindWindow(demo.Pid(), "TReliefText", kSetUpTimeout);
  ASSERT_NE(window, 0u) << demo.Stderr();
  ASSERT_TRUE(WaitUntil([&] { return Geometry(window).Client.Width == 2 * kClientWidth; }, 10s))
      << "client " << Geometry(window).Client.Width << " x " << Geometry(window).Client.Height;
  EXPECT_EQ(Geometry(window).Client.Height, 2 * kClientHeight);
  Shell("wmctrl -i -c " + WindowId(window));
  EXPECT_EQ(demo.Wait(20s), std::optional<int>(0)) << demo.Stderr();
}

// SIGTERM and SIGINT end relief-demo promptly whenever they come, by the signal itself (a
// shell's 143 and 130): during start-up, as the first frame shows, asleep between the
// sundial's ticks, just before the loop goes to sleep (where a signal kept in a flag, as
// SDL's handlers keep it, sleeps unseen until the next tick), and while the error box is
// open, which goes with the program.
TEST(DemoSignals, SigtermAndSigintEndItPromptlyByTheSignalWheneverTheyCome) {
  DefaultQuitSignals();
  constexpr auto kBound = 5s;
  enum TStage { sLaunched, sShown, sLatePoll, sErrorBox };
  const struct TMoment {
    const char* What;
    TStage Stage;  // how far the program is when the signal comes
    std::chrono::milliseconds After;
  } moments[] = {
      {"at exec", sLaunched, 0ms},
      {"20 ms into start-up", sLaunched, 20ms},
      {"150 ms into start-up", sLaunched, 150ms},
      {"as the first frame shows", sShown, 0ms},
      {"asleep between two ticks", sShown, 250ms},
      {"after a few ticks", sShown, 1300ms},
      {"just before the loop sleeps", sLatePoll, 0ms},
      {"with the error box open", sErrorBox, 0ms},
  };
  TSignalTimes times;
  for (const int signal : {SIGTERM, SIGINT}) {
    for (const TMoment& m : moments) {
      if (m.Stage == sErrorBox && !kSignalsReachMessageBoxes) continue;
      SCOPED_TRACE(std::string(strsignal(signal)) + ", " + m.What);
      const TLatePoll late(signal);
      std::vector<std::string> env;
      if (m.Stage == sLatePoll) env = late.Environment();
      if (m.Stage == sErrorBox) env = {"RELIEF_NO_TIMERS=1"};
      TChild demo(RELIEF_DEMO, env);
      if (m.Stage == sShown || m.Stage == sLatePoll) {
        const unsigned long window = FindWindow(demo.Pid(), "TReliefText", kSetUpTimeout);
        ASSERT_NE(window, 0u) << demo.Stderr();
        ASSERT_TRUE(WaitForFirstFrame(window, 10s));
      }
      if (m.Stage == sErrorBox) {
        ASSERT_NE(FindWindowByName("TReliefText", kSetUpTimeout), 0u) << demo.Stderr();
      }
      std::this_thread::sleep_for(m.After);
      const auto sent = std::chrono::steady_clock::now();
      if (m.Stage == sLatePoll)
        late.Arm();  // the sundial's next tick wakes the loop; the signal comes as it sleeps again
      else
        kill(demo.Pid(), signal);
      EXPECT_EQ(demo.Wait(kBound), std::optional<int>(128 + signal)) << demo.Stderr();
      // Just before the loop sleeps, the time runs from arming and so takes the wait for
      // the next tick.
      times.Add(signal, m.What,
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent));
      if (m.Stage == sLatePoll) {
        EXPECT_TRUE(late.WokeTheSleep());
      }
      if (m.Stage == sErrorBox) {
        EXPECT_TRUE(WaitUntil([] { return FindWindowByName("TReliefText", 0ms) == 0; }, 5s)) << "the box stays";
      }
    }
  }
  times.Report();
}

}  // namespace window_test
