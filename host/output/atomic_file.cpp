#include "host/output/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "host/core/message_text.h"

namespace host {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
// Room left in a file name for the temporary file's dot, random part and suffix.
constexpr std::size_t kMaxBaseBytes = 200;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh name beside target: ".NAME.XXXXXX.tmp", created exclusively with the mode of
// any new file. Returns the descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, std::string& name) {
  static std::mt19937 generator{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string folder = FolderOf(target);
  const std::string base = BaseOf(target).substr(0, kMaxBaseBytes);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tag(6, ' ');
    for (char& c : tag) c = kLetters[generator() % (sizeof kLetters - 1)];
    name = (folder == "/" ? "" : folder) + "/." + base + "." + tag + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Syncs a folder so that a rename in it survives a crash. Best effort: some file systems
// cannot sync a folder, and the file is in place by then.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TAtomicFile::TAtomicFile(std::string path) : FPath(std::move(path)), FTarget(FPath) {
  struct stat target {};
  const bool exists = ::stat(FPath.c_str(), &target) == 0;
  if (!exists && errno != ENOENT) {
    Fail("cannot write", errno);
  } else if (exists && S_ISDIR(target.st_mode)) {
    Fail("cannot write", EISDIR);
  } else if (exists && !S_ISREG(target.st_mode)) {
    FFd = ::open(FPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (FFd < 0) Fail("cannot write", errno);
  } else {
    struct stat link {};
    if (exists && ::lstat(FPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* resolved = ::realpath(FPath.c_str(), nullptr);
      if (!resolved) {
        Fail("cannot write", errno);
        return;
      }
      FTarget = resolved;
      std::free(resolved);
    }
    FFd = CreateTemporary(FTarget, FTemporary);
    if (FFd < 0) {
      Fail("cannot write", errno);
      FTemporary.clear();
    } else if (exists && ::fchmod(FFd, target.st_mode & 07777) != 0) {
      Fail("cannot set the permissions of the new file", errno);  // a replaced file keeps its permissions
    }
  }
}

TAtomicFile::~TAtomicFile() {
  if (!FCommitted) Discard();
}

void TAtomicFile::Fail(const std::string& what, int errorNumber) {
  if (FError.empty()) FError = EscapeControls(FPath) + ": " + what + ": " + std::strerror(errorNumber);
}

bool TAtomicFile::Write(const void* data, std::size_t size) {
  if (Failed() || FCommitted) return false;
  FBuffer.append(static_cast<const char*>(data), size);
  return FBuffer.size() < kBufferBytes || Flush();
}

bool TAtomicFile::Flush() {
  std::size_t done = 0;
  while (done < FBuffer.size()) {
    const ssize_t n = ::write(FFd, FBuffer.data() + done, FBuffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("cannot write", n < 0 ? errno : EIO);
      FBuffer.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  FBuffer.clear();
  return true;
}

void TAtomicFile::Close() {
  if (FFd >= 0 && ::close(FFd) != 0) Fail("cannot write", errno);
  FFd = -1;
}

bool TAtomicFile::Commit() {
  if (FCommitted) return true;
  if (!Failed()) Flush();
  // A device or pipe written in place cannot always be synced; a regular file must be.
  if (!Failed() && !FTemporary.empty() && ::fsync(FFd) != 0) Fail("cannot write", errno);
  Close();
  if (!Failed() && !FTemporary.empty() && ::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
    Fail("cannot replace the file", errno);
  if (Failed()) {
    Discard();
    return false;
  }
  if (!FTemporary.empty()) SyncFolder(FolderOf(FTarget));
  FTemporary.clear();
  FCommitted = true;
  return true;
}

void TAtomicFile::Discard() {
  Close();
  if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
  FTemporary.clear();
  FBuffer.clear();
  if (!FCommitted && FError.empty()) FError = EscapeControls(FPath) + ": not written";
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  TAtomicFile file(path);
  file.Write(bytes);
  if (file.Commit()) return true;
  error = file.Error();
  return false;
}

}  // namespace host
