#pragma once
// Files written whole or not at all. The bytes go to a temporary file in the target's
// folder, which only this process's user may open while it is written; just before it is
// flushed to the disk and renamed over the target it is given the target's owner, group
// and mode. A reader sees either the old file or the whole new one, never a part, and any
// number of writers of one target leave one of their files whole. On any failure the
// temporary file is removed and the target is left as it was; SIGINT and SIGTERM remove it
// too (host/core/temporary_files.h).
//
// Who owns a file does not change. A replaced file keeps its owner and group, and with
// them its mode, set-user-ID and set-group-ID bits included. Where this process may not
// give the new file that owner or group (another user's file in a folder it may write), the
// file is overwritten in place instead, as editors do: its owner, group and mode stay, but
// a failure part way leaves it partly written.
//
// A target that exists and is not a regular file (a terminal, a pipe, /dev/null) is
// written in place, as there is no file to replace. A symbolic link stays a link: the file
// it names is replaced, or made when there is none yet; a link another user owns in a
// shared sticky folder (/tmp) is not followed unless that user owns the folder, as the
// kernel's protected links are not. A new file gets the mode of any new file (0666 less the
// umask).

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

class TAtomicFile {
 public:
  // Opens the temporary file for path (or path itself, when it is not a regular file).
  // When that fails, Failed() is true and Error() says why.
  explicit TAtomicFile(std::string path);
  // Removes the temporary file unless Commit() has succeeded.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Appends bytes. Returns false once anything has failed; the first error is kept.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Flushes the bytes to the disk and puts the file in place of the target. Returns false
  // on any failure, with Error() set; the temporary file is then gone.
  bool Commit();
  // Gives up: removes the temporary file and leaves the target as it was.
  void Discard();

  // Something has failed: the file will not be committed.
  bool Failed() const { return !FError.empty(); }
  // One line naming the path and the reason ("out.png: cannot write: No space left on
  // device"), with control characters of the path escaped; empty while all is well.
  const std::string& Error() const { return FError; }
  const std::string& Path() const { return FPath; }

 private:
  void Fail(const std::string& what, int errorNumber);
  bool Flush();
  void Close();

  // Writes the target itself; regular: it is truncated to what was written on Commit().
  void OpenInPlace(bool regular);

  std::string FPath;       // as given
  std::string FTarget;     // the file to replace (what a symbolic link names)
  std::string FTemporary;  // empty when writing in place
  std::string FBuffer;
  std::string FError;
  int FFd = -1;
  int FListed = -1;  // the temporary file's slot in the signal list
  bool FCommitted = false;
  bool FInPlaceRegular = false;
  off_t FWritten = 0;  // bytes written to the file so far
  // What the temporary file is given before the rename.
  mode_t FMode = 0600;
  bool FChangeOwner = false;
  uid_t FOwner = 0;
  gid_t FGroup = 0;
};

// Writes bytes to path through a TAtomicFile. Returns true on success; otherwise error
// holds the file's Error().
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Whether writes to the paths a and b would write one file: the same device and inode when
// it exists (its symbolic links followed), or else the same name in the same folder once
// links and the folder are resolved ("./same.png" and "same.png"). A path whose links
// cannot be followed is one file only with the same spelling.
bool SameOutputFile(const std::string& a, const std::string& b);

}  // namespace host
