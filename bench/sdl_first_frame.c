/* sdl-first-frame: the bare SDL2 program that relief-demo's time to its first frame is
 * compared with. It opens a window of the demonstration's client size at its position,
 * with the same SDL hints and window flags, fills it with the form's colour, puts that on
 * the screen and ends. */

#include <SDL.h>
#include <stdio.h>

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
  SDL_ShowWindow(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface) {
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0xC0, 0xC0, 0xC0));
    SDL_Rect all = {0, 0, surface->w, surface->h};
    SDL_UpdateWindowSurfaceRects(window, &all, 1);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
