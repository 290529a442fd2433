#pragma once
// TSdlWindowBackend: a form's top-level window through SDL2. The window's client area is
// the form's client area (the window manager draws its own frame around it) and shows
// the form's off-screen surface: the whole of it on expose, the painted rectangle after
// a repaint.
//
// The outer position is the form's Left and Top: the window manager's frame is placed
// there, as it would be the host's own frame. The window follows the form's bounds, and
// the form follows the window when the user moves or resizes it (a resize recreates the
// form's surface and repaints it; no control moves). Closing the window closes the form.
//
// Mouse events become the form's mouse messages in client coordinates, with the Shift,
// Ctrl and Alt keys and the three buttons in Shift; SDL's click count marks the second
// press of a double-click. While a button is held the window captures the mouse, so
// moves and the release outside the window still arrive, with coordinates outside the
// client area.
//
// Keys become the form's key messages: a key-down (repeated while the key is held) and a
// key-up with the virtual key code, and a character message for each printable character
// typed, any code point (SDL's text input, so the keyboard layout and the input method
// decide the character).
//
// After every present the form's designer, if it has one, draws its marks over the
// presented part of the window (never into the form's surface). A designer with a band
// (TFormDesigner::BandHeight) makes the window that much taller than the client area and
// draws the band there. Closing the window asks the form's CloseQuery() first.
//
// What depends on the window system goes through TWindowSystem (window_system.h): titles,
// window-manager hints, the connection, and the scale. Where the compositor scales windows
// (Wayland), the window is the form's window size divided by the scale in SDL's
// coordinates, mouse positions are multiplied by it, and the form's pixels reach the
// window's buffer one to one through a renderer of the window's own; there the compositor
// alone places windows, and the form keeps its Left and Top.

#include <cstdint>
#include <memory>
#include <string>

#include "host/controls/window_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_WindowEvent;

namespace host {

class TSdlWindowBackend final : public TWindowBackend {
 public:
  // Creates the window, hidden, with the form's caption, bounds and the program's icon.
  // Throws EWindowSystemError when SDL cannot make it. SDL video must be initialised.
  explicit TSdlWindowBackend(TForm& form);
  ~TSdlWindowBackend() override;

  // Marks the area as painted; it reaches the screen at the next PresentPending(), once
  // for everything painted while one message was handled.
  void Present(const TRect& clientRect) override;
  // Copies every window's painted area to the screen; the message loop calls it after
  // each message and each round of timer ticks.
  static void PresentPending();
  // Showing applies the form's BorderIcons first (no maximize box without biMaximize,
  // where the window manager honours the hint; a window maximized all the same is put
  // back).
  void SetVisible(bool visible) override;
  void SetCaption(const std::string& caption) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetForm(TForm& form) override;

  SDL_Window* Window() const { return FWindow; }

  // Hands a window or mouse event to the backend of the window it concerns, and a message
  // of the window system to the window system; returns false when it concerns no window of
  // a form.
  static bool HandleEvent(const SDL_Event& event);
  // Any window of a form, or null when there is none.
  static SDL_Window* AnyWindow();
  // The descriptor of the window system's connection, readable when events come in, for a
  // loop that sleeps in poll(); -1 when unknown (no window yet, or a window system that
  // does not say).
  static int ConnectionDescriptor();

 private:
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void MouseButton(bool down, std::uint8_t sdlButton, std::uint8_t clicks, int x, int y);
  void MouseMotion(std::uint32_t buttons, int x, int y);
  void Key(bool down, int sdlKey, std::uint16_t sdlMod);
  void Text(const char* utf8);
  // The form's pixels as the presents read them.
  struct TSourcePixels {
    const unsigned char* Data;
    int Stride, Width, Height;
  };
  void PresentToWindowSurface(const TSourcePixels& source, const TRect& clientRect);
  void PresentThroughRenderer(const TSourcePixels& source, const TRect& clientRect);
  // Draws the designer's marks into pixels that hold area of the client area (their first
  // pixel is area's top-left corner, rows pitch bytes apart), clipped to area.
  void PaintOverlay(unsigned char* pixels, int pitch, const TRect& area);
  // The window extent, in SDL's coordinates, that holds pixels form pixels.
  int WindowExtent(int pixels) const;
  // The window manager's frame around the client area: left and top widths.
  void FrameOffsets(int& left, int& top) const;
  void FollowWindow();
  // A form without biMaximize refuses a maximized window (a compositor's decorations may
  // offer the button all the same, tied to resizing): while the window is maximized, or
  // not yet back at the form's size since it was, returns true, and the form does not
  // follow the window meanwhile. A maximized window is put back at the form's size after
  // its next present (PutBackFromMaximized).
  bool RefusingMaximize();
  void PutBackFromMaximized();
  bool FRefusedMaximize = false, FRestoreAfterPresent = false;
  void ApplyBorderIcons();

  TForm* FForm;
  SDL_Window* FWindow = nullptr;
  // Form pixels per window coordinate (TWindowSystem::WindowScale()).
  int FScale = 1;
  // Where the window system presents through a renderer: the renderer and the texture
  // that holds the form's pixels.
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  int FTextureWidth = 0, FTextureHeight = 0;
  // Set while the form takes over bounds from the window, so that they are not sent back.
  bool FFollowing = false;
  // The painted area not yet on the screen, in client coordinates; empty when none.
  TRect FPendingPresent{};
  void PresentNow(const TRect& clientRect);
};

}  // namespace host
