#include "tools/relief_view/relief_view_file.h"

#include <host/streaming/form_input.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace relief_view {
namespace {

namespace fs = std::filesystem;

// What happens to a name in a watched folder, and to the folder itself.
constexpr unsigned kNameEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MOVED_FROM | IN_DELETE;
constexpr unsigned kSelfEvents = IN_MOVE_SELF | IN_DELETE_SELF;
// Symbolic links followed before giving up, as the kernel's own limit.
constexpr int kMaxLinks = 40;

std::string FolderOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? "/" : parent.string();
}

}  // namespace

TFileWatcher::TFileWatcher(const std::string& path) : FPath(fs::absolute(path).lexically_normal().string()) {
  FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FFd < 0) throw std::system_error(errno, std::generic_category(), "cannot watch files");
  // At the start the file's own folder must be there to watch.
  if (!AddWatch(FolderOf(FPath), fs::path(FPath).filename().string(), nkFile, kNameEvents | kSelfEvents) ||
      !Rebuild()) {
    const int error = errno;
    close(FFd);
    throw std::system_error(error, std::generic_category(), "cannot watch the folder of '" + path + "'");
  }
}

TFileWatcher::~TFileWatcher() { close(FFd); }

bool TFileWatcher::AddWatch(const std::string& folder, const std::string& name, TNameKind kind, unsigned mask) {
  // IN_MASK_ADD: one folder watched for several names (a link and its target side by side)
  // keeps every name's events.
  const int wd = inotify_add_watch(FFd, folder.c_str(), mask | IN_MASK_ADD | IN_ONLYDIR);
  if (wd < 0) return false;
  TWatch& watch = FWatches[wd];
  watch.Folder = folder;
  if (!name.empty()) watch.Names.emplace(name, kind);
  return true;
}

bool TFileWatcher::WatchName(std::string folder, std::string name, TNameKind kind) {
  // The nearest folder that exists is watched for the next part of the path to appear.
  while (!AddWatch(folder, name, kind, kNameEvents | kSelfEvents)) {
    if (errno != ENOENT && errno != ENOTDIR) return false;
    const fs::path missing(folder);
    if (missing == missing.root_path()) return false;
    name = missing.filename().string();
    folder = FolderOf(missing);
    kind = nkFolder;
  }
  // The folder's own parent sees it renamed away or replaced; the ancestors above only
  // their own moves, so that activity elsewhere in them wakes nothing.
  fs::path at(folder);
  if (at == at.root_path()) return true;
  AddWatch(FolderOf(at), at.filename().string(), nkFolder, kNameEvents | kSelfEvents);
  for (at = at.parent_path(); at != at.root_path() && !at.empty(); at = at.parent_path())
    AddWatch(FolderOf(at), "", nkFolder, kSelfEvents);
  return true;
}

bool TFileWatcher::Rebuild() {
  for (const auto& [wd, watch] : FWatches) inotify_rm_watch(FFd, wd);
  FWatches.clear();
  fs::path path(FPath);
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st {};
    const bool link = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (!WatchName(FolderOf(path), path.filename().string(), link ? nkLink : nkFile)) return hop > 0;
    if (!link) break;
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
  }
  return true;
}

bool TFileWatcher::FileExists() const {
  struct stat st {};
  return stat(FPath.c_str(), &st) == 0;
}

bool TFileWatcher::Changed() {
  bool changed = false, rebuild = false, changedIfThere = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(FFd, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more waiting
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) changed = rebuild = true;
      const auto watch = FWatches.find(event->wd);
      if (watch == FWatches.end()) continue;  // a watch already removed
      if (event->mask & (kSelfEvents | IN_IGNORED | IN_UNMOUNT)) {
        rebuild = changedIfThere = true;
        continue;
      }
      if (event->len == 0) continue;
      const auto name = watch->second.Names.find(event->name);
      if (name == watch->second.Names.end()) continue;
      const bool arrived = event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
      switch (name->second) {
        case nkFile: {
          // A new regular file is reported once it is written and closed, not half made.
          struct stat st {};
          const bool isLink =
              lstat((watch->second.Folder + "/" + event->name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
          if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) changed = true;
          if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && isLink) changed = rebuild = true;
          break;
        }
        case nkLink:
          rebuild = true;
          if (arrived) changed = true;
          break;
        case nkFolder:
          rebuild = true;
          if (arrived) changedIfThere = true;
          break;
      }
    }
  }
  if (rebuild) {
    Rebuild();
    // Whatever was written before the new watches were in place is read now.
    if (changedIfThere && FileExists()) changed = true;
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
