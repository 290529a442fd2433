#include "host/window/application.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "host/core/message_text.h"
#include "host/window/quit_signals.h"
#include "host/window/sdl_timer_service.h"
#include "host/window/sdl_window_backend.h"
#include "host/window/window_system.h"

namespace host {
namespace {

TApplication& TheApplication() {
  static TApplication application;
  return application;
}

bool HasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Standard error while the window system is being reached: the libraries print their own
// lines there (libwayland about XDG_RUNTIME_DIR, Xlib about authorisation) before they
// fail. Caught in a temporary file, so that a failure makes one line of the program's
// own; on success the caught text goes on to standard error as it came.
class TStderrCapture {
 public:
  TStderrCapture() : FFile(std::tmpfile()) {
    if (!FFile) return;
    std::fflush(stderr);
    FSaved = dup(STDERR_FILENO);
    if (FSaved >= 0 && dup2(fileno(FFile), STDERR_FILENO) < 0) {
      close(FSaved);
      FSaved = -1;
    }
  }
  ~TStderrCapture() {
    Release();
    if (FFile) std::fclose(FFile);
  }
  TStderrCapture(const TStderrCapture&) = delete;
  TStderrCapture& operator=(const TStderrCapture&) = delete;

  // Puts standard error back and returns what was caught.
  std::string Release() {
    if (FSaved < 0) return "";
    std::fflush(stderr);
    dup2(FSaved, STDERR_FILENO);
    close(FSaved);
    FSaved = -1;
    std::string text;
    std::rewind(FFile);
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, FFile)) > 0;) text.append(buf, n);
    return text;
  }

 private:
  std::FILE* FFile;
  int FSaved = -1;
};

// The first line of text, or empty.
std::string FirstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of("\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

TApplication* Application = &TheApplication();

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  FMainForm = nullptr;
  if (FInitialized) {
    SetWindowBackendFactory(nullptr);
    SetTimerService(nullptr);
    delete FTimers;
    SDL_Quit();
    TWindowSystem::Release();
  }
  FQuitSignals.reset();
}

