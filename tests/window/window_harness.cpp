#include "window_harness.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "support/image.h"

extern char** environ;

namespace window_test {
namespace {

// Starts argv[0] (looked up in PATH) with the given environment; the file actions may
// redirect its descriptors. Returns the pid, or 0 with the reason in *why (or, without
// why, as a failure of the running test).
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          posix_spawn_file_actions_t* actions, std::string* why = nullptr) {
  std::vector<char*> args, vars;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  vars.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], actions, nullptr, args.data(), vars.data());
  if (error != 0) {
    const std::string reason = "cannot start " + argv[0] + ": " + std::strerror(error);
    if (why)
      *why = reason;
    else
      ADD_FAILURE() << reason;
  }
  return error == 0 ? pid : 0;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& change : changes) {
    const auto eq = change.find('=');
    if (eq == std::string::npos)
      vars.erase(change);
    else
      vars[change.substr(0, eq)] = change.substr(eq + 1);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : vars) result.push_back(name + "=" + value);
  return result;
}

}  // namespace

void StopProcess(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

namespace {

unsigned long FirstWindow(const std::string& searchArguments) {
  int status = 0;
  const std::string out = Shell("xdotool search --onlyvisible " + searchArguments + " 2>/dev/null", &status);
  return status == 0 ? std::strtoul(out.c_str(), nullptr, 10) : 0;
}

}  // namespace

namespace {
bool gOwnsDisplay = false;
}  // namespace

bool TDisplay::OwnsDisplay() { return gOwnsDisplay; }

int StartXvfb(const std::vector<std::string>& arguments, std::string& display, std::string& why) {
  // Xvfb picks a free display number and writes it to the descriptor once it accepts
  // connections.
  int fds[2];
  if (pipe(fds) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return 0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1])};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int pid = Spawn(argv, ChildEnvironment({}), &actions, &why);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  const auto end = std::chrono::steady_clock::now() + kSetUpTimeout;
  pollfd p{fds[0], POLLIN, 0};
  while (pid > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (pid <= 0) return 0;
  if (number.empty()) {
    why = "Xvfb named no display within " + std::to_string(kSetUpTimeout.count() / 1000) + " s";
    StopProcess(pid);
    return 0;
  }
  display = ":" + number;
  // Named is not yet reachable by every client: wait until one can connect and read the
  // root window.
  if (!WaitUntil([&] { return std::system(("DISPLAY=" + display + " xwininfo -root >/dev/null 2>&1").c_str()) == 0; },
                 kSetUpTimeout)) {
    why = "no client could connect to Xvfb on " + display + " within " + std::to_string(kSetUpTimeout.count() / 1000) +
          " s";
    StopProcess(pid);
    return 0;
  }
  return pid;
}

