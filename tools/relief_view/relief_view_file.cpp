#include "tools/relief_view/relief_view_file.h"

#include <host/streaming/form_input.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace relief_view {
namespace {

std::string Folder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

}  // namespace

TFileWatcher::TFileWatcher(const std::string& path) : FName(std::filesystem::path(path).filename().string()) {
  FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), "cannot watch files");
  if (inotify_add_watch(FFd, Folder(path).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    const int error = errno;
    close(FFd);
    throw std::system_error(error, std::generic_category(), "cannot watch the folder of '" + path + "'");
  }
}

TFileWatcher::~TFileWatcher() { close(FFd); }

bool TFileWatcher::Changed() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(FFd, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more waiting
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_Q_OVERFLOW) changed = true;
      if (event->len > 0 && FName == event->name) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  try {
    text = host::ReadDescriptionFile(path);
  } catch (const host::EDescriptionUnreadable& e) {
    error = e.what();
    return false;
  } catch (const host::EFormError& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace relief_view
