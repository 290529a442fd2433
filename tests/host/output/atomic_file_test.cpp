// Files written whole or not at all: every failure fails, leaves the target as it was
// and leaves no temporary file behind.

#include "host/output/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>

#include "support/files.h"

namespace host {
namespace {

using test_support::Slurp;

class AtomicFile : public test_support::TScratchFolderTest {
 protected:
  AtomicFile() : TScratchFolderTest("atomic-file-test") {}
};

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