std::string TDisplay::Start() {
  const char* current = std::getenv("DISPLAY");
  if (current && *current) return "";
  std::string display, why;
  FServerPid = StartXvfb({"-screen", "0", "1024x768x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"}, display, why);
  if (!FServerPid) return why;
  setenv("DISPLAY", display.c_str(), 1);
  gOwnsDisplay = true;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  FWindowManagerPid = Spawn({"openbox", "--sm-disable"}, ChildEnvironment({}), &actions, &why);
  if (!FWindowManagerPid) {
    posix_spawn_file_actions_destroy(&actions);
    return why;
  }
  const std::string seconds = std::to_string(kSetUpTimeout.count() / 1000) + " s";
  // wmctrl answers once the window manager has announced itself on the root window.
  const bool announced = WaitUntil(
      [] {
        int status = 0;
        Shell("wmctrl -m 2>/dev/null", &status);
        return status == 0;
      },
      kSetUpTimeout);
  if (!announced) {
    posix_spawn_file_actions_destroy(&actions);
    return "openbox did not start within " + seconds;
  }
  // Announced is not yet managing: openbox names itself on the root window early in its
  // start-up. A window mapped before it handles map requests can stay unmapped for good,
  // and SDL waits for its map without end. Map a probe window until openbox frames one:
  // from then on the window manager handles windows. A probe it missed is replaced.
  const auto end = std::chrono::steady_clock::now() + kSetUpTimeout;
  while (std::chrono::steady_clock::now() < end) {
    const int probe = Spawn({"xmessage", "-name", "relief-probe", "-title", "relief-probe", "probe"},
                            ChildEnvironment({}), &actions, &why);
    if (!probe) return why;
    const bool managed =
        WaitUntil([] { return Shell("wmctrl -l 2>/dev/null").find("relief-probe") != std::string::npos; }, 5s);
    StopProcess(probe);
    if (managed) {
      posix_spawn_file_actions_destroy(&actions);
      return "";
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return "openbox did not manage a window within " + seconds;
}

TDisplay::~TDisplay() {
  StopProcess(FWindowManagerPid);
  StopProcess(FServerPid);
}

TChild::TChild(const std::string& program, const std::vector<std::string>& env, const std::vector<std::string>& args) {
  FStderrPath = ScratchDir() + "/stderr-" + std::to_string(getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, FStderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Under the sanitizers, a leak inside a system library (SDL's libdbus, fontconfig) is
  // matched to its suppression only when the allocation's stack is unwound through that
  // library, which has no frame pointers: unwind it fully.
  std::vector<std::string> changes = env;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* options = std::getenv(name))
      changes.insert(changes.begin(),
                     std::string(name) + "=" + options + ":fast_unwind_on_malloc=0:print_suppressions=0");
  // A library a test preloads (TLatePoll) comes before AddressSanitizer's run-time, which
  // then must not object; added to the options the child gets in the end.
  const std::string asan = "ASAN_OPTIONS=";
  std::string options = asan;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it)
    if (it->rfind(asan, 0) == 0) {
      options = *it + ":";
      break;
    }
  changes.push_back(options + "verify_asan_link_order=0");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  FPid = Spawn(argv, ChildEnvironment(changes), &actions);
  posix_spawn_file_actions_destroy(&actions);
}

TChild::~TChild() {
  if (FPid > 0 && !FExitCode) StopProcess(FPid);
}

std::optional<int> TChild::Wait(std::chrono::milliseconds timeout) {
  if (FExitCode || FPid <= 0) return FExitCode;
  WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) != FPid) return false;
        FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      timeout);
  return FExitCode;
}

std::string TChild::Stderr() const { return test_support::Slurp(FStderrPath); }

void DefaultQuitSignals() {
  for (const int signal : {SIGTERM, SIGINT}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) std::signal(signal, SIG_DFL);
  }
}

TLatePoll::TLatePoll(int signal) : FSignal(signal) {
  static int made = 0;
  const std::string stem = ScratchDir() + "/late-poll-" + std::to_string(getpid()) + "-" + std::to_string(++made);
  FGoPath = stem + ".go";
  FLogPath = stem + ".log";
  std::remove(FGoPath.c_str());
  std::remove(FLogPath.c_str());
}

std::vector<std::string> TLatePoll::Environment() const {
  return {std::string("LD_PRELOAD=") + LATE_POLL_LIBRARY, "RELIEF_LATE_POLL_SIGNAL=" + std::to_string(FSignal),
          "RELIEF_LATE_POLL_GO=" + FGoPath, "RELIEF_LATE_POLL_LOG=" + FLogPath};
}

void TLatePoll::Arm() const { std::ofstream(FGoPath) << "go\n"; }

std::optional<int> TLatePoll::PollResult() const {
  std::ifstream in(FLogPath);
  std::string word1, word2;
  int ready = 0;
  if (in >> word1 >> word2 >> ready && word1 == "poll" && word2 == "returned") return ready;
  return std::nullopt;
}

::testing::AssertionResult TLatePoll::WokeTheSleep() const {
  const std::optional<int> ready = PollResult();
  if (!ready) return ::testing::AssertionFailure() << "no poll() returned after the signal raised before it";
  if (*ready == 0) return ::testing::AssertionFailure() << "the sleep after the signal slept out its timeout";
  return ::testing::AssertionSuccess();
}

