#include "host/window/sdl_window_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>
// Xlib's event-type macro would rename the form's key hook of the same name.
#undef KeyPress

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

#include "host/controls/form.h"
#include "host/core/message_text.h"
#include "host/core/utf8.h"
#include "host/window/application.h"
#include "host/window/main_icon.h"

namespace host {
namespace {

// The backend of each open window, by SDL window id. Never destroyed: windows may still
// close while static objects are destroyed at exit.
std::map<Uint32, TSdlWindowBackend*>& Windows() {
  static auto* windows = new std::map<Uint32, TSdlWindowBackend*>;
  return *windows;
}

TSdlWindowBackend* BackendOf(Uint32 windowId) {
  auto it = Windows().find(windowId);
  return it == Windows().end() ? nullptr : it->second;
}

void SetIcon(SDL_Window* window) {
  const TIconImage& icon = MainIcon();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, TIconImage::kSize, TIconImage::kSize, 8, SDL_PIXELFORMAT_INDEX8);
  if (!surface) return;
  SDL_Color colours[16];
  for (std::size_t i = 0; i < 16; ++i)
    colours[i] = SDL_Color{icon.Palette[i].R, icon.Palette[i].G, icon.Palette[i].B, 255};
  SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
  for (std::size_t y = 0; y < TIconImage::kSize; ++y)
    std::copy(icon.Pixels[y].begin(), icon.Pixels[y].end(),
              static_cast<Uint8*>(surface->pixels) + y * static_cast<std::size_t>(surface->pitch));
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

#if defined(SDL_VIDEO_DRIVER_X11)
int OnX11Error(Display*, XErrorEvent* error) {
  constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent
  if (error->error_code == BadWindow && error->request_code == kSendEventRequest) return 0;
  static bool reported = false;
  if (!reported)
    std::fprintf(stderr, "relief-text: X error %d on request %d (further X errors are not reported)\n",
                 error->error_code, error->request_code);
  reported = true;
  return 0;
}

// A function of libX11, loaded by name as SDL itself does, so the program needs no link to
// it; null when it cannot be had.
template <class Fn>
Fn X11Function(const char* name) {
  static void* x11 = SDL_LoadObject("libX11.so.6");
  return x11 ? reinterpret_cast<Fn>(SDL_LoadFunction(x11, name)) : nullptr;
}

using InternAtomFn = Atom (*)(Display*, const char*, Bool);
using ChangePropertyFn = int (*)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);

// The connection to the X server is gone. Xlib's own handler would print its line and
// call exit(), whose clean-up destroys the windows over the dead connection (and spins
// there or reports the loss again): one line, then _exit.
int OnX11ConnectionLost(Display* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  std::fprintf(stderr, "%s: lost the connection to the window system (X display %s)\n", program_invocation_short_name,
               EscapeControls(name ? name : "?").c_str());
  std::fflush(stderr);
  _exit(1);
}

// The _MOTIF_WM_HINTS property (five 32-bit items: flags, functions, decorations, input
// mode, status), which X window managers read for the functions and buttons a window
// offers.
void SetMotifHints(Display* display, ::Window window, TBorderIcons icons) {
  const auto internAtom = X11Function<InternAtomFn>("XInternAtom");
  const auto changeProperty = X11Function<ChangePropertyFn>("XChangeProperty");
  if (!internAtom || !changeProperty) return;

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
  const Atom atom = internAtom(display, "_MOTIF_WM_HINTS", False);
  changeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

// The window's title as UTF-8, in _NET_WM_NAME and WM_NAME. SDL's own title setter converts
// the text through the program's locale: under the C locale a title beyond ASCII reaches
// the window manager garbled, and the converted text is never freed.
void SetTitleProperties(Display* display, ::Window window, const std::string& title) {
  const auto internAtom = X11Function<InternAtomFn>("XInternAtom");
  const auto changeProperty = X11Function<ChangePropertyFn>("XChangeProperty");
  if (!internAtom || !changeProperty) return;
  const Atom utf8 = internAtom(display, "UTF8_STRING", False);
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
    changeProperty(display, window, internAtom(display, name, False), utf8, 8, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}
#endif

TShiftState ShiftState(Uint32 buttons, Uint16 keys = SDL_GetModState()) {
  TShiftState shift = 0;
  if (keys & KMOD_SHIFT) shift |= ssShift;
  if (keys & KMOD_ALT) shift |= ssAlt;
  if (keys & KMOD_CTRL) shift |= ssCtrl;
  if (buttons & SDL_BUTTON_LMASK) shift |= ssLeft;
  if (buttons & SDL_BUTTON_RMASK) shift |= ssRight;
  if (buttons & SDL_BUTTON_MMASK) shift |= ssMiddle;
  return shift;
}

constexpr Uint32 kButtonMasks = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK;

// The virtual key code of an SDL key (by the keyboard layout's symbol), or 0 for a key
// without one here.
std::uint16_t VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint16_t>(VK_F1 + (key - SDLK_F1));
  static const std::map<SDL_Keycode, std::uint16_t> kKeys{
      {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT},  {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
      {SDLK_LALT, VK_MENU},      {SDLK_RALT, VK_MENU},     {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
      {SDLK_PAGEUP, VK_PRIOR},   {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},       {SDLK_HOME, VK_HOME},
      {SDLK_LEFT, VK_LEFT},      {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},   {SDLK_DOWN, VK_DOWN},
      {SDLK_INSERT, VK_INSERT},  {SDLK_DELETE, VK_DELETE},
  };
  auto it = kKeys.find(key);
  return it == kKeys.end() ? 0 : it->second;
}

}  // namespace

TSdlWindowBackend::TSdlWindowBackend(TForm& form) : FForm(&form) {
  const TRect window = form.WindowRect();
  // A new X window is placed by its outer corner: the window manager puts its frame at
  // the requested position.
  // Untitled at first: the title goes through SetCaption().
  FWindow = SDL_CreateWindow(nullptr, form.Left(), form.Top(), std::max(1, window.Width()),
                             std::max(1, window.Height()), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!FWindow) throw EWindowSystemError(std::string("cannot create a window: ") + SDL_GetError());
  Windows()[SDL_GetWindowID(FWindow)] = this;
  SetCaption(form.Caption());
  SetIcon(FWindow);
}

TSdlWindowBackend::~TSdlWindowBackend() {
  Windows().erase(SDL_GetWindowID(FWindow));
  SDL_DestroyWindow(FWindow);
}

void TSdlWindowBackend::Present(const TRect& clientRect) {
  if (clientRect.IsEmpty()) return;
  TRect& p = FPendingPresent;
  p = p.IsEmpty() ? clientRect
                  : TRect{std::min(p.Left, clientRect.Left), std::min(p.Top, clientRect.Top),
                          std::max(p.Right, clientRect.Right), std::max(p.Bottom, clientRect.Bottom)};
}

void TSdlWindowBackend::PresentPending() {
  for (const auto& [id, window] : Windows()) {
    if (window->FPendingPresent.IsEmpty()) continue;
    const TRect area = window->FPendingPresent;
    window->FPendingPresent = TRect{};
    window->PresentNow(area);
  }
}

void TSdlWindowBackend::PresentNow(const TRect& clientRect) {
  cairo_surface_t* source = FForm->Surface();
  SDL_Surface* target = SDL_GetWindowSurface(FWindow);
  if (!source || !target) return;
  cairo_surface_flush(source);
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  // Cairo's RGB24 is SDL's RGB888: 32-bit native-endian words 0x00RRGGBB.
  SDL_Surface* image =
      SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(source), width, height, 32,
                                         cairo_image_surface_get_stride(source), SDL_PIXELFORMAT_RGB888);
  if (!image) return;
  const int left = std::max(0, clientRect.Left), top = std::max(0, clientRect.Top);
  const int right = std::min({clientRect.Right, width, target->w});
  int bottom = std::min({clientRect.Bottom, height, target->h});
  if (right > left && bottom > top) {
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_Rect to = rect;
    SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(image, &rect, target, &to);
  }
  // Below the form's surface lies the designer's band, which only the designer draws.
  const int bandBottom = std::min(clientRect.Bottom, target->h);
  const int shownRight = std::min(clientRect.Right, target->w);
  if (shownRight > left && std::max(bottom, top) < bandBottom) bottom = bandBottom;
  if (shownRight > left && bottom > top) {
    SDL_Rect rect{left, top, shownRight - left, bottom - top};
    PaintOverlay(TRect{left, top, shownRight, bottom});
    SDL_UpdateWindowSurfaceRects(FWindow, &rect, 1);
  }
  SDL_FreeSurface(image);
}

void TSdlWindowBackend::PaintOverlay(const TRect& rect) {
  TFormDesigner* designer = FForm->Designer();
  SDL_Surface* target = SDL_GetWindowSurface(FWindow);
  if (!designer || !target) return;
  // Cairo draws straight into the window's pixels where they are 32-bit 0x00RRGGBB words.
  // FIXME: other window surface formats show no designer marks.
  if (target->format->format != SDL_PIXELFORMAT_RGB888 && target->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_RGB24, target->w, target->h, target->pitch);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
  cairo_clip(cr);
  designer->PaintOverlay(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void TSdlWindowBackend::SetForm(TForm& form) { FForm = &form; }

void TSdlWindowBackend::SetVisible(bool visible) {
  if (visible) {
    ApplyBorderIcons();
    SDL_ShowWindow(FWindow);
  } else {
    SDL_HideWindow(FWindow);
  }
}

void TSdlWindowBackend::SetCaption(const std::string& caption) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(FWindow, &info) && info.subsystem == SDL_SYSWM_X11) {
    SetTitleProperties(info.info.x11.display, info.info.x11.window, caption);
    return;
  }
#endif
  SDL_SetWindowTitle(FWindow, caption.c_str());
}

void TSdlWindowBackend::SetBounds(int left, int top, int width, int height) {
  if (FFollowing) return;
  const TRect client = FForm->WindowRect();
  (void)width;
  (void)height;
  int w = 0, h = 0;
  SDL_GetWindowSize(FWindow, &w, &h);
  if (w != client.Width() || h != client.Height())
    SDL_SetWindowSize(FWindow, std::max(1, client.Width()), std::max(1, client.Height()));
  int frameLeft = 0, frameTop = 0;
  FrameOffsets(frameLeft, frameTop);
  int x = 0, y = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  // SDL places a window by its client area.
  if (x != left + frameLeft || y != top + frameTop) SDL_SetWindowPosition(FWindow, left + frameLeft, top + frameTop);
}

void TSdlWindowBackend::FrameOffsets(int& left, int& top) const {
  int bottom = 0, right = 0;
  left = top = 0;
  if (SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right) != 0) left = top = 0;
}

void TSdlWindowBackend::ApplyBorderIcons() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(FWindow, &info) && info.subsystem == SDL_SYSWM_X11)
    SetMotifHints(info.info.x11.display, info.info.x11.window, FForm->BorderIcons());
