#pragma once
// Files written whole or not at all. The bytes go to a temporary file in the target's
// folder, which is flushed to the disk and then renamed over the target: a reader sees
// either the old file or the whole new one, never a part, and any number of writers of
// one target leave one of their files whole. On any failure the temporary file is removed
// and the target is left as it was.
//
// A target that exists and is not a regular file (a terminal, a pipe, /dev/null) is
// written in place, as there is no file to replace; a symbolic link to a regular file
// stays a link, and the file it points to is replaced. A replaced file keeps its
// permissions; a new one gets those of any new file (0666 less the umask).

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

  std::string FPath;       // as given
  std::string FTarget;     // the file to replace (the link's target for a symbolic link)
  std::string FTemporary;  // empty when writing in place
  std::string FBuffer;
  std::string FError;
  int FFd = -1;
  bool FCommitted = false;
};

// Writes bytes to path through a TAtomicFile. Returns true on success; otherwise error
// holds the file's Error().
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace host
