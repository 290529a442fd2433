/*
 * Shows each form's off-screen surface in an SDL window of its own and turns SDL's events into
 * messages for the form. HandleEvent() finds the backend by window id in the Windows() map, which
 * the constructor fills and the destructor clears. Painting runs the other way: Present() only
 * widens a pending rectangle, and PresentPending() later copies it to the screen, either by the
 * window's surface or, where the window system asks for it, through a renderer and a texture.
 * Sizes and mouse positions convert between form pixels and SDL's window coordinates by FScale.
 */
#include "host/window/sdl_window_backend.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "host/controls/form.h"
#include "host/core/utf8.h"
#include "host/window/application.h"
#include "host/window/main_icon.h"
#include "host/window/window_system.h"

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
  // Copied row by row, because SDL may make the surface's rows (pitch) longer than kSize bytes.
  for (std::size_t y = 0; y < TIconImage::kSize; ++y)
    std::copy(icon.Pixels[y].begin(), icon.Pixels[y].end(),
              static_cast<Uint8*>(surface->pixels) + y * static_cast<std::size_t>(surface->pitch));
  SDL_SetWindowIcon(window, surface);
  // SDL_SetWindowIcon keeps a copy of its own, so the surface can go at once.
  SDL_FreeSurface(surface);
}

// The default for keys is evaluated at each call: a caller without modifiers from an event gets
// those held at that moment.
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
  // SDL's letter keycodes are the lower-case characters, virtual key codes the upper-case ones:
  // SDLK_c gives 'A' + 2, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint16_t>(VK_F1 + (key - SDLK_F1));
  // The left and right Shift, Ctrl and Alt keys share one code each, and so do Return and the
  // keypad's Enter. For a key that is not listed the result is 0, and Key() then sends no message.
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
  TWindowSystem& system = TWindowSystem::Current();
  // Needed before the first WindowExtent() below, which divides by it.
  FScale = system.WindowScale();
  const TRect window = form.WindowRect();
  // A new X window is placed by its outer corner: the window manager puts its frame at
  // the requested position. Untitled at first: the title goes through SetCaption().
  FWindow =
      SDL_CreateWindow(nullptr, form.Left(), form.Top(), WindowExtent(window.Width()), WindowExtent(window.Height()),
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | system.WindowFlags());
  if (!FWindow) throw EWindowSystemError(std::string("cannot create a window: ") + SDL_GetError());
  if (system.PresentsThroughRenderer()) {
    FRenderer = SDL_CreateRenderer(FWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!FRenderer) {
      // Copied before the clean-up, since later SDL calls may change the error text. The window is
      // destroyed by hand because the destructor does not run for a constructor that throws.
      const std::string reason = SDL_GetError();
      SDL_DestroyWindow(FWindow);
      throw EWindowSystemError("cannot create a window: " + reason);
    }
  }
  // Registered only once the window and its renderer exist, so neither throw above leaves a
  // pointer to a dead object in the map.
  Windows()[SDL_GetWindowID(FWindow)] = this;
  system.WindowCreated(FWindow);
  SetCaption(form.Caption());
  SetIcon(FWindow);
}

TSdlWindowBackend::~TSdlWindowBackend() {
  // The id can be read only while the window exists, and with the entry gone no later event or
  // present finds this object.
  Windows().erase(SDL_GetWindowID(FWindow));
  TWindowSystem::Current().WindowDestroying(FWindow);
  // The texture belongs to the renderer and the renderer to the window, so they are destroyed in
  // that order.
  if (FTexture) SDL_DestroyTexture(FTexture);
  if (FRenderer) SDL_DestroyRenderer(FRenderer);
  SDL_DestroyWindow(FWindow);
}

// Rounds up so that no form pixel is cut off: at scale 2, 379 pixels need (379 + 1) / 2 = 190
// coordinates, which hold 380. The result is at least 1, also for an empty form.
int TSdlWindowBackend::WindowExtent(int pixels) const { return std::max(1, (pixels + FScale - 1) / FScale); }

// The map is ordered by id, so this is the open window with the lowest one.
SDL_Window* TSdlWindowBackend::AnyWindow() { return Windows().empty() ? nullptr : Windows().begin()->second->FWindow; }

