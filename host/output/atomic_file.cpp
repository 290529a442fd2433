#include "host/output/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/core/message_text.h"
#include "host/core/temporary_files.h"

namespace host {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
// Room left in a file name for the temporary file's dot, random part and suffix.
constexpr std::size_t kMaxBaseBytes = 200;
// Symbolic links followed from the name given before giving up, as the kernel does.
constexpr int kMaxLinks = 40;
constexpr unsigned kCapChown = 0;  // the capability's bit in CapEff

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the kernel says of this process for new files and owners: the file mode creation
// mask, and whether it may give a file to any owner (CAP_CHOWN). Read from
// /proc/self/status, which reads the mask without changing it. A write reads them only
// when it needs one (a new file's mode, or an owner and group its user and groups cannot
// give), so at most once, and again at each such write, as the mask may have changed.
struct TProcessRights {
  mode_t Umask = 022;
  bool MayChown = false;
};

TProcessRights ProcessRights() {
  TProcessRights rights;
  rights.MayChown = ::geteuid() == 0;
  bool haveUmask = false;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      rights.Umask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
      haveUmask = true;
    } else if (line.rfind("CapEff:", 0) == 0) {
      rights.MayChown = (std::strtoull(line.c_str() + 7, nullptr, 16) >> kCapChown) & 1;
    }
  }
  if (!haveUmask) {
    // Without /proc the mask can only be read by setting it; it is put back at once.
    rights.Umask = ::umask(022);
    ::umask(rights.Umask);
  }
  return rights;
}

// Whether gid is this process's effective group or one of its supplementary groups.
bool InGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0 && ::getgroups(count, groups.data()) < 0) return false;
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether this process may give a file it owns the owner uid and the group gid: its own
// user and one of its groups, or any with CAP_CHOWN (asked only when they are not those).
bool MayGive(uid_t ownUid, uid_t uid, gid_t gid) {
  if (uid == ownUid && InGroup(gid)) return true;
  return ProcessRights().MayChown;
}

// Whether a link may be followed: not one that another user planted in a folder anyone may
// write and only owners may delete from (/tmp), unless that user owns the folder. This is
// the kernel's rule for protected symbolic links, kept whatever the system sets, since the
// links are read here and the kernel never follows them.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
  if (linkStat.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || linkStat.st_uid == folder.st_uid;
}

// The file a write to path makes or replaces: path with its symbolic links followed, also
// a link that names no file yet (the file it names is made). Returns false with errno set
// when a link cannot be read or may not be followed, or the links do not end.
bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    if (hops == kMaxLinks) {
      errno = ELOOP;
      return false;
    }
    if (!MayFollow(target, st)) {
      errno = EACCES;
      return false;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0) return false;
    const std::string named(buffer.data(), static_cast<std::size_t>(n));
    const std::string folder = FolderOf(target);
    target = named.front() == '/' || target.find('/') == std::string::npos ? named : folder + "/" + named;
  }
}

// A fresh name beside target: ".NAME.XXXXXX.tmp", created exclusively, readable and
// writable by this process's user alone, and listed for removal on SIGINT and SIGTERM.
// Returns the descriptor, or -1 with errno set. The six letters of each name come from 64
// bits of the kernel's randomness drawn for it (one getrandom call), so no name can be
// foreseen from an earlier one; O_EXCL keeps it unique. 36^6 is far below 2^64, so the
// letters are as good as uniform.
int CreateTemporary(const std::string& target, std::string& name, int& slot) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  const std::string folder = FolderOf(target);
  const std::string base = BaseOf(target).substr(0, kMaxBaseBytes);
  const TTemporarySignalBlock block;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = 0;
    ::arc4random_buf(&bits, sizeof bits);
    std::string tag(6, ' ');
    for (char& c : tag) {
      c = kLetters[bits % kLetterCount];
      bits /= kLetterCount;
    }
    name = (folder == "/" ? "" : folder) + "/." + base + "." + tag + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) slot = ListTemporaryFile(name.c_str());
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