#endif
}

void TSdlWindowBackend::FollowWindow() {
  int x = 0, y = 0, w = 0, h = 0, frameLeft = 0, frameTop = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  SDL_GetWindowSize(FWindow, &w, &h);
  FrameOffsets(frameLeft, frameTop);
  const TRect client = FForm->WindowRect();
  const int width = w + FForm->Width() - client.Width();
  const int height = h + FForm->Height() - client.Height();
  FFollowing = true;
  FForm->SetBounds(x - frameLeft, y - frameTop, width, height);
  FFollowing = false;
}

void TSdlWindowBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      Present(FForm->WindowRect());
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      FollowWindow();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // The designer may replace the form while it is asked: close the one shown then.
      if (FForm->CloseQuery()) FForm->Close();
      break;
    default:
      break;
  }
}

void TSdlWindowBackend::MouseButton(bool down, std::uint8_t sdlButton, std::uint8_t clicks, int x, int y) {
  TMouseMessage message;
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      message.Button = mbLeft;
      break;
    case SDL_BUTTON_RIGHT:
      message.Button = mbRight;
      break;
    case SDL_BUTTON_MIDDLE:
      message.Button = mbMiddle;
      break;
    default:
      return;
  }
  // SDL's button state may already be ahead of this event; the event's own button decides.
  Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  buttons = down ? buttons | SDL_BUTTON(sdlButton) : buttons & ~static_cast<Uint32>(SDL_BUTTON(sdlButton));
  message.Kind = down ? mmButtonDown : mmButtonUp;
  message.Shift = ShiftState(buttons);
  message.X = x;
  message.Y = y;
  // Clicks count on: 2 is a double-click, 3 starts again as a single press.
  message.DoubleClick = down && clicks >= 2 && clicks % 2 == 0;
  // Keep the moves and the release while a button is held, also outside the window.
  SDL_CaptureMouse((buttons & kButtonMasks) ? SDL_TRUE : SDL_FALSE);
  FForm->MouseMessage(message);
}

