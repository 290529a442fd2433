#pragma once
// TWindowSystem: what the window library needs from the window system beneath SDL (X11,
// Wayland) that SDL does not give: the screen's resolution, the connection's descriptor,
// titles and window-manager hints, and what to do when the connection or a window is
// lost. Each window system is one class in one file (x11_window_system.cpp,
// wayland_window_system.cpp); the one in use is chosen once, from SDL's video driver,
// when the application has started SDL's video. Every other file of the library asks this
// interface and includes no header of a window system.
//
// All of it runs on the user-interface thread.

#include <cstdint>
#include <memory>
#include <string>

#include "host/controls/form.h"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace host {

class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;

  // Before SDL's video starts: what must be in place before SDL opens its connection
  // (X11's error handlers, which SDL chains its own to and puts back when it shuts down).
  // Only the window systems the environment can reach are prepared.
  static void PrepareBeforeVideo();
  // Chooses the window system from SDL's current video driver; SDL's video must be
  // started. A driver without a class here gets one that asks nothing of it.
  static void Select();
  // The window system chosen by Select(); before it, the one that asks nothing.
  static TWindowSystem& Current();
  // Forgets the choice (the application calls it when SDL's video shuts down).
  static void Release();

  // The screen's logical pixels per inch: what the desktop asks programs to draw at,
  // kDefaultPixelsPerInch where it says nothing. Forms are scaled to it when they are read.
  virtual int ScreenPixelsPerInch() { return kDefaultPixelsPerInch; }
  // Form pixels per unit of SDL's window coordinates: 1 where windows are measured in
  // pixels (X11), the output's scale factor where the compositor scales windows (Wayland).
  virtual int WindowScale() const { return 1; }
  // Whether windows are placed by the program and their positions can be read back (not
  // on Wayland, where the compositor alone places them).
  virtual bool PlacesWindows() const { return true; }
  // Extra SDL window flags a new window is created with.
  virtual std::uint32_t WindowFlags() const { return 0; }
  // Whether windows are presented through an SDL renderer of their own instead of SDL's
  // window surface (which SDL offers without a GPU texture only where the window system has
  // a framebuffer of its own, and only at one pixel per window coordinate).
  virtual bool PresentsThroughRenderer() const { return false; }

  // A new window of the library, and one about to be destroyed by it.
  virtual void WindowCreated(SDL_Window* window) { (void)window; }
  virtual void WindowDestroying(SDL_Window* window) { (void)window; }
  // Sets the window's title, UTF-8.
  virtual void SetTitle(SDL_Window* window, const std::string& title);
  // Tells the window manager which functions and buttons the window offers.
  virtual void ApplyBorderIcons(SDL_Window* window, TBorderIcons icons) {
    (void)window;
    (void)icons;
  }
  // The descriptor of the connection, readable when events come in, for a loop that sleeps
  // in poll(); -1 when unknown. window is any window of the library.
  virtual int ConnectionDescriptor(SDL_Window* window) {
    (void)window;
    return -1;
  }
  // A message of the window system that SDL passes on untranslated.
  virtual void HandleSystemMessage(const SDL_SysWMmsg& message) { (void)message; }
  // SDL asked the program to quit: when that is because the connection is gone, ends the
  // program as LostWindowSystem() does; otherwise returns. window is any window of the
  // library, or null.
  virtual void CheckConnection(SDL_Window* window) { (void)window; }
};

// Ends the program because its windows cannot go on: writes "PROGRAM: what" as one line
// on standard error and exits at once with exit code 1, without the exit clean-up, which
// would destroy windows over a connection that is gone.
[[noreturn]] void LostWindowSystem(const std::string& what);

// Loads a window system's library by name, as SDL loads it (the program needs no link to
// it), for the process's life; null when it cannot be had.
void* LoadWindowSystemLibrary(const char* file);
// Sets fn to the function or object name of such a library, or to null.
void* LoadWindowSystemSymbol(void* library, const char* name);
template <class T>
void LoadWindowSystemSymbol(void* library, T& symbol, const char* name) {
  symbol = library ? reinterpret_cast<T>(LoadWindowSystemSymbol(library, name)) : nullptr;
}

std::unique_ptr<TWindowSystem> MakeX11WindowSystem();
std::unique_ptr<TWindowSystem> MakeWaylandWindowSystem();
// X11's part of PrepareBeforeVideo().
void PrepareX11BeforeVideo();

}  // namespace host
