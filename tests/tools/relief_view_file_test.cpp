// relief-view's form file: the watch sees the ways editors save and nothing else, and a
// replacement is whole or not at all.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tools/relief_view/relief_view_file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/files.h"

namespace {

using relief_view::TFileWatcher;
using test_support::Slurp;
using test_support::WriteFile;

class FormFile : public test_support::TScratchFolderTest {
 protected:
  FormFile() : TScratchFolderTest("relief-view-file") {}
  void SetUp() override {
    TScratchFolderTest::SetUp();
    if (HasFatalFailure()) return;
    Path = Dir + "/form.txt";
    WriteFile(Path, "old");
  }

  std::string Path;
};

TEST_F(FormFile, TheWatchSeesEveryWayOfSavingTheFileAndNothingElse) {
  struct TCase {
    const char* What;
    std::function<void(const std::string& dir, const std::string& path)> Act;
    bool Changed;
  };
  const TCase cases[] = {
      {"written in place", [](auto&, auto& path) { WriteFile(path, "new"); }, true},
      {"a new file renamed over it",
       [](auto& dir, auto& path) {
         WriteFile(dir + "/form.txt.tmp", "new");
         std::filesystem::rename(dir + "/form.txt.tmp", path);
       },
       true},
      {"another file of the folder written", [](auto& dir, auto&) { WriteFile(dir + "/other.txt", "x"); }, false},
      {"another file renamed", [](auto& dir, auto&) { std::filesystem::rename(dir + "/other.txt", dir + "/o2.txt"); },
       false},
      {"the file read", [](auto&, auto& path) { Slurp(path); }, false},
      {"nothing at all", [](auto&, auto&) {}, false},
  };
  TFileWatcher watcher(Path);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Act(Dir, Path);
    EXPECT_EQ(watcher.Changed(), c.Changed);
    EXPECT_FALSE(watcher.Changed()) << "every event was read at once";
  }
}

TEST_F(FormFile, AFolderThatCannotBeWatchedIsAnError) {
  EXPECT_THROW(TFileWatcher(Dir + "/no/such/form.txt"), std::system_error);
}

TEST_F(FormFile, ReadingHoldsTheInputLimitsOfDescriptions) {
  const std::string big = Dir + "/big.txt";
  WriteFile(big, "");
  // Sparse, all NUL bytes: refused by its size before any of it is read.
  std::filesystem::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  const struct {
    std::string Path;
    std::string Error;
  } cases[] = {
      {"/dev/zero", "/dev/zero:1:1: NUL byte in input"},  // endless
      {big, big + ": input is larger than 64 MiB, the limit of a form description"},
      {Dir + "/missing.txt", "cannot read '" + Dir + "/missing.txt': No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    std::string text = "before", error;
    EXPECT_FALSE(relief_view::ReadWholeFile(c.Path, text, error));
    EXPECT_EQ(error, c.Error);
  }
  std::string text, error;
  EXPECT_TRUE(relief_view::ReadWholeFile(Path, text, error)) << error;
  EXPECT_EQ(text, "old");
}

}  // namespace