void TSdlWindowBackend::MouseMotion(std::uint32_t buttons, int x, int y) {
  TMouseMessage message;
  message.Kind = mmMove;
  message.Shift = ShiftState(buttons);
  message.X = x;
  message.Y = y;
  FForm->MouseMessage(message);
}

void TSdlWindowBackend::Key(bool down, int sdlKey, std::uint16_t sdlMod) {
  TKeyMessage message;
  message.Kind = down ? kmKeyDown : kmKeyUp;
  message.Key = VirtualKey(sdlKey);
  message.Shift = ShiftState(0, sdlMod);
  if (message.Key != 0) FForm->KeyMessage(message);
}

void TSdlWindowBackend::Text(const char* utf8) {
  TKeyMessage message;
  message.Kind = kmChar;
  message.Shift = ShiftState(0);
  // One message per code point; control characters come as keys, not as text.
  const std::string_view text(utf8);
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = DecodeUtf8(text, pos);
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFFFD) continue;
    message.CodePoint = cp;
    message.Char = cp <= 0x7E ? static_cast<char>(cp) : 0;
    FForm->KeyMessage(message);
  }
}

int TSdlWindowBackend::ConnectionDescriptor() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Windows().empty()) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Windows().begin()->second->FWindow, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  const auto connectionNumber = X11Function<int (*)(Display*)>("XConnectionNumber");
  return connectionNumber ? connectionNumber(info.info.x11.display) : -1;
