// Files written whole or not at all: every failure fails, leaves the target as it was
// and leaves no temporary file behind.

#include "host/output/atomic_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace host {
namespace {

// Gives each test a new folder under /tmp and removes it afterwards. Names lists the folder's
// whole contents, so comparing it with an exact set also shows a temporary file left beside the
// target.
class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp puts the chosen name over the X's in place.
    char dir[] = "/tmp/atomic-file-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }

  std::string Put(const std::string& name, const std::string& text) {
    const std::string path = Dir + "/" + name;
    // The stream is a temporary: the file is flushed and closed when this statement ends, before
    // the test uses the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A file that cannot be opened reads as an empty string, just like an empty file.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the test's folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    DIR* d = opendir(Dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    if (d) closedir(d);
    return names;
  }
  std::string Dir;
};

TEST_F(AtomicFile, ReplacesTheTargetWholeKeepingItsPermissionsAndLinks) {
  const std::string target = Put("out.txt", "old contents");
  // Neither the 0600 of mkstemp nor the 0644 common for new files, so a mode that was not carried
  // over shows up.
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
  // A regular file that the third case uses as a folder, which gives ENOTDIR.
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
  // Only the result of Commit is checked, so it does not matter whether the failure came up in
  // Write or later.
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Error(), "/dev/full: cannot write: No space left on device");
}

TEST_F(AtomicFile, AWriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  const std::string target = Put("out.txt", "old contents");
  // A file size limit of 64 KiB: writing past it fails with EFBIG once SIGXFSZ is ignored.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
  // without privileges.
  struct rlimit limit = saved;
  limit.rlim_cur = 64 * 1024;
  auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error;
  // 1 << 20 is 1,048,576 bytes, sixteen times the limit of 65,536, so some data fits before the
  // write fails.
  const bool written = WriteFileAtomically(target, std::string(1 << 20, 'n'), error);
  // Limit and signal apply to the whole process, so both are put back before the checks below
  // write output or leave the test.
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
  // This object is still alive when Names is read below, so Discard or Commit has to remove the
  // temporary, not the destructor.
  TAtomicFile file(target);
  file.Write("half of it");
  file.Discard();
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(Slurp(target), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"out.txt"});
}

}  // namespace
}  // namespace host