void TSignalTimes::Add(int signal, const std::string& moment, std::chrono::milliseconds took) {
  FText += std::string(" ") +
           (signal == SIGTERM  ? "TERM"
            : signal == SIGINT ? "INT"
                               : std::to_string(signal)) +
           " " + moment + ": " + std::to_string(took.count()) + " ms;";
}

void TSignalTimes::Report() const {
  ::testing::Test::RecordProperty("exit_times", FText);
  std::printf("from the signal to the exit seen (polled every 20 ms):%s\n", FText.c_str());
}

std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int result = pclose(pipe);
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

unsigned long FindWindow(int pid, const std::string& title, std::chrono::milliseconds timeout) {
  unsigned long window = 0;
  WaitUntil([&] { return (window = FirstWindow("--all --pid " + std::to_string(pid) + " --name '^" + title + "$'")); },
            timeout);
  return window;
}

unsigned long FindWindowByName(const std::string& title, std::chrono::milliseconds timeout) {
  // The window manager's list of the windows it manages: "0x00800002  0 host Title".
  unsigned long window = 0;
  WaitUntil(
      [&] {
        std::stringstream list(Shell("wmctrl -l 2>/dev/null"));
        std::string line;
        while (std::getline(list, line)) {
          std::stringstream fields(line);
          std::string id, desktop, host, name;
          fields >> id >> desktop >> host;
          std::getline(fields >> std::ws, name);
          if (name == title) window = std::strtoul(id.c_str(), nullptr, 16);
        }
        return window != 0;
      },
      timeout);
  return window;
}

std::string WindowId(unsigned long window) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%lx", window);
  return buffer;
}

bool WindowExists(unsigned long window) {
  int status = 0;
  Shell("xwininfo -id " + WindowId(window) + " >/dev/null 2>&1", &status);
  return status == 0;
}

bool WaitForFirstFrame(unsigned long window, std::chrono::milliseconds timeout) {
  // The forms' colours are never black.
  return WaitUntil(
      [&] {
        const TImage shot = Screenshot(window);
        return shot.Width > 0 && shot.At(0, 0) != 0;
      },
      timeout);
}

TWindowGeometry Geometry(unsigned long window) {
  TWindowGeometry g;
  const std::string info = Shell("xwininfo -id " + WindowId(window));
  auto field = [&](const std::string& name) {
    const auto at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
  };
  g.Client = {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
  const std::vector<unsigned long> frame = CardinalProperty(window, "_NET_FRAME_EXTENTS");
  if (frame.size() == 4) {
    g.FrameLeft = static_cast<int>(frame[0]);
    g.FrameRight = static_cast<int>(frame[1]);
    g.FrameTop = static_cast<int>(frame[2]);
    g.FrameBottom = static_cast<int>(frame[3]);
  }
  return g;
}

std::vector<unsigned long> CardinalProperty(unsigned long window, const std::string& property) {
  // Printed as plain 32-bit numbers, "NAME=1, 2, 3", whatever xprop would make of them.
  const std::string out = Shell("xprop -id " + WindowId(window) + " -notype -f " + property + " 32c '=$0+\\n' " +
                                property + " 2>/dev/null");
  std::vector<unsigned long> items;
  const auto eq = out.find('=');
  if (eq == std::string::npos) return items;
  std::stringstream s(out.substr(eq + 1));
  std::string item;
  while (std::getline(s, item, ',')) items.push_back(std::strtoul(item.c_str(), nullptr, 0));
  return items;
}

TImage TImage::LoadPng(const std::string& path) {
  const test_support::TSurface surface = test_support::LoadPng(path);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  return FromSurface(surface.get());
}

TImage TImage::FromSurface(cairo_surface_t* surface) {
  TImage image;
  image.Width = cairo_image_surface_get_width(surface);
  image.Height = cairo_image_surface_get_height(surface);
  image.Pixels.reserve(static_cast<std::size_t>(image.Width * image.Height));
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) image.Pixels.push_back(test_support::RgbAt(surface, x, y));
  return image;
}