#else
  return -1;
#endif
}

void TSdlWindowBackend::PrepareWindowSystem() {
  // A write to a display connection the server has closed raises SIGPIPE, which would end
  // the program silently before the connection-lost handler below could report it; with
  // the signal ignored the write fails and that handler runs. A disposition the program
  // chose itself is kept.
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (const auto setErrorHandler = X11Function<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler"))
    setErrorHandler(OnX11Error);
  if (const auto setIOErrorHandler = X11Function<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler"))
    setIOErrorHandler(OnX11ConnectionLost);
#endif
}

bool TSdlWindowBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (TSdlWindowBackend* backend = BackendOf(event.window.windowID)) {
        backend->HandleWindowEvent(event.window);
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return false;
      if (TSdlWindowBackend* backend = BackendOf(event.button.windowID)) {
        backend->MouseButton(event.type == SDL_MOUSEBUTTONDOWN, event.button.button, event.button.clicks,
                             event.button.x, event.button.y);
        return true;
      }
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (TSdlWindowBackend* backend = BackendOf(event.key.windowID)) {
        backend->Key(event.type == SDL_KEYDOWN, event.key.keysym.sym, event.key.keysym.mod);
        return true;
      }
      return false;
    case SDL_TEXTINPUT:
      if (TSdlWindowBackend* backend = BackendOf(event.text.windowID)) {
        backend->Text(event.text.text);
        return true;
      }
      return false;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (TSdlWindowBackend* backend = BackendOf(event.motion.windowID)) {
        backend->MouseMotion(event.motion.state, event.motion.x, event.motion.y);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace host