void TSdlWindowBackend::Present(const TRect& clientRect) {
  // An empty rectangle must not take part in the union below, where its corners would still
  // stretch the area.
  if (clientRect.IsEmpty()) return;
  // The pending area is one bounding rectangle, not a list: 0,0 to 10,10 joined with 50,50 to
  // 60,60 becomes 0,0 to 60,60, and the unpainted part between them is copied as well.
  TRect& p = FPendingPresent;
  p = p.IsEmpty() ? clientRect
                  : TRect{std::min(p.Left, clientRect.Left), std::min(p.Top, clientRect.Top),
                          std::max(p.Right, clientRect.Right), std::max(p.Bottom, clientRect.Bottom)};
}

void TSdlWindowBackend::PresentPending() {
  for (const auto& [id, window] : Windows()) {
    if (window->FPendingPresent.IsEmpty()) continue;
    const TRect area = window->FPendingPresent;
    // Cleared before presenting, so that an area marked in the meantime stays pending for the next
    // call instead of being wiped.
    window->FPendingPresent = TRect{};
    window->PresentNow(area);
    // Here the maximized window has just been given its frame, which is what RefusingMaximize()
    // waits for.
    if (window->FRestoreAfterPresent) window->PutBackFromMaximized();
  }
}

void TSdlWindowBackend::PresentNow(const TRect& clientRect) {
  cairo_surface_t* source = FForm->Surface();
  if (!source) return;
  // Cairo may hold back drawing; the flush brings it into the memory that is read directly below.
  cairo_surface_flush(source);
  const TSourcePixels pixels{cairo_image_surface_get_data(source), cairo_image_surface_get_stride(source),
                             cairo_image_surface_get_width(source), cairo_image_surface_get_height(source)};
  if (FRenderer)
    PresentThroughRenderer(pixels, clientRect);
  else
    PresentToWindowSurface(pixels, clientRect);
}

void TSdlWindowBackend::PresentToWindowSurface(const TSourcePixels& source, const TRect& clientRect) {
  // Asked for anew at every present, because SDL's window surface becomes invalid when the window
  // is resized.
  SDL_Surface* target = SDL_GetWindowSurface(FWindow);
  if (!target) return;
  // The copied area is clipped to the form's surface and to the window, whose sizes can differ for
  // a while during a resize.
  const int left = std::max(0, clientRect.Left), top = std::max(0, clientRect.Top);
  const int right = std::min({clientRect.Right, source.Width, target->w});
  int bottom = std::min({clientRect.Bottom, source.Height, target->h});
  if (right > left && bottom > top) {
    // Cairo's RGB24 is SDL's RGB888: 32-bit native-endian words 0x00RRGGBB.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(source.Data), source.Width,
                                                            source.Height, 32, source.Stride, SDL_PIXELFORMAT_RGB888);
    if (!image) return;
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_Rect to = rect;
    SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(image, &rect, target, &to);
    // Frees only the wrapper: the pixels were borrowed from the form's cairo surface and stay
    // there.
    SDL_FreeSurface(image);
  }
  // Below the form's surface lies the designer's band, which only the designer draws.
  const int bandBottom = std::min(clientRect.Bottom, target->h);
  const int shownRight = std::min(clientRect.Right, target->w);
  // With a surface 254 high in a window 284 high, a present of the whole window copies rows up to
  // 254; bottom then moves to 284, so that the overlay and the screen update take in the band.
  if (shownRight > left && std::max(bottom, top) < bandBottom) bottom = bandBottom;
  if (shownRight <= left || bottom <= top) return;
  // Cairo draws straight into the window's pixels where they are 32-bit 0x00RRGGBB words.
  // FIXME: other window surface formats show no designer marks.
  const bool rgb32 =
      target->format->format == SDL_PIXELFORMAT_RGB888 || target->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (FForm->Designer() && rgb32 && (!SDL_MUSTLOCK(target) || SDL_LockSurface(target) == 0)) {
    // Moves the pointer to the pixel at left, top, which PaintOverlay() expects first. Four bytes
    // a pixel hold for both formats accepted above.
    PaintOverlay(static_cast<unsigned char*>(target->pixels) + top * target->pitch + 4 * left, target->pitch,
                 TRect{left, top, shownRight, bottom});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }
  SDL_Rect rect{left, top, shownRight - left, bottom - top};
  SDL_UpdateWindowSurfaceRects(FWindow, &rect, 1);
}

