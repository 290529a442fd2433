/*
 * Watches a file through inotify, and reads and writes it whole. New content is built in a
 * temporary file and renamed over the old one, so opening the path finds either the old text or
 * the new, and the watcher sees that rename as a change. The read and write functions report
 * failure through error, while the watcher's constructor throws.
 */
#include "tools/relief_view_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace relief_view {
namespace {

std::string Folder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Reads errno, so it has to run before a close() or unlink() can change it.
std::string Reason() { return std::strerror(errno); }

}  // namespace

TFileWatcher::TFileWatcher(const std::string& path) : FName(std::filesystem::path(path).filename().string()) {
  FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), "cannot watch files");
  // The folder is watched, not the file: a rename over the file puts a new inode under the name,
  // and a watch on the old one would miss later changes.
  if (inotify_add_watch(FFd, Folder(path).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    // The destructor does not run when the constructor throws, so the descriptor is closed here,
    // with errno kept from before.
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
      // On overflow events were dropped, and one for this file may be among them.
      if (event->mask & IN_Q_OVERFLOW) changed = true;
      if (event->len > 0 && FName == event->name) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read '" + path + "': " + Reason();
    return false;
  }
  text.clear();
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  const bool ok = n == 0;
  if (!ok) error = "cannot read '" + path + "': " + Reason();
  close(fd);
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string folder = Folder(path);
  // In the same folder, as rename() cannot cross file systems.
  std::string temporary = folder + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write '" + path + "': " + Reason();
    return false;
  }
  temporary = name.data();
  auto fail = [&](const char* what) {
    error = std::string(what) + " '" + path + "': " + Reason();
    close(fd);
    unlink(temporary.c_str());
    return false;
  };
  struct stat old;
  // mkstemp() gives access to the owner only, so the mode of a file being replaced is carried
  // over.
  if (stat(path.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot write");
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the name on an incomplete file.
  if (fsync(fd) != 0) return fail("cannot write");
  // Not through fail(), which would close the descriptor a second time.
  if (close(fd) != 0) {
    error = "cannot write '" + path + "': " + Reason();
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace '" + path + "': " + Reason();
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a failure here is not reported.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace relief_view
