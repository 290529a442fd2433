#pragma once
// What the window tests need to act as a person at an X display would: a display (a
// private Xvfb with openbox when none is set), the program under test as a child
// process, the X tools (xdotool, wmctrl, xprop, xwininfo, import) and screenshots as
// pixel arrays. Every wait polls for the state it needs and gives up after a bound.

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

using namespace std::chrono_literals;

// The display every test of the program uses. Without DISPLAY in the environment it
// starts Xvfb (24-bit, 96 pixels per inch) and openbox for the test program's lifetime
// and points DISPLAY at it.
class TDisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  // True when the display is the tests' own Xvfb, whose settings a test may change.
  static bool OwnsDisplay();

 private:
  int FServerPid = 0;
  int FWindowManagerPid = 0;
};

// A child process whose standard error goes to a file. The destructor kills it if it
// still runs.
class TChild {
 public:
  // Runs program with args and the current environment, changed by env: "NAME=value"
  // sets a variable, a bare "NAME" removes it.
  explicit TChild(const std::string& program, const std::vector<std::string>& env = {},
                  const std::vector<std::string>& args = {});
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  int Pid() const { return FPid; }
  // The exit code once the child has ended within timeout (128 + n for a signal n), or
  // nothing while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  std::string Stderr() const;

 private:
  int FPid = 0;
  std::optional<int> FExitCode;
  std::string FStderrPath;
};

// Runs a command through the shell; returns its standard output and sets *status to its
// exit status.
std::string Shell(const std::string& command, int* status = nullptr);

// Calls condition until it returns true or timeout has passed; returns its last answer.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The top-level window of process pid named title, once it is mapped; 0 after timeout.
unsigned long FindWindow(int pid, const std::string& title, std::chrono::milliseconds timeout);
// Any window named title (the process of a message box may not be known).
unsigned long FindWindowByName(const std::string& title, std::chrono::milliseconds timeout);
bool WindowExists(unsigned long window);
// A window id as the X tools take it ("0x1a00002").
std::string WindowId(unsigned long window);

struct TRectangle {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The client area of a window in root coordinates, and the frame the window manager put
// around it (left, right, top, bottom widths).
struct TWindowGeometry {
  TRectangle Client;
  int FrameLeft = 0, FrameRight = 0, FrameTop = 0, FrameBottom = 0;
};
TWindowGeometry Geometry(unsigned long window);
// The 32-bit items of a window property, as xprop prints them.
std::vector<unsigned long> CardinalProperty(unsigned long window, const std::string& property);

// An RGB image, pixels 0x00RRGGBB, row by row.
struct TImage {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;

  static TImage LoadPng(const std::string& path);
  // The pixels of an ARGB32 or RGB24 image surface (flushed), without their alpha.
  static TImage FromSurface(cairo_surface_t* surface);
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
  TImage Crop(const TRectangle& r) const;
  bool operator==(const TImage&) const = default;
  // The bounding box of the pixels that differ from other (same size); empty if none.
  TRectangle DifferenceBounds(const TImage& other) const;
  // Saves the image as a PNG (for a failing test's record).
  void SavePng(const std::string& path) const;
};

// The client area of a window as it is on the screen now.
TImage Screenshot(unsigned long window);

// Where a test writes files: a fresh directory under the build tree.
std::string ScratchDir();

}  // namespace window_test
