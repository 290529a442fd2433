#pragma once
// The form file on disk: watching it for changes and replacing it safely.

#include <string>

namespace relief_view {

// Watches one file through inotify on its folder, so that a new file renamed over it (as
// editors save) is seen as well as a write in place. The descriptor becomes readable when
// something happened in the folder; Changed() then tells whether it concerned the file.
class TFileWatcher {
 public:
  // Throws std::system_error when the folder cannot be watched.
  explicit TFileWatcher(const std::string& path);
  ~TFileWatcher();
  TFileWatcher(const TFileWatcher&) = delete;
  TFileWatcher& operator=(const TFileWatcher&) = delete;

  // Non-blocking; for poll().
  int Descriptor() const { return FFd; }
  // Reads every event waiting, without blocking. True when the file was written and
  // closed, or another file was renamed or moved to its name, or events were lost.
  bool Changed();

 private:
  int FFd = -1;
  std::string FName;
};

// Reads the whole file into text, held to the input limits of form descriptions
// (host/streaming/form_input.h). Returns false with error holding the reason.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error);

}  // namespace relief_view