void TApplication::Initialize() {
  if (FInitialized) return;
  // A desktop program, not a game: leave the screen saver and compositing alone, and let
  // the first click on an inactive window reach it.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window system's own framebuffer: exact pixels, and no second window made behind the
  // first for a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing a window is the form's business; the main form's close ends the loop.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop window or nothing: no console or off-screen driver stands in for a missing
  // display, and only the window systems the environment names are tried (X11 before
  // Wayland). SDL_VIDEODRIVER in the environment still decides.
  const bool x11 = HasEnvironment("DISPLAY"), wayland = HasEnvironment("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  if (!HasEnvironment("SDL_VIDEODRIVER") && !x11 && !wayland)
    throw EWindowSystemError("cannot reach the window system: no display (DISPLAY and WAYLAND_DISPLAY are unset)");
  if (!FTitle.empty()) SDL_SetHint(SDL_HINT_APP_NAME, FTitle.c_str());
  // SIGTERM and SIGINT are ours: SDL's handlers keep them in a flag that a loop asleep in
  // poll() does not see.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!FQuitSignals) FQuitSignals = std::make_unique<TQuitSignals>();
  TWindowSystem::PrepareBeforeVideo();
  TStderrCapture capture;
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  const std::string caught = capture.Release();
  if (!started) {
    std::string reason = SDL_GetError();
    if (const std::string line = FirstLine(caught); !line.empty()) reason += " (" + line + ")";
    throw EWindowSystemError("cannot reach the window system: " + EscapeControls(reason));
  }
  std::fputs(caught.c_str(), stderr);
  FInitialized = true;
  TWindowSystem::Select();
  FScreenPixelsPerInch = TWindowSystem::Current().ScreenPixelsPerInch();
  FTimers = new TSdlTimerService();
  SetTimerService(FTimers);
  SetWindowBackendFactory(
      [](TForm& form) -> std::unique_ptr<TWindowBackend> { return std::make_unique<TSdlWindowBackend>(form); });
}

void TApplication::SetTitle(const std::string& value) {
  if (value == FTitle) return;
  FTitle = value;
  if (FInitialized) SDL_SetHint(SDL_HINT_APP_NAME, FTitle.c_str());
}

void TApplication::FormCreated(TForm* form) {
  if (FMainForm) return;
  FMainForm = form;
  form->HandleNeeded();
}

void TApplication::FormClosed(TForm* form) {
  if (form == FMainForm) Terminate();
}

void TApplication::Dispatch(const SDL_Event& event) {
  if (TSdlWindowBackend::HandleEvent(event)) return;
  // SDL asks to quit when a Wayland connection fails, which ends the program as a lost
  // connection; any other quit request (SDL's signal handlers are off) ends it as when the
  // main form is closed.
  if (event.type != SDL_QUIT) return;
  TWindowSystem::Current().CheckConnection(TSdlWindowBackend::AnyWindow());
  if (FMainForm) FMainForm->Close();
}

void TApplication::ProcessMessages() {
  if (!FInitialized) return;
  SDL_Event event;
  while (!FTerminated && SDL_PollEvent(&event)) {
    Dispatch(event);
    TSdlWindowBackend::PresentPending();
  }
  if (!FTerminated && FTimers) FTimers->RunDueTicks();
  TSdlWindowBackend::PresentPending();
}

void TApplication::Run() {
  if (FInitialized && FMainForm) {
    FMainForm->Show();
    TSdlWindowBackend::PresentPending();
    // RELIEF_EXIT_AFTER_FIRST_FRAME=1: print the wall-clock time at which the first frame
    // reached the screen and end, so that a benchmark can time exec to first frame.
    if (HasEnvironment("RELIEF_EXIT_AFTER_FIRST_FRAME")) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::printf("first frame at %lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
      std::fflush(stdout);
      Terminate();
    }
    // Ticks and descriptors run here, on this thread, between window events. A quit signal
    // wakes the loop through its pipe and ends it after the message being handled.
    if (FQuitSignals) FQuitSignals->SetLoopTakesThem(true);
    while (!FTerminated) {
      if (FMainForm) FMainForm->Update();
      // What the last message, its ticks and the update painted reaches the screen once,
      // before the loop sleeps.
      TSdlWindowBackend::PresentPending();
      WaitAndDispatch();
      if (TQuitSignals::Received()) Terminate();
      if (!FTerminated) FTimers->RunDueTicks();
    }
    if (FQuitSignals) FQuitSignals->SetLoopTakesThem(false);
  }
  // The exit clean-up: the forms go, with their controls and timers.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  FMainForm = nullptr;
  TQuitSignals::EndIfReceived();
}

void TApplication::WaitAndDispatch() {
  SDL_Event event;
  const int sleepMs = FTimers->MsUntilNextTick();
  // SDL's waits below serve only where the quit signals' pipe could not be made.
  if (!FWatches.empty() || (FQuitSignals && FQuitSignals->Descriptor() >= 0)) {
    if (SDL_PollEvent(&event))
      Dispatch(event);
    else
      WaitOnDescriptors(sleepMs);
  } else if (sleepMs < 0) {
    // Sleeps until a window event arrives.
    if (!SDL_WaitEvent(&event)) {
      Terminate();  // the event queue failed: nothing more will come
      return;
    }
    Dispatch(event);
  } else if (SDL_WaitEventTimeout(&event, sleepMs)) {
    Dispatch(event);
  }
}

void TApplication::WaitOnDescriptors(int sleepMs) {
  // SDL's queue is empty and its connection drained (SDL_PollEvent pumped it): anything
  // new for the windows makes the connection readable.
  const int connection = TSdlWindowBackend::ConnectionDescriptor();
  int timeoutMs = sleepMs;
  if (connection < 0) timeoutMs = timeoutMs < 0 ? kWatchFallbackMs : std::min(timeoutMs, kWatchFallbackMs);
  // The connection, the quit signals' pipe, then the watches.
  std::vector<pollfd> fds;
  std::vector<int> ids;
  if (connection >= 0) fds.push_back(pollfd{connection, POLLIN, 0});
  const int quit = FQuitSignals ? FQuitSignals->Descriptor() : -1;
  if (quit >= 0) fds.push_back(pollfd{quit, POLLIN, 0});
  for (const auto& [id, watch] : FWatches) {
    fds.push_back(pollfd{watch.Fd, POLLIN, 0});
    ids.push_back(id);
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready <= 0) return;  // timed out, or interrupted by a signal (whose byte wakes the next poll)
  std::size_t first = connection >= 0 ? 1 : 0;
  if (quit >= 0) {
    if ((fds[first].revents & POLLIN) && FQuitSignals->Take()) {
      Terminate();
      return;
    }
    ++first;
  }
  for (std::size_t i = 0; i < ids.size() && !FTerminated; ++i) {
    if (!(fds[first + i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    // A handler may unwatch any descriptor, its own included.
    auto it = FWatches.find(ids[i]);
    if (it == FWatches.end()) continue;
    std::function<void()> handler = it->second.OnReadable;
    handler();
  }
}

int TApplication::WatchDescriptor(int fd, std::function<void()> onReadable) {
  FWatches[++FLastWatchId] = TWatch{fd, std::move(onReadable)};
  return FLastWatchId;
}

void TApplication::UnwatchDescriptor(int id) { FWatches.erase(id); }

int TApplication::Ask(const std::string& text, const std::vector<std::string>& buttons, int defaultButton,
                      int cancelButton) {
  if (!FInitialized || buttons.empty()) return cancelButton;
  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int id = static_cast<int>(i);
    Uint32 flags = 0;
    if (id == defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (id == cancelButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, id, buttons[i].c_str()});
  }
  SDL_Window* parent = nullptr;
  if (FMainForm && FMainForm->Backend())
    if (auto* backend = dynamic_cast<TSdlWindowBackend*>(FMainForm->Backend())) parent = backend->Window();
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING,        parent,      FTitle.c_str(), text.c_str(),
                               static_cast<int>(data.size()), data.data(), nullptr};
  int chosen = cancelButton;
  // The box runs a loop of its own: a signal while it is open ends the program at once.
  const TQuitSignals::TModal modal;
  if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0) return cancelButton;
  return chosen;
}

void TApplication::ShowException(const std::exception& error) {
  std::fprintf(stderr, "%s: %s\n", FTitle.empty() ? "error" : FTitle.c_str(), error.what());
  std::fflush(stderr);
  if (!FInitialized) return;
  const TQuitSignals::TModal modal;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, FTitle.c_str(), error.what(), nullptr);
}

}  // namespace host