TImage TImage::Crop(const TRectangle& r) const {
  TImage out;
  const int left = std::max(0, r.X), top = std::max(0, r.Y);
  const int right = std::min(Width, r.X + r.Width), bottom = std::min(Height, r.Y + r.Height);
  out.Width = std::max(0, right - left);
  out.Height = std::max(0, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.Pixels.push_back(At(x, y));
  return out;
}

TRectangle TImage::DifferenceBounds(const TImage& other) const {
  int left = Width, top = Height, right = -1, bottom = -1;
  for (int y = 0; y < std::min(Height, other.Height); ++y)
    for (int x = 0; x < std::min(Width, other.Width); ++x)
      if (At(x, y) != other.At(x, y)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

void TImage::SavePng(const std::string& path) const {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < Height; ++y)
    std::memcpy(data + y * stride, &Pixels[static_cast<std::size_t>(y * Width)], 4u * static_cast<std::size_t>(Width));
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

TImage Screenshot(unsigned long window) {
  static int count = 0;
  const std::string path = ScratchDir() + "/shot-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".png";
  Shell("import -window " + WindowId(window) + " png:" + path + " 2>/dev/null");
  return TImage::LoadPng(path);
}

std::string ScratchDir() {
  static const std::string dir = [] {
    const std::string path = std::string(WINDOW_TEST_SCRATCH_DIR) + "/" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

namespace {

// The X windows named like weston's output windows, at any depth (the window manager
// reparents them into its frames).
std::vector<unsigned long> WestonWindows() {
  std::vector<unsigned long> windows;
  std::stringstream list(Shell("xwininfo -root -tree 2>/dev/null"));
  std::string line;
  while (std::getline(list, line))
    if (line.find("\"Weston Compositor") != std::string::npos)
      windows.push_back(std::strtoul(line.c_str() + line.find("0x"), nullptr, 16));
  return windows;
}

}  // namespace

TCompositor::TCompositor(int scale) : FScale(scale) {}

TCompositor::~TCompositor() {
  StopProcess(FPid);
  if (!FRuntimeDir.empty()) std::filesystem::remove_all(FRuntimeDir);
}

std::string TCompositor::Start() {
  // The runtime directory holds the socket, whose path must stay short: not under the
  // build tree. Only its owner may use it, as libwayland requires.
  char dir[] = "/tmp/relief-wayland-XXXXXX";
  if (!mkdtemp(dir)) return std::string("mkdtemp: ") + std::strerror(errno);
  FRuntimeDir = dir;
  FSocket = "relief-" + std::to_string(getpid());
  FLogPath = ScratchDir() + "/weston-" + std::to_string(getpid()) + "-" + std::to_string(FScale) + ".log";
  const std::vector<unsigned long> before = WestonWindows();
  const int width = 960 / FScale, height = 720 / FScale;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, FLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string why;
  FPid = Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0", "--debug",
                "--socket=" + FSocket, "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                "--scale=" + std::to_string(FScale)},
               ChildEnvironment({"XDG_RUNTIME_DIR=" + FRuntimeDir, "WAYLAND_DISPLAY"}), &actions, &why);
  posix_spawn_file_actions_destroy(&actions);
  if (!FPid) return why;
  const std::string seconds = std::to_string(kSetUpTimeout.count() / 1000) + " s";
  // The shell draws the background once it runs; windows mapped from then on are placed.
  const std::string debug = "XDG_RUNTIME_DIR=" + FRuntimeDir + " WAYLAND_DISPLAY=" + FSocket +
                            " timeout 10 weston-debug scene-graph 2>/dev/null";
  if (!WaitUntil([&] { return Shell(debug).find("background for output") != std::string::npos; }, kSetUpTimeout))
    return "weston's shell did not start within " + seconds + "; its log: " + Log();
  // Its output window on the X display: the one that was not there before.
  if (!WaitUntil(
          [&] {
            for (unsigned long w : WestonWindows())
              if (std::find(before.begin(), before.end(), w) == before.end()) FXWindow = w;
            return FXWindow != 0 && WindowExists(FXWindow);
          },
          kSetUpTimeout))
    return "weston's window did not appear on the X display within " + seconds;
  return "";
}

void TCompositor::Kill() {
  if (FPid <= 0) return;
  kill(FPid, SIGKILL);
  int status = 0;
  waitpid(FPid, &status, 0);
  FPid = 0;
}

std::vector<std::string> TCompositor::ClientEnvironment(bool keepX11Display) const {
  std::vector<std::string> env{"XDG_RUNTIME_DIR=" + FRuntimeDir, "WAYLAND_DISPLAY=" + FSocket};
  env.push_back(keepX11Display ? "SDL_VIDEODRIVER=wayland" : "DISPLAY");
  if (!keepX11Display) env.push_back("SDL_VIDEODRIVER");
  // Under the sanitizers a Wayland client draws through Mesa's software GL, whose shader
  // compiler allocates so much that unwinding every allocation fully (as TChild has it, so
  // that leaks in system libraries match their suppressions) takes minutes to the first
  // frame; and libdecor and Mesa keep memory they never free, on stacks that unwind through
  // libraries without frame pointers. Wayland clients are checked for memory errors and
  // undefined behaviour, not for leaks; the X11 runs check the same program for leaks.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* options = std::getenv(name))
      env.push_back(std::string(name) + "=" + options + ":detect_leaks=0:fast_unwind_on_malloc=1");
  return env;
}

std::vector<TCompositor::TToplevel> TCompositor::Toplevels(int pid) const {
  // "View 0 (role xdg_toplevel, PID 4093, surface ID 29, top-level window 'TITLE' of
  // APP, 0x...):" and on the next line "position: (78, 66) -> (457, 320)".
  std::vector<TToplevel> found;
  std::stringstream graph(Shell("XDG_RUNTIME_DIR=" + FRuntimeDir + " WAYLAND_DISPLAY=" + FSocket +
                                " timeout 10 weston-debug scene-graph 2>/dev/null"));
  const std::string head = "(role xdg_toplevel, PID " + std::to_string(pid) + ",";
  std::string line;
  while (std::getline(graph, line)) {
    if (line.find(head) == std::string::npos) continue;
    const auto open = line.find("top-level window '");
    const auto close = line.rfind("' of ");
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    TToplevel toplevel;
    toplevel.Title = line.substr(open + 18, close - open - 18);
    std::string position;
    if (!std::getline(graph, position)) break;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (std::sscanf(position.c_str(), " position: (%d, %d) -> (%d, %d)", &x1, &y1, &x2, &y2) != 4) continue;
    toplevel.Bounds = {x1, y1, x2 - x1, y2 - y1};
    found.push_back(toplevel);
  }
  return found;
}

std::optional<TCompositor::TToplevel> TCompositor::WaitForToplevel(int pid, const std::string& title,
                                                                   std::chrono::milliseconds timeout) const {
  std::optional<TToplevel> match;
  WaitUntil(
      [&] {
        for (const TToplevel& t : Toplevels(pid))
          if (t.Title == title) match = t;
        return match.has_value();
      },
      timeout);
  return match;
}

TImage TCompositor::Screenshot(const TRectangle& r) const {
  static int count = 0;
  const std::string path =
      ScratchDir() + "/weston-shot-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".png";
  Shell("import -window " + WindowId(FXWindow) + " png:" + path + " 2>/dev/null");
  return TImage::LoadPng(path).Crop({r.X * FScale, r.Y * FScale, r.Width * FScale, r.Height * FScale});
}

void TCompositor::MoveTo(int x, int y) const {
  // Weston's X11 backend moves its pointer by the differences between X's motion events,
  // and sets it where the X pointer enters its window: leave the window, then enter it at
  // the point.
  const TRectangle w = Geometry(FXWindow).Client;
  const int outsideY = w.Y >= 2 ? w.Y - 2 : w.Y + w.Height + 2;
  Shell("xdotool mousemove " + std::to_string(w.X + w.Width / 2) + " " + std::to_string(outsideY) + " 2>/dev/null");
  std::this_thread::sleep_for(50ms);
  Shell("xdotool mousemove " + std::to_string(w.X + x * FScale) + " " + std::to_string(w.Y + y * FScale) +
        " 2>/dev/null");
  std::this_thread::sleep_for(50ms);
}

std::string TCompositor::Log() const { return test_support::Slurp(FLogPath); }

}  // namespace window_test
