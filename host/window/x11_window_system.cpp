// The X11 window system: libX11 loaded once by name (as SDL itself loads it, so the program
// needs no link to it), the error handlers, the desktop's Xft.dpi, Motif hints, UTF-8
// titles and the connection's descriptor. Nothing else in the library includes Xlib.

#include "host/window/window_system.h"
// After the library's headers: Xlib's macros (KeyPress, None, Bool) would rename names there.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The functions of libX11 this file calls; each null when it cannot be had.
struct TX11Library {
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  char* (*ResourceManagerString)(Display*) = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  int (*ChangeProperty)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
  XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
  XIOErrorHandler (*SetIOErrorHandler)(XIOErrorHandler) = nullptr;

  // Loaded on first use and kept for the process's life.
  static const TX11Library& Get() {
    static const TX11Library library = [] {
      TX11Library l;
      void* x11 = LoadWindowSystemLibrary("libX11.so.6");
      auto load = [x11](auto& symbol, const char* name) { LoadWindowSystemSymbol(x11, symbol, name); };
      load(l.OpenDisplay, "XOpenDisplay");
      load(l.CloseDisplay, "XCloseDisplay");
      load(l.ResourceManagerString, "XResourceManagerString");
      load(l.InternAtom, "XInternAtom");
      load(l.ChangeProperty, "XChangeProperty");
      load(l.SetErrorHandler, "XSetErrorHandler");
      load(l.SetIOErrorHandler, "XSetIOErrorHandler");
      return l;
    }();
    return library;
  }
};

// The X windows of the library's windows, from their creation until the library destroys
// them. A window of this set that the server reports gone was destroyed by another client.
std::set<unsigned long>& OwnWindows() {
  static auto* windows = new std::set<unsigned long>;
  return *windows;
}

[[noreturn]] void WindowDestroyedByAnother(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  LostWindowSystem(std::string("lost its window: another X client destroyed it (X window ") + id + ")");
}

// Errors the server reports asynchronously. A BadWindow for a window the library is
// destroying (SDL's wake-up message to it, read back when SDL closes its connections at
// exit) is expected and ignored instead of ending the program, as Xlib's default handler
// would; a BadWindow or BadDrawable for a window the library still holds means another
// client destroyed it. Any other error is reported on standard error once and the program goes on.
int OnX11Error(Display*, XErrorEvent* error) {
  // A window that no longer exists is a bad window or a bad drawable (SDL drawing to it).
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && OwnWindows().count(error->resourceid))
    WindowDestroyedByAnother(error->resourceid);
  if (error->error_code == BadWindow) {
    constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent
    if (error->request_code == kSendEventRequest) return 0;
  }
  static bool reported = false;
  if (!reported)
    std::fprintf(stderr, "relief-text: X error %d on request %d (further X errors are not reported)\n",
                 error->error_code, error->request_code);
  reported = true;
  return 0;
}

// The connection to the X server is gone. Xlib's own handler would print its line and call
// exit(), whose clean-up destroys the windows over the dead connection (and spins there or
// reports the loss again): one line, then _exit.
int OnX11ConnectionLost(Display* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  LostWindowSystem(std::string("lost the connection to the window system (X display ") + (name ? name : "?") + ")");
}

// The X display and window of an SDL window, or false.
bool X11WindowOf(SDL_Window* window, Display*& display, ::Window& x11Window) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x11Window = info.info.x11.window;
  return true;
}