void TSdlWindowBackend::PresentThroughRenderer(const TSourcePixels& source, const TRect& clientRect) {
  // The texture holds the whole window: the form's surface and, below it, the designer's
  // band.
  const TRect window = FForm->WindowRect();
  // The taller of the form's window and its surface, so that every row of the surface has a place
  // in the texture.
  const int width = std::max(1, window.Width()), height = std::max({1, window.Height(), source.Height});
  TRect area = clientRect;
  if (!FTexture || FTextureWidth != width || FTextureHeight != height) {
    if (FTexture) SDL_DestroyTexture(FTexture);
    FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // FTexture is null now, so the next present tries again whatever the stored size says.
    if (!FTexture) return;
    FTextureWidth = width;
    FTextureHeight = height;
    area = TRect{0, 0, width, height};  // a new texture holds nothing yet
  }
  const int left = std::max(0, area.Left), top = std::max(0, area.Top);
  const int right = std::min(area.Right, width), bottom = std::min(area.Bottom, height);
  if (right <= left || bottom <= top) return;
  // The area that changed is written again, and the designer's marks over it; what lies
  // outside the form's surface is black until the designer draws there.
  SDL_Rect rect{left, top, right - left, bottom - top};
  void* locked = nullptr;
  int pitch = 0;
  // A locked streaming texture is for writing only and need not show its old pixels, so the loop
  // has to fill every byte of rect. The pointer it gives stands at rect's first pixel, hence the
  // rows count from top.
  if (SDL_LockTexture(FTexture, &rect, &locked, &pitch) != 0) return;
  auto* target = static_cast<unsigned char*>(locked);
  for (int y = top; y < bottom; ++y) {
    unsigned char* row = target + (y - top) * pitch;
    // How many pixels of this row the form's surface can give; the rest turn black. With a surface
    // 300 wide and an area from 280 to 379, 20 are copied and 79 cleared. With an area from 320
    // on, the difference is negative and is clamped to 0.
    const int copied = y < source.Height ? std::clamp(std::min(right, source.Width) - left, 0, right - left) : 0;
    if (copied > 0) std::memcpy(row, source.Data + y * source.Stride + 4 * left, 4 * static_cast<std::size_t>(copied));
    std::memset(row + 4 * copied, 0, 4 * static_cast<std::size_t>(right - left - copied));
  }
  if (FForm->Designer()) PaintOverlay(target, pitch, TRect{left, top, right, bottom});
  SDL_UnlockTexture(FTexture);
  // The window's buffer is drawn whole, one texture pixel to one buffer pixel.
  SDL_Rect all{0, 0, width, height};
  SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
  // After a present SDL leaves the back buffer's content undefined, so a small change also needs
  // the whole frame drawn again.
  SDL_RenderClear(FRenderer);
  // Drawn at the texture's own size, not stretched over the target: a form 379 pixels wide in a
  // buffer of 380 leaves the last column black instead of blurring the others.
  SDL_RenderCopy(FRenderer, FTexture, nullptr, &all);
  SDL_RenderPresent(FRenderer);
}

void TSdlWindowBackend::PaintOverlay(unsigned char* pixels, int pitch, const TRect& area) {
  TFormDesigner* designer = FForm->Designer();
  if (!designer) return;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, area.Width(), area.Height(), pitch);
  cairo_t* cr = cairo_create(surface);
  // Lets the designer draw in client coordinates: with area starting at 100, 50 the point 110, 60
  // falls on pixel 10, 10 of the buffer.
  cairo_translate(cr, -area.Left, -area.Top);
  cairo_rectangle(cr, area.Left, area.Top, area.Width(), area.Height());
  cairo_clip(cr);
  designer->PaintOverlay(cr);
  cairo_destroy(cr);
  // The marks must be in the borrowed pixels before the caller unlocks them or passes them on.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

// Only the pointer changes; the window keeps its size, title and picture until other calls bring
// them up to date. The form is not owned and must live as long as it is used here.
void TSdlWindowBackend::SetForm(TForm& form) { FForm = &form; }

void TSdlWindowBackend::SetVisible(bool visible) {
  if (visible) {
    ApplyBorderIcons();
    SDL_ShowWindow(FWindow);
  } else {
    SDL_HideWindow(FWindow);
  }
}

void TSdlWindowBackend::SetCaption(const std::string& caption) { TWindowSystem::Current().SetTitle(FWindow, caption); }

