#include "host/window/window_system.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/core/message_text.h"

namespace host {
namespace {

// The window systems this library has a class for, by SDL's name of its video driver.
struct TWindowSystemEntry {
  const char* Driver;
  std::unique_ptr<TWindowSystem> (*Make)();
  // Run before SDL's video starts when the environment names this window system.
  void (*PrepareBeforeVideo)();
  const char* EnvironmentVariable;
};

constexpr TWindowSystemEntry kWindowSystems[] = {
    {"x11", MakeX11WindowSystem, PrepareX11BeforeVideo, "DISPLAY"},
    {"wayland", MakeWaylandWindowSystem, nullptr, "WAYLAND_DISPLAY"},
};

// The window system that asks nothing of the driver beneath SDL.
class TPlainWindowSystem final : public TWindowSystem {};

// Never destroyed itself: the application, a static object, releases the choice when it is
// destroyed at exit, which may be after this function's statics are gone.
std::unique_ptr<TWindowSystem>& Chosen() {
  static auto* chosen = new std::unique_ptr<TWindowSystem>;
  return *chosen;
}

}  // namespace

void TWindowSystem::PrepareBeforeVideo() {
  // A write to a connection the server has closed raises SIGPIPE, which would end the
  // program silently before the window system's loss could be reported; with the signal
  // ignored the write fails and the loss is reported. A disposition the program chose
  // itself is kept.
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  for (const TWindowSystemEntry& entry : kWindowSystems) {
    if (!entry.PrepareBeforeVideo) continue;
    const char* value = std::getenv(entry.EnvironmentVariable);
    const bool named = forced && *forced ? std::strstr(forced, entry.Driver) != nullptr : value && *value;
    if (named) entry.PrepareBeforeVideo();
  }
}

void TWindowSystem::Select() {
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const TWindowSystemEntry& entry : kWindowSystems)
    if (driver && std::strcmp(driver, entry.Driver) == 0) {
      Chosen() = entry.Make();
      return;
    }
  Chosen() = std::make_unique<TPlainWindowSystem>();
}

TWindowSystem& TWindowSystem::Current() {
  if (!Chosen()) Chosen() = std::make_unique<TPlainWindowSystem>();
  return *Chosen();
}

void TWindowSystem::Release() { Chosen().reset(); }

void TWindowSystem::SetTitle(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
}

void* LoadWindowSystemLibrary(const char* file) { return SDL_LoadObject(file); }

void* LoadWindowSystemSymbol(void* library, const char* name) { return SDL_LoadFunction(library, name); }

void LostWindowSystem(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, EscapeControls(what).c_str());
  std::fflush(stderr);
  _exit(1);
}

}  // namespace host
