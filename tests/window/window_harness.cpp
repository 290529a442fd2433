#include "window_harness.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
// redirect its descriptors. Returns the pid; fails the test when it cannot start.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          posix_spawn_file_actions_t* actions) {
  std::vector<char*> args, vars;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  vars.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], actions, nullptr, args.data(), vars.data());
  if (error != 0) ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(error);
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

void Stop(int pid) {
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

unsigned long FirstWindow(const std::string& searchArguments) {
  int status = 0;
  const std::string out = Shell("xdotool search --onlyvisible " + searchArguments + " 2>/dev/null", &status);
  return status == 0 ? std::strtoul(out.c_str(), nullptr, 10) : 0;
}

}  // namespace

namespace {
bool gOwnsDisplay = false;
}  // namespace

bool TDisplayEnvironment::OwnsDisplay() { return gOwnsDisplay; }

void TDisplayEnvironment::SetUp() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return;
  // Xvfb picks a free display number and writes it to the descriptor once it accepts
  // connections: that is the signal that the server is ready.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  FServerPid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-dpi", "96",
                      "-nolisten", "tcp", "-noreset"},
                     ChildEnvironment({}), &actions);
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start within 10 s";
  setenv("DISPLAY", (":" + number).c_str(), 1);
  gOwnsDisplay = true;

  FWindowManagerPid = Spawn({"openbox", "--sm-disable"}, ChildEnvironment({}), &actions);
  posix_spawn_file_actions_destroy(&actions);
  // wmctrl answers once the window manager has announced itself on the root window.
  ASSERT_TRUE(WaitUntil(
      [] {
        int status = 0;
        Shell("wmctrl -m 2>/dev/null", &status);
        return status == 0;
      },
      10s))
      << "openbox did not start within 10 s";
  // Announced is not yet managing: openbox names itself on the root window early in its
  // start-up. A window mapped before it handles map requests can stay unmapped, and SDL
  // waits for its map without end. Map a probe window and wait until openbox has framed
  // it: from then on the window manager handles windows.
  const int probe = Spawn({"xmessage", "-name", "relief-probe", "-title", "relief-probe", "probe"},
                          ChildEnvironment({}), nullptr);
  ASSERT_TRUE(WaitUntil([] { return Shell("wmctrl -l 2>/dev/null").find("relief-probe") != std::string::npos; }, 10s))
      << "openbox did not manage a window within 10 s";
  Stop(probe);
}

void TDisplayEnvironment::TearDown() {
  Stop(FWindowManagerPid);
  Stop(FServerPid);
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
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  FPid = Spawn(argv, ChildEnvironment(changes), &actions);
  posix_spawn_file_actions_destroy(&actions);
}

TChild::~TChild() {
  if (FPid > 0 && !FExitCode) Stop(FPid);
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

}  // namespace window_test