// Moves and resizes the window to match the form. The size is taken from the form's WindowRect()
// and not from width and height, so the form must already hold its new bounds when this is called.
void TSdlWindowBackend::SetBounds(int left, int top, int width, int height) {
  // The bounds just came from the window itself, by way of FollowWindow().
  if (FFollowing) return;
  const TRect client = FForm->WindowRect();
  (void)width;
  (void)height;
  int w = 0, h = 0;
  SDL_GetWindowSize(FWindow, &w, &h);
  if (w != WindowExtent(client.Width()) || h != WindowExtent(client.Height()))
    SDL_SetWindowSize(FWindow, WindowExtent(client.Width()), WindowExtent(client.Height()));
  if (!TWindowSystem::Current().PlacesWindows()) return;
  int frameLeft = 0, frameTop = 0;
  // With a frame 4 wide at the left and 24 high at the top, a form at 100, 100 needs its client
  // area at 104, 124.
  FrameOffsets(frameLeft, frameTop);
  int x = 0, y = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  // SDL places a window by its client area.
  if (x != left + frameLeft || y != top + frameTop) SDL_SetWindowPosition(FWindow, left + frameLeft, top + frameTop);
}

void TSdlWindowBackend::FrameOffsets(int& left, int& top) const {
  int bottom = 0, right = 0;
  left = top = 0;
  // SDL takes top before left. When it cannot tell the frame's size, both are 0 and the client
  // area's corner counts as the window's.
  if (SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right) != 0) left = top = 0;
}

void TSdlWindowBackend::ApplyBorderIcons() { TWindowSystem::Current().ApplyBorderIcons(FWindow, FForm->BorderIcons()); }

// The reverse of SetBounds(): the form takes over the size and, where programs may place windows,
// the position that the window has now.
void TSdlWindowBackend::FollowWindow() {
  int w = 0, h = 0;
  SDL_GetWindowSize(FWindow, &w, &h);
  const TRect client = FForm->WindowRect();
  // The window covers only the form's WindowRect(), so the difference between that and the form's
  // full width is added back: 190 coordinates at scale 2 are 380 pixels, and a form 8 wider than
  // its window rectangle becomes 388.
  const int width = w * FScale + FForm->Width() - client.Width();
  const int height = h * FScale + FForm->Height() - client.Height();
  // Where the window system places windows itself, the form keeps its own position.
  int left = FForm->Left(), top = FForm->Top();
  if (TWindowSystem::Current().PlacesWindows()) {
    int x = 0, y = 0, frameLeft = 0, frameTop = 0;
    SDL_GetWindowPosition(FWindow, &x, &y);
    FrameOffsets(frameLeft, frameTop);
    left = x - frameLeft;
    top = y - frameTop;
  }
  FFollowing = true;
  FForm->SetBounds(left, top, width, height);
  FFollowing = false;
}

void TSdlWindowBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      Present(FForm->WindowRect());
      break;
    case SDL_WINDOWEVENT_MOVED:
      FollowWindow();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Asked before following, so that a refused maximized size does not become the form's size.
      if (RefusingMaximize()) break;
      FollowWindow();
      // A window drawn through a renderer may have a buffer of another scale now.
      if (FRenderer) Present(FForm->WindowRect());
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Called for its effect, not its result: it marks the window to be put back after the next
      // present.
      RefusingMaximize();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // Ends the refusal if the window already has the form's size again; otherwise a later size
      // event does.
      RefusingMaximize();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // The designer may replace the form while it is asked: close the one shown then.
      if (FForm->CloseQuery()) FForm->Close();
      break;
    default:
      break;
  }
}

// Works in two stages. While SDL reports the window as maximized, each call asks for it to be put
// back; after that FRefusedMaximize keeps the answer true until the window's size matches the
// form's again, and only then do size changes count as the user's.
bool TSdlWindowBackend::RefusingMaximize() {
  if (FForm->BorderIcons().Contains(biMaximize)) return false;
  if (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_MAXIMIZED) {
    // Put back once the maximized window has shown a frame: a compositor takes a state
    // from the frame that acknowledges it, and a request to leave it made before that
    // frame is lost.
    FRefusedMaximize = FRestoreAfterPresent = true;
    // Without a pending area PresentPending() would skip this window and never reach
    // PutBackFromMaximized().
    Present(FForm->WindowRect());
    return true;
  }
  if (!FRefusedMaximize) return false;
  // The maximized size may still arrive after the window was put back.
  const TRect client = FForm->WindowRect();
  int w = 0, h = 0;
  SDL_GetWindowSize(FWindow, &w, &h);
  if (w != WindowExtent(client.Width()) || h != WindowExtent(client.Height())) return true;
  FRefusedMaximize = false;
  return false;
}