class TX11WindowSystem final : public TWindowSystem {
 public:
  TX11WindowSystem() {
    // The messages SDL does not translate come through as SDL_SYSWMEVENT: a window
    // destroyed by another client is among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }

  // The X resource Xft.dpi, as desktops set it for high-density screens, or 96. The
  // monitor's physical density is not used: it is rarely what a user chose, and a few
  // percent off would rescale every form.
  int ScreenPixelsPerInch() override {
    constexpr int kDefault = kDefaultPixelsPerInch;
    const TX11Library& x = TX11Library::Get();
    if (!x.OpenDisplay || !x.ResourceManagerString || !x.CloseDisplay) return kDefault;
    Display* display = x.OpenDisplay(nullptr);
    if (!display) return kDefault;
    int dpi = kDefault;
    if (const char* resources = x.ResourceManagerString(display)) {
      // One "name:\tvalue" entry per line.
      for (const char* line = resources; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string entry(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
        if (entry.rfind("Xft.dpi:", 0) == 0) {
          const double value = std::atof(entry.c_str() + 8);
          if (value >= 48 && value <= 480) dpi = static_cast<int>(std::lround(value));
        }
        if (!end) break;
        line = end + 1;
      }
    }
    x.CloseDisplay(display);
    return dpi;
  }

  void WindowCreated(SDL_Window* window) override {
    Display* display = nullptr;
    ::Window x11Window = 0;
    if (X11WindowOf(window, display, x11Window)) OwnWindows().insert(x11Window);
  }

  void WindowDestroying(SDL_Window* window) override {
    Display* display = nullptr;
    ::Window x11Window = 0;
    if (X11WindowOf(window, display, x11Window)) OwnWindows().erase(x11Window);
  }

  // The title as UTF-8, in _NET_WM_NAME and WM_NAME. SDL's own title setter converts the
  // text through the program's locale: under the C locale a title beyond ASCII reaches the
  // window manager garbled, and the converted text is never freed.
  void SetTitle(SDL_Window* window, const std::string& title) override {
    const TX11Library& x = TX11Library::Get();
    Display* display = nullptr;
    ::Window x11Window = 0;
    if (!x.InternAtom || !x.ChangeProperty || !X11WindowOf(window, display, x11Window)) {
      TWindowSystem::SetTitle(window, title);
      return;
    }
    const Atom utf8 = x.InternAtom(display, "UTF8_STRING", False);
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
      x.ChangeProperty(display, x11Window, x.InternAtom(display, name, False), utf8, 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  }

  // The _MOTIF_WM_HINTS property (five 32-bit items: flags, functions, decorations, input
  // mode, status), which X window managers read for the functions and buttons a window
  // offers.
  void ApplyBorderIcons(SDL_Window* window, TBorderIcons icons) override {
    const TX11Library& x = TX11Library::Get();
    Display* display = nullptr;
    ::Window x11Window = 0;
    if (!x.InternAtom || !x.ChangeProperty || !X11WindowOf(window, display, x11Window)) return;
    constexpr unsigned long kHintFunctions = 1, kHintDecorations = 2;
    constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
    constexpr unsigned long kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                            kDecorMaximize = 64;
    unsigned long functions = kFuncResize | kFuncMove;
    unsigned long decorations = kDecorBorder | kDecorResizeH | kDecorTitle;
    if (icons.Contains(biSystemMenu)) {
      functions |= kFuncClose;
      decorations |= kDecorMenu;
    }
    if (icons.Contains(biMinimize)) {
      functions |= kFuncMinimize;
      decorations |= kDecorMinimize;
    }
    if (icons.Contains(biMaximize)) {
      functions |= kFuncMaximize;
      decorations |= kDecorMaximize;
    }
    // Xlib takes 32-bit property items as longs.
    const long hints[5] = {static_cast<long>(kHintFunctions | kHintDecorations), static_cast<long>(functions),
                           static_cast<long>(decorations), 0, 0};
    const Atom atom = x.InternAtom(display, "_MOTIF_WM_HINTS", False);
    x.ChangeProperty(display, x11Window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints),
                     5);
  }

  int ConnectionDescriptor(SDL_Window* window) override {
    Display* display = nullptr;
    ::Window x11Window = 0;
    // Xlib's macro reads the descriptor from the display structure.
    return X11WindowOf(window, display, x11Window) ? ConnectionNumber(display) : -1;
  }

  void HandleSystemMessage(const SDL_SysWMmsg& message) override {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && OwnWindows().count(event.xdestroywindow.window))
      WindowDestroyedByAnother(event.xdestroywindow.window);
  }
};

}  // namespace

void PrepareX11BeforeVideo() {
  const TX11Library& x = TX11Library::Get();
  if (x.SetErrorHandler) x.SetErrorHandler(OnX11Error);
  if (x.SetIOErrorHandler) x.SetIOErrorHandler(OnX11ConnectionLost);
}

std::unique_ptr<TWindowSystem> MakeX11WindowSystem() { return std::make_unique<TX11WindowSystem>(); }

#else  // SDL without X11

void PrepareX11BeforeVideo() {}
std::unique_ptr<TWindowSystem> MakeX11WindowSystem() { return nullptr; }

#endif

}  // namespace host
