/* sdl-first-frame: the bare SDL2 program that relief-demo's time to its first frame is
 * compared with. It opens a window of the demonstration's client size at its position,
 * with the same SDL hints, window flags and window-manager hints (no maximize box), fills
 * it with the form's colour, puts that on the screen, prints the wall-clock time of that
 * moment ("first frame at SECONDS.MICROSECONDS") and ends. */

#include <SDL.h>
#include <SDL_syswm.h>
#include <stdio.h>
#include <time.h>

/* _MOTIF_WM_HINTS as the demonstration sets them: move, resize, minimize and close, with a
 * border, title, menu and minimize box. libX11 is loaded by name, as SDL does. */
static void SetMotifHints(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return;
  Atom (*internAtom)(Display*, const char*, Bool) =
      (Atom(*)(Display*, const char*, Bool))SDL_LoadFunction(x11, "XInternAtom");
  int (*changeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = (int (*)(
      Display*, Window, Atom, Atom, int, int, const unsigned char*, int))SDL_LoadFunction(x11, "XChangeProperty");
  if (!internAtom || !changeProperty) return;
  const long hints[5] = {1 | 2, 2 | 4 | 8 | 32, 2 | 4 | 8 | 16 | 32, 0, 0};
  const Atom atom = internAtom(info.info.x11.display, "_MOTIF_WM_HINTS", False);
  changeProperty(info.info.x11.display, info.info.x11.window, atom, atom, 32, PropModeReplace,
                 (const unsigned char*)hints, 5);
#else
  (void)window;
#endif
}

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  SDL_SetHint(SDL_HINT_APP_NAME, "TReliefText");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "sdl-first-frame: %s\n", SDL_GetError());
    return 255;
  }
  SDL_Window* window = SDL_CreateWindow("TReliefText", 200, 99, 379, 254, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    fprintf(stderr, "sdl-first-frame: %s\n", SDL_GetError());
    return 1;
  }
  SetMotifHints(window);
  SDL_ShowWindow(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface) {
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0xC0, 0xC0, 0xC0));
    SDL_Rect all = {0, 0, surface->w, surface->h};
    SDL_UpdateWindowSurfaceRects(window, &all, 1);
  }
  /* As relief-demo reports it under RELIEF_EXIT_AFTER_FIRST_FRAME. */
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  printf("first frame at %lld.%06ld\n", (long long)now.tv_sec, now.tv_nsec / 1000);
  fflush(stdout);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