void TSdlWindowBackend::PutBackFromMaximized() {
  // Only this flag is cleared. FRefusedMaximize stays set, so that size events still on their way
  // are not followed.
  FRestoreAfterPresent = false;
  // The form did not follow the maximized window, so it still knows the size to go back to.
  const TRect client = FForm->WindowRect();
  SDL_RestoreWindow(FWindow);
  SDL_SetWindowSize(FWindow, WindowExtent(client.Width()), WindowExtent(client.Height()));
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
      // Further buttons, such as the side buttons of a mouse, give no message and leave the
      // capture as it is.
      return;
  }
  // SDL's button state may already be ahead of this event; the event's own button decides.
  Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  buttons = down ? buttons | SDL_BUTTON(sdlButton) : buttons & ~static_cast<Uint32>(SDL_BUTTON(sdlButton));
  message.Kind = down ? mmButtonDown : mmButtonUp;
  // As corrected above, Shift contains the event's own button on a press and lacks it on a
  // release.
  message.Shift = ShiftState(buttons);
  message.X = x * FScale;
  message.Y = y * FScale;
  // Clicks count on: 2 is a double-click, 3 starts again as a single press.
  message.DoubleClick = down && clicks >= 2 && clicks % 2 == 0;
  // Keep the moves and the release while a button is held, also outside the window.
  SDL_CaptureMouse((buttons & kButtonMasks) ? SDL_TRUE : SDL_FALSE);
  FForm->MouseMessage(message);
}

void TSdlWindowBackend::MouseMotion(std::uint32_t buttons, int x, int y) {
  TMouseMessage message;
  message.Kind = mmMove;
  // The buttons are those of the event, but SDL's mouse events carry no modifier keys, so these
  // are read as they are now.
  message.Shift = ShiftState(buttons);
  // Window coordinates to form pixels: 150 at scale 2 is 300, so at that scale the form sees even
  // positions only.
  message.X = x * FScale;
  message.Y = y * FScale;
  FForm->MouseMessage(message);
}

void TSdlWindowBackend::Key(bool down, int sdlKey, std::uint16_t sdlMod) {
  TKeyMessage message;
  message.Kind = down ? kmKeyDown : kmKeyUp;
  message.Key = VirtualKey(sdlKey);
  // No mouse buttons are reported with a key. The modifiers are the event's own, so they fit the
  // key press even if it is handled late.
  message.Shift = ShiftState(0, sdlMod);
  if (message.Key != 0) FForm->KeyMessage(message);
}

void TSdlWindowBackend::Text(const char* utf8) {
  TKeyMessage message;
  message.Kind = kmChar;
  message.Shift = ShiftState(0);
  // One message per code point; control characters come as keys, not as text.
  const std::string_view text(utf8);
  // The loop has no step of its own: it relies on DecodeUtf8() moving pos forward each time, also
  // over bytes that are not valid UTF-8.
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = DecodeUtf8(text, pos);
    // U+FFFD, the replacement character, is left out along with the two control ranges.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFFFD) continue;
    message.CodePoint = cp;
    // Char is filled for ASCII only: for U+00E9 CodePoint is 0xE9 and Char is 0, so a handler that
    // wants such characters must read CodePoint.
    message.Char = cp <= 0x7E ? static_cast<char>(cp) : 0;
    FForm->KeyMessage(message);
  }
}

int TSdlWindowBackend::ConnectionDescriptor() { return TWindowSystem::Current().ConnectionDescriptor(AnyWindow()); }

bool TSdlWindowBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // Events can still be queued for a window that has closed. Its id is no longer in the map,
      // and they end in the false below.
      if (TSdlWindowBackend* backend = BackendOf(event.window.windowID)) {
        backend->HandleWindowEvent(event.window);
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL gives this id to mouse events it makes up from touches; they are not passed on as
      // mouse input.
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
        // sym is the key's symbol in the current layout, not its place on the keyboard, and
        // VirtualKey() expects just that.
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
      // Moves made up from touches are left out, as the presses are above.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (TSdlWindowBackend* backend = BackendOf(event.motion.windowID)) {
        backend->MouseMotion(event.motion.state, event.motion.x, event.motion.y);
        return true;
      }
      return false;
    case SDL_SYSWMEVENT:
      // Such a message carries no SDL window id to look up, so the window system gets it directly,
      // and it counts as handled in any case.
      TWindowSystem::Current().HandleSystemMessage(*event.syswm.msg);
      return true;
    default:
      return false;
  }
}

}  // namespace host
