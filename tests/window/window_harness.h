#pragma once
// What the window tests need to act as a person at an X display would: a display (a
// private Xvfb with openbox when none is set), the program under test as a child
// process, the X tools (xdotool, wmctrl, xprop, xwininfo, import) and screenshots as
// pixel arrays; and for Wayland, a compositor of their own (weston) in a window of that
// display. Every wait polls for the state it needs and gives up after a bound; a bound on
// setting something up is long enough for a machine busy with builds (kSetUpTimeout).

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

// How long a server, a window manager or a compositor may take to come up: on a machine
// whose cores are all busy building, start-up takes many times as long as when idle.
constexpr std::chrono::milliseconds kSetUpTimeout = 60s;

// The display every test of the program uses. Without DISPLAY in the environment it
// starts Xvfb (24-bit, 96 pixels per inch) and openbox for the test program's lifetime
// and points DISPLAY at it; the destructor stops them.
class TDisplay {
 public:
  TDisplay() = default;
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;
  // Sets the display up; returns why it could not, or empty.
  std::string Start();
  // True when the display is the tests' own Xvfb, whose settings a test may change.
  static bool OwnsDisplay();

 private:
  int FServerPid = 0;
  int FWindowManagerPid = 0;
};

// Starts Xvfb with -displayfd on a free display number and waits until a client can
// connect; returns its pid and sets display (":N"), or returns 0 and sets why.
int StartXvfb(const std::vector<std::string>& arguments, std::string& display, std::string& why);
// Stops a process started by the harness: SIGTERM, then SIGKILL after 2 s.
void StopProcess(int pid);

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

// Whether a signal reaches a program while one of SDL's message boxes is open: under
// ThreadSanitizer it does not, as the sanitizer holds the signal back until the thread
// that waits for the box (for the child process SDL shows it from) runs on.
#if defined(__SANITIZE_THREAD__)
constexpr bool kSignalsReachMessageBoxes = false;
#else
constexpr bool kSignalsReachMessageBoxes = true;
#endif

// Sets SIGTERM and SIGINT to their default actions in the tests, whose children inherit
// them: a test run in the background of a script inherits SIGINT ignored, which the
// programs keep ignored as such a job should.
void DefaultQuitSignals();

// A signal that comes just before a program's loop goes to sleep, raised by the library
// late_poll preloaded into the program: at its first poll() that may sleep once Arm() was
// called, in its own thread. Pass Environment() to the TChild.
class TLatePoll {
 public:
  explicit TLatePoll(int signal);
  TLatePoll(const TLatePoll&) = delete;
  TLatePoll& operator=(const TLatePoll&) = delete;

  // The environment changes that preload the library and tell it the signal.
  std::vector<std::string> Environment() const;
  // From now on the next poll() that may sleep raises the signal.
  void Arm() const;
  // Whether the signal was raised, and what the poll() after it returned: the number of
  // descriptors ready, 0 when it slept out its timeout, nothing before it returned.
  std::optional<int> PollResult() const;
  // Success when the signal was raised and woke the sleep after it.
  ::testing::AssertionResult WokeTheSleep() const;

 private:
  int FSignal;
  std::string FGoPath, FLogPath;
};

// How long each signal took to end a program, from sending to the exit seen (polled every
// 20 ms), for the test's record and its output.
class TSignalTimes {
 public:
  void Add(int signal, const std::string& moment, std::chrono::milliseconds took);
  // Records them as the test property exit_times and prints them.
  void Report() const;

 private:
  std::string FText;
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
// Waits until a mapped window shows its first frame (its corner no longer black).
bool WaitForFirstFrame(unsigned long window, std::chrono::milliseconds timeout);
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

// Weston, Wayland's reference compositor, with its X11 backend in a window of the tests' X
// display (its headless backend has no seat, without which SDL 2.26's Wayland code
// crashes), the pixman renderer (exact pixels), its debug protocol (the scene graph), on a
// socket and in a runtime directory of its own. Its output is 960 x 720 pixels: at scale 2,
// 480 x 360 in compositor coordinates.
class TCompositor {
 public:
  explicit TCompositor(int scale = 1);
  ~TCompositor();
  TCompositor(const TCompositor&) = delete;
  TCompositor& operator=(const TCompositor&) = delete;

  // Starts weston and waits until its shell has drawn the output's background; returns
  // why it could not, or empty.
  std::string Start();
  // Ends weston at once, as a compositor that goes away.
  void Kill();
  int Scale() const { return FScale; }
  // The socket's name, as WAYLAND_DISPLAY names it.
  const std::string& Socket() const { return FSocket; }
  // The environment of a client of this compositor (TChild's changes): its socket and
  // runtime directory, without DISPLAY, or with the X display kept and SDL told to use
  // Wayland.
  std::vector<std::string> ClientEnvironment(bool keepX11Display = false) const;

  // A top-level window as the compositor's scene graph shows it: its title and the
  // bounds of its surface (the client area) in compositor coordinates.
  struct TToplevel {
    std::string Title;
    TRectangle Bounds;
  };
  // The top-level windows of process pid.
  std::vector<TToplevel> Toplevels(int pid) const;
  // The first top-level window of pid titled title, once it is there; nothing after
  // timeout.
  std::optional<TToplevel> WaitForToplevel(int pid, const std::string& title, std::chrono::milliseconds timeout) const;
  // The area r of the output (compositor coordinates) as it is on the screen now, in
  // output pixels (r times the scale).
  TImage Screenshot(const TRectangle& r) const;
  // Moves the pointer to (x, y) in compositor coordinates, by leaving the compositor's
  // window and entering it there; xdotool's button commands then press there.
  void MoveTo(int x, int y) const;
  // What weston wrote to its log, for a failing test's message.
  std::string Log() const;

 private:
  int FScale;
  int FPid = 0;
  unsigned long FXWindow = 0;
  std::string FRuntimeDir, FSocket, FLogPath;
};

}  // namespace window_test
