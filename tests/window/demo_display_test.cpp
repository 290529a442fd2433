// relief-demo when the window system cannot be reached or goes away: one line on standard
// error each time, and the documented exit code.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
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

// An X server of the test's own, to be stopped under the program.
class TPrivateServer {
 public:
  TPrivateServer() {
    // The shell prints its pid and becomes Xvfb, which prints its display number once it
    // accepts connections.
    FPipe = popen("echo $$; exec Xvfb -displayfd 1 -nolisten tcp -screen 0 640x480x24 2>/dev/null", "r");
    char line[64];
    if (FPipe && std::fgets(line, sizeof line, FPipe)) FPid = std::atoi(line);
    if (FPipe && std::fgets(line, sizeof line, FPipe)) FDisplay = ":" + std::to_string(std::atoi(line));
  }
  ~TPrivateServer() {
    Stop();
    if (FPipe) pclose(FPipe);
  }
  void Stop() {
    if (FPid > 0) kill(FPid, SIGTERM);
    FPid = 0;
  }
  const std::string& Display() const { return FDisplay; }

 private:
  std::FILE* FPipe = nullptr;
  int FPid = 0;
  std::string FDisplay;
};

TEST(DemoStartUp, LosingTheDisplayGivesOneLineAndExitCode1) {
  TPrivateServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  TChild demo(RELIEF_DEMO, {"DISPLAY=" + server.Display()});
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Shell("DISPLAY=" + server.Display() + " xwininfo -root -children 2>/dev/null").find("\"TReliefText\"") !=
               std::string::npos;
      },
      20s))
      << demo.Stderr();
  server.Stop();
  EXPECT_EQ(demo.Wait(20s), std::optional<int>(1));
  EXPECT_EQ(demo.Stderr(),
            "relief-demo: lost the connection to the window system (X display " + server.Display() + ")\n");
}

}  // namespace
}  // namespace window_test
