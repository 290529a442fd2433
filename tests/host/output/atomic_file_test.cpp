// Files written whole or not at all: every failure fails, leaves the target as it was
// and leaves no temporary file behind.

#include "host/output/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace host {
namespace {

using test_support::Slurp;

class AtomicFile : public test_support::TScratchFolderTest {
 protected:
  AtomicFile() : TScratchFolderTest("atomic-file-test") {}

  // The one name in Dir that is not one of known: the temporary file being written.
  std::string Temporary(const std::set<std::string>& known) const {
    std::string found;
    for (const std::string& name : Names())
      if (!known.count(name)) found = name;
    return found.empty() ? found : Dir + "/" + found;
  }
  static struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
  }
};

// The user and group nobody and nogroup, which no test process runs as.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Runs act in a child process that has become nobody:nogroup; its exit code is act's
// result (0 for true). Only root may become another user.
int AsNobody(const std::function<bool()>& act) {
  const pid_t child = fork();
  if (child == 0) {
    const bool became = setgroups(0, nullptr) == 0 && setgid(kNoGroup) == 0 && setuid(kNobody) == 0;
    _exit(became ? (act() ? 0 : 1) : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AtomicFile, ReplacesTheTargetWholeKeepingItsPermissionsAndLinks) {
  const std::string target = Put("out.txt", "old contents");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  ASSERT_EQ(symlink("out.txt", (Dir + "/link.txt").c_str()), 0);
  const std::string big(300 * 1024, 'n');  // several buffers' worth
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(Dir + "/link.txt", big, error)) << error;
  EXPECT_EQ(Slurp(target), big);
  struct stat st {};
  ASSERT_EQ(lstat((Dir + "/link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(st.st_ino, before.st_ino) << "a new file took the name: a reader never sees half of it";
  EXPECT_EQ(Names(), (std::set<std::string>{"out.txt", "link.txt"}));
}

TEST_F(AtomicFile, OnlyTheWritersUserMayOpenTheTemporaryUntilItTakesTheTargetsMode) {
  const struct {
    const char* Name;
    bool Exists;
    mode_t Mode;  // of the existing target
    mode_t Umask;
    mode_t Result;
  } cases[] = {
      {"ReadableByAll", true, 0644, 022, 0644}, {"Private", true, 0600, 022, 0600},
      {"Executable", true, 0755, 077, 0755},    {"NewUmask022", false, 0, 022, 0644},
      {"NewUmask077", false, 0, 077, 0600},     {"NewUmask002", false, 0, 002, 0664},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string target = Dir + "/" + c.Name;
    if (c.Exists) {
      Put(c.Name, "old");
      ASSERT_EQ(chmod(target.c_str(), c.Mode), 0);
    }
    const std::set<std::string> known = Names();
    const mode_t savedMask = umask(c.Umask);
    {
      TAtomicFile file(target);
      ASSERT_FALSE(file.Failed()) << file.Error();
      file.Write(std::string(200 * 1024, 'n'));  // past the buffer: bytes are in the file
      const std::string temporary = Temporary(known);
      ASSERT_FALSE(temporary.empty());
      EXPECT_EQ(Stat(temporary).st_mode & 07777, 0600u);
      EXPECT_TRUE(file.Commit()) << file.Error();
    }
    umask(savedMask);
    EXPECT_EQ(Stat(target).st_mode & 07777, c.Result);
    EXPECT_EQ(Slurp(target).size(), 200u * 1024);
  }
}

TEST_F(AtomicFile, EachWritesTemporaryIsTheTargetsHiddenNameWithSixLettersDrawnAnew) {
  // ".NAME.XXXXXX.tmp" beside the target, its six letters and digits drawn for each write:
  // a repeated tag, or one letter six times, is a name that can be foreseen.
  const std::string target = Put("picture.png", "old");
  const std::set<std::string> known = Names();
  const std::string prefix = ".picture.png.", suffix = ".tmp";
  std::set<std::string> tags;
  constexpr std::size_t kWrites = 40;
  for (std::size_t i = 0; i < kWrites; ++i) {
    TAtomicFile file(target);
    ASSERT_FALSE(file.Failed()) << file.Error();
    const std::string temporary = Temporary(known);
    ASSERT_FALSE(temporary.empty());
    const std::string name = temporary.substr(Dir.size() + 1);
    ASSERT_EQ(name.size(), prefix.size() + 6 + suffix.size()) << name;
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_EQ(name.substr(prefix.size() + 6), suffix);
    const std::string tag = name.substr(prefix.size(), 6);
    EXPECT_EQ(tag.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << tag;
    EXPECT_NE(tag.find_first_not_of(tag[0]), std::string::npos) << tag;
    tags.insert(tag);
    EXPECT_TRUE(file.Commit()) << file.Error();
  }
  EXPECT_EQ(tags.size(), kWrites) << "a tag came twice";
  EXPECT_EQ(Names(), known);
}

TEST_F(AtomicFile, AReplacedFileKeepsItsOwnerGroupAndSpecialBits) {
  const bool root = geteuid() == 0;
  // Groups this process may give its own files: its own, and any supplementary one.
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  getgroups(static_cast<int>(groups.size()), groups.data());
  const gid_t otherGroup = groups.empty() ? getegid() : groups.back();
  const struct {
    const char* Name;
    bool NeedsRoot;
    uid_t Owner;
    gid_t Group;
    mode_t Mode;
  } cases[] = {
      // Anyone: a set-user-ID file of one's own stays one; a group of one's own stays.
      {"OwnSetUserId", false, geteuid(), getegid(), 04755},
      {"OwnGroup", false, geteuid(), otherGroup, 0640},
      // Root gives the new file back to its owner, and the special bits with it.
      {"NobodysFile", true, kNobody, kNoGroup, 0640},
      {"NobodysSetUserId", true, kNobody, kNoGroup, 04755},
      {"NobodysSetGroupId", true, kNobody, kNoGroup, 02755},
      {"RootsGroupOnNobodysFile", true, kNobody, 0, 0660},
  };
  int ran = 0;
  for (const auto& c : cases) {
    if (c.NeedsRoot && !root) continue;
    SCOPED_TRACE(c.Name);
    ++ran;
    const std::string target = Put(c.Name, "old contents");
    ASSERT_EQ(chown(target.c_str(), c.Owner, c.Group), 0);
    ASSERT_EQ(chmod(target.c_str(), c.Mode), 0);
    const ino_t before = Stat(target).st_ino;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "new contents", error)) << error;
    const struct stat after = Stat(target);
    EXPECT_NE(after.st_ino, before) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, c.Owner);
    EXPECT_EQ(after.st_gid, c.Group);
    EXPECT_EQ(after.st_mode & 07777, c.Mode);
    EXPECT_EQ(Slurp(target), "new contents");
  }
  EXPECT_EQ(ran, root ? 6 : 2);
  EXPECT_EQ(Names().size(), static_cast<std::size_t>(ran)) << "no temporary file left";
}

TEST_F(AtomicFile, AFileItsWriterMayNotGiveAwayIsWrittenInPlace) {
  // As nobody, in a folder anyone may write: root's file, and nobody's own file of a group
  // nobody is not in. Replaced, either would change hands; written in place, neither does.
  if (geteuid() != 0) {
    // Another user's file cannot be made without root; what a user may replace is replaced.
    const std::string own = Put("own.txt", "old");
    const ino_t before = Stat(own).st_ino;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(own, "new", error)) << error;
    EXPECT_NE(Stat(own).st_ino, before);
    return;
  }
  ASSERT_EQ(chmod(Dir.c_str(), 0777), 0);
  const struct {
    const char* Name;
    uid_t Owner;
    gid_t Group;
    mode_t Mode;
  } cases[] = {{"roots.txt", 0, 0, 0666}, {"nobodys-in-roots-group.txt", kNobody, 0, 0664}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string target = Put(c.Name, "old contents, longer than the new");
    ASSERT_EQ(chown(target.c_str(), c.Owner, c.Group), 0);
    ASSERT_EQ(chmod(target.c_str(), c.Mode), 0);
    const ino_t before = Stat(target).st_ino;
    EXPECT_EQ(AsNobody([&] {
                std::string error;
                return WriteFileAtomically(target, "new contents", error);
              }),
              0);
    const struct stat after = Stat(target);
    EXPECT_EQ(after.st_ino, before);
    EXPECT_EQ(after.st_uid, c.Owner);
    EXPECT_EQ(after.st_gid, c.Group);
    EXPECT_EQ(after.st_mode & 07777, c.Mode);
    EXPECT_EQ(Slurp(target), "new contents");
  }
  EXPECT_EQ(Names().size(), 2u) << "no temporary file left";
  // A file it may not write either is refused, and left as it was.
  const std::string locked = Put("locked.txt", "root's");
  ASSERT_EQ(chmod(locked.c_str(), 0644), 0);
  EXPECT_EQ(AsNobody([&] {
              std::string error;
              return !WriteFileAtomically(locked, "nobody's", error) &&
                     error == locked + ": cannot write: Permission denied";
            }),
            0);
  EXPECT_EQ(Slurp(locked), "root's");
}

TEST_F(AtomicFile, ALinkStaysALinkAndTheFileItNamesIsMadeWhenThereIsNone) {
  ASSERT_EQ(mkdir((Dir + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("made.txt", (Dir + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("sub/../chained", (Dir + "/first").c_str()), 0);
  ASSERT_EQ(symlink((Dir + "/sub/end.txt").c_str(), (Dir + "/chained").c_str()), 0);
  const struct {
    const char* Link;
    const char* Made;
  } cases[] = {{"dangling", "made.txt"}, {"first", "sub/end.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Link);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(Dir + "/" + c.Link, c.Made, error)) << error;
    struct stat st {};
    ASSERT_EQ(lstat((Dir + "/" + c.Link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(Dir + "/" + c.Made), c.Made);
  }
  // Links that end nowhere a file can be made, or never end.
  ASSERT_EQ(symlink("nowhere/x.txt", (Dir + "/lost").c_str()), 0);
  ASSERT_EQ(symlink("loop-b", (Dir + "/loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (Dir + "/loop-b").c_str()), 0);
  for (const auto& [link, reason] :
       {std::pair{"lost", "No such file or directory"}, std::pair{"loop-a", "Too many levels of symbolic links"}}) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(Dir + "/" + link, "x", error));
    EXPECT_EQ(error, Dir + "/" + link + ": cannot write: " + reason);
  }
  EXPECT_EQ(Names(),
            (std::set<std::string>{"sub", "dangling", "made.txt", "first", "chained", "lost", "loop-a", "loop-b"}));
}

TEST_F(AtomicFile, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  // A folder anyone may write and only owners delete from, as /tmp: a link owned by another
  // user there could send the write anywhere, so it is refused; one's own link is followed.
  const std::string shared = Dir + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  ASSERT_EQ(symlink("../aimed.txt", (shared + "/own").c_str()), 0);
  std::string error;
  EXPECT_TRUE(WriteFileAtomically(shared + "/own", "mine", error)) << error;
  EXPECT_EQ(Slurp(Dir + "/aimed.txt"), "mine");
  if (geteuid() != 0) return;  // only root can make a link another user owns
  ASSERT_EQ(AsNobody([&] { return symlink("../planted.txt", (shared + "/planted").c_str()) == 0; }), 0);
  for (const char* target : {"planted.txt", "aimed.txt"}) {  // to a file to make, and to one there
    SCOPED_TRACE(target);
    ASSERT_EQ(unlink((shared + "/planted").c_str()), 0);
    ASSERT_EQ(
        AsNobody([&] { return symlink((std::string("../") + target).c_str(), (shared + "/planted").c_str()) == 0; }),
        0);
    EXPECT_FALSE(WriteFileAtomically(shared + "/planted", "root's", error));
    EXPECT_EQ(error, shared + "/planted: cannot write: Permission denied");
  }
  EXPECT_EQ(Slurp(Dir + "/aimed.txt"), "mine");
  EXPECT_EQ(Names(), (std::set<std::string>{"shared", "aimed.txt"}));
}

TEST(SameOutputFile, PathsAreOneFileByWhatTheyResolveTo) {
  const std::string dir = test_support::MakeScratchFolder("same-output");
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  test_support::WriteFile(dir + "/same.png", "x");
  test_support::WriteFile(dir + "/other.png", "y");
  ASSERT_EQ(link((dir + "/same.png").c_str(), (dir + "/hard.png").c_str()), 0);
  ASSERT_EQ(symlink("same.png", (dir + "/soft.png").c_str()), 0);
  ASSERT_EQ(symlink("sub/new.png", (dir + "/dangling.png").c_str()), 0);
  const struct {
    std::string A, B;
    bool Same;
  } cases[] = {
      {"same.png", "same.png", true},          {"same.png", "./same.png", true},
      {"same.png", "sub/../same.png", true},   {"same.png", "hard.png", true},
      {"soft.png", "same.png", true},          {"same.png", "other.png", false},
      {"new.png", "./new.png", true},  // neither made yet
      {"sub/new.png", "./sub//new.png", true}, {"dangling.png", "sub/new.png", true},
      {"new.png", "sub/new.png", false},       {"new.png", "same.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A + " and " + c.B);
    EXPECT_EQ(SameOutputFile(dir + "/" + c.A, dir + "/" + c.B), c.Same);
  }
  test_support::RemoveFolder(dir);
}

TEST_F(AtomicFile, ATargetThatCannotBeWrittenFailsNamingPathAndReason) {
  Put("file", "x");
  ASSERT_EQ(mkdir((Dir + "/folder").c_str(), 0755), 0);
  const struct {
    std::string Name, Reason;
  } cases[] = {
      {"missing/out.txt", "cannot write: No such file or directory"},
      {"folder", "cannot write: Is a directory"},
      {"file/out.txt", "cannot write: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(Dir + "/" + c.Name, "data", error));
    EXPECT_EQ(error, Dir + "/" + c.Name + ": " + c.Reason);
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"file", "folder"}));
}

TEST_F(AtomicFile, AFullDeviceWrittenInPlaceFails) {
  // /dev/full is no regular file: it is written in place, and every write fails.
  TAtomicFile file("/dev/full");
  ASSERT_FALSE(file.Failed()) << file.Error();
  file.Write(std::string(1000, 'x'));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Error(), "/dev/full: cannot write: No space left on device");
}

TEST_F(AtomicFile, AWriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  const std::string target = Put("out.txt", "old contents");
  // A file size limit of 64 KiB: writing past it fails with EFBIG once SIGXFSZ is ignored.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limit = saved;
  limit.rlim_cur = 64 * 1024;
  auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error;
  const bool written = WriteFileAtomically(target, std::string(1 << 20, 'n'), error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, target + ": cannot write: File too large");
  EXPECT_EQ(Slurp(target), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"out.txt"});
}

TEST_F(AtomicFile, AFileGivenUpOrFailedBeforeCommitLeavesTheTarget) {
  const std::string target = Put("out.txt", "old contents");
  {
    TAtomicFile file(target);
    file.Write("half of it");
  }  // destroyed uncommitted, as when an exception passes
  EXPECT_EQ(Slurp(target), "old contents");
  TAtomicFile file(target);
  file.Write("half of it");
  file.Discard();
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(Slurp(target), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"out.txt"});
}

}  // namespace
}  // namespace host
