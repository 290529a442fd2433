// relief-demo when the window system cannot be reached or goes away: one line on standard
// error each time, and the documented exit code.

#include <string>

#include "window_harness.h"

namespace window_test {
namespace {

TEST(DemoStartUp, AnUnreachableDisplayGivesOneLineAndExitCode255) {
  // No server listens on display 4242 nor on a Wayland socket of that name, and without
  // XDG_RUNTIME_DIR libwayland has a line of its own to print.
  const struct {
    const char* Name;
    std::vector<std::string> Env;
  } cases[] = {
      {"X11", {"DISPLAY=:4242", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}},
      {"Wayland", {"DISPLAY", "WAYLAND_DISPLAY=wayland-4242", "XDG_RUNTIME_DIR"}},
      {"Both", {"DISPLAY=:4242", "WAYLAND_DISPLAY=wayland-4242", "XDG_RUNTIME_DIR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TChild demo(RELIEF_DEMO, c.Env);
    EXPECT_EQ(demo.Wait(20s), std::optional<int>(255));
    const std::string err = demo.Stderr();
    EXPECT_EQ(err.rfind("relief-demo: cannot reach the window system: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

// An X server of the test's own, to be stopped under the program. It never resets (an
// X server without -noreset starts over whenever its last client leaves, and a client
// connecting just then is refused), and it is ready once a client has connected.
class TPrivateServer {
 public:
  TPrivateServer() { FPid = StartXvfb({"-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24"}, FDisplay, FWhy); }
  ~TPrivateServer() { Stop(); }
  void Stop() {
    StopProcess(FPid);
    FPid = 0;
  }
  // The display (":N"), or empty when the server could not start (Why() says why).
  const std::string& Display() const { return FDisplay; }
  const std::string& Why() const { return FWhy; }

 private:
  int FPid = 0;
  std::string FDisplay, FWhy;
};

TEST(DemoStartUp, LosingTheDisplayGivesOneLineAndExitCode1) {
  TPrivateServer server;
  ASSERT_FALSE(server.Display().empty()) << server.Why();
  TChild demo(RELIEF_DEMO, {"DISPLAY=" + server.Display()});
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Shell("DISPLAY=" + server.Display() + " xwininfo -root -children 2>/dev/null").find("\"TReliefText\"") !=
               std::string::npos;
      },
      kSetUpTimeout))
      << "exit " << demo.Wait(0ms).value_or(-1) << "; stderr: " << demo.Stderr();
  server.Stop();
  EXPECT_EQ(demo.Wait(20s), std::optional<int>(1));
  EXPECT_EQ(demo.Stderr(),
            "relief-demo: lost the connection to the window system (X display " + server.Display() + ")\n");
}

TEST(DemoStartUp, AWindowDestroyedByAnotherClientGivesOneLineAndExitCode1) {
  TChild demo(RELIEF_DEMO);
  const unsigned long window = FindWindow(demo.Pid(), "TReliefText", kSetUpTimeout);
  ASSERT_NE(window, 0u) << demo.Stderr();
  // xdotool's windowclose is XDestroyWindow, as any client may call it on any window.
  int status = 0;
  Shell("xdotool windowclose " + std::to_string(window), &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(demo.Wait(20s), std::optional<int>(1)) << "the program went on without its window";
  EXPECT_EQ(demo.Stderr(),
            "relief-demo: lost its window: another X client destroyed it (X window " + WindowId(window) + ")\n");
}

}  // namespace
}  // namespace window_test
