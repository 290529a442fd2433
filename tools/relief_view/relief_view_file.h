#pragma once
// The form file on disk: watching it for changes and reading it within the input limits.

#include <map>
#include <string>

namespace relief_view {

// Watches one file through inotify on the folders of everything its path resolves
// through: the file's own folder, the folder of each symbolic link on the way and of the
// file it finally names, so that a new file renamed over any of them (as editors save), a
// write in place, and a link replaced or pointed elsewhere are all seen. The folders
// themselves are watched too: when one is renamed away or removed, the path is resolved
// again, and while a folder is missing its nearest existing ancestor is watched for it to
// be made again. Whenever anything on the way is replaced, every watch is set up anew.
//
// Watching costs nothing while nothing happens: no timer, no polling. Events for other
// files of the watched folders wake the descriptor and are read and dropped.
class TFileWatcher {
 public:
  // path: as the user named it; a relative path is taken from the current folder now.
  // Throws std::system_error when inotify cannot be had or the file's folder cannot be
  // watched.
  explicit TFileWatcher(const std::string& path);
  ~TFileWatcher();
  TFileWatcher(const TFileWatcher&) = delete;
  TFileWatcher& operator=(const TFileWatcher&) = delete;

  // Non-blocking; for poll().
  int Descriptor() const { return FFd; }
  // Reads every event waiting, without blocking. True when the file may hold something
  // new: it was written and closed, a file, link or folder was renamed or made in the
  // place of one on its path, the watches were set up anew, or events were lost. The
  // file going away alone is not a change: what replaces it is.
  bool Changed();

 private:
  // What one inotify watch descriptor stands for: the names in its folder whose events
  // matter (empty: only the folder itself moving or going away matters).
  enum TNameKind : unsigned char {
    nkFile,    // the end of the path: what is read
    nkLink,    // a symbolic link on the way
    nkFolder,  // a folder on the way, or one still to be made
  };
  struct TWatch {
    std::string Folder;
    std::map<std::string, TNameKind> Names;
  };
  // Removes every watch and resolves the path again. Returns false when the file's
  // folder (or its nearest existing ancestor) cannot be watched at all.
  bool Rebuild();
  // Watches folder for events on name, and folder's ancestors for their own moves; a
  // missing folder is watched for through its nearest existing ancestor.
  bool WatchName(std::string folder, std::string name, TNameKind kind);
  // Adds or widens the watch of folder; errno is kept when it fails.
  bool AddWatch(const std::string& folder, const std::string& name, TNameKind kind, unsigned mask);
  bool FileExists() const;

  int FFd = -1;
  std::string FPath;  // absolute
  std::map<int, TWatch> FWatches;
};

// Reads the whole file into text, held to the input limits of form descriptions
// (host/streaming/form_input.h). Returns false with error holding the reason.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error);

}  // namespace relief_view