TAtomicFile::TAtomicFile(std::string path) : FPath(std::move(path)) {
  if (!FollowLinks(FPath, FTarget)) {
    Fail("cannot write", errno);
    return;
  }
  struct stat target {};
  const bool exists = ::stat(FTarget.c_str(), &target) == 0;
  if (!exists && errno != ENOENT) {
    Fail("cannot write", errno);
  } else if (exists && S_ISDIR(target.st_mode)) {
    Fail("cannot write", EISDIR);
  } else if (exists && !S_ISREG(target.st_mode)) {
    OpenInPlace(false);
  } else {
    FFd = CreateTemporary(FTarget, FTemporary, FListed);
    struct stat made {};
    if (FFd < 0) {
      Fail("cannot write", errno);
      FTemporary.clear();
    } else if (!exists) {
      FMode = 0666 & ~ProcessRights().Umask;
    } else if (::fstat(FFd, &made) != 0) {
      Fail("cannot write", errno);
    } else if (made.st_uid == target.st_uid && made.st_gid == target.st_gid) {
      FMode = target.st_mode & 07777;
    } else if (MayGive(made.st_uid, target.st_uid, target.st_gid)) {
      FMode = target.st_mode & 07777;
      FOwner = target.st_uid;
      FGroup = target.st_gid;
      FChangeOwner = true;
    } else {
      // Another user's file, or one of a group this process is not in: replaced, it would
      // change hands. It is overwritten in place instead, as editors do.
      Discard();
      FError.clear();
      OpenInPlace(true);
    }
  }
}

void TAtomicFile::OpenInPlace(bool regular) {
  FFd = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC);
  if (FFd < 0) Fail("cannot write", errno);
  FInPlaceRegular = regular;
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
  FWritten += static_cast<off_t>(done);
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
  if (!Failed() && FInPlaceRegular && ::ftruncate(FFd, FWritten) != 0) Fail("cannot write", errno);
  if (!Failed() && !FTemporary.empty()) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits,
    // which the mode then gives back only where the owner and group are the target's.
    if (FChangeOwner && ::fchown(FFd, FOwner, FGroup) != 0) Fail("cannot keep the owner of the file", errno);
    if (!Failed() && ::fchmod(FFd, FMode) != 0) Fail("cannot set the permissions of the new file", errno);
  }
  // A device or pipe written in place cannot always be synced; a regular file must be.
  if (!Failed() && (!FTemporary.empty() || FInPlaceRegular) && ::fsync(FFd) != 0) Fail("cannot write", errno);
  Close();
  if (!Failed() && !FTemporary.empty()) {
    const TTemporarySignalBlock block;
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
      Fail("cannot replace the file", errno);
    } else {
      UnlistTemporaryFile(FListed);
      FListed = -1;
    }
  }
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
  if (!FTemporary.empty()) {
    const TTemporarySignalBlock block;
    ::unlink(FTemporary.c_str());
    UnlistTemporaryFile(FListed);
    FListed = -1;
  }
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

bool SameOutputFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::string targetA, targetB;
  if (!FollowLinks(a, targetA) || !FollowLinks(b, targetB)) return false;
  struct stat sa {
  }, sb{};
  const bool existsA = ::stat(targetA.c_str(), &sa) == 0, existsB = ::stat(targetB.c_str(), &sb) == 0;
  if (existsA || existsB) return existsA && existsB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // Neither is made yet: the same name in the same folder.
  if (BaseOf(targetA) != BaseOf(targetB)) return false;
  char* folderA = ::realpath(FolderOf(targetA).c_str(), nullptr);
  char* folderB = ::realpath(FolderOf(targetB).c_str(), nullptr);
  const bool same = folderA && folderB && std::strcmp(folderA, folderB) == 0;
  std::free(folderA);
  std::free(folderB);
  return same;
}

}  // namespace host
