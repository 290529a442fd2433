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

// Acts on real files in a scratch folder and checks what TFileWatcher reports and what
// ReadWholeFile returns. The fixture gets the folder from its base class and puts a small form in
// it before each test. The watcher tables use one watcher each: a row changes the disk, Changed()
// must give the row's answer, and a second call must give false. Rows run in order on the same
// folder, so later ones rely on what earlier ones left.
class FormFile : public test_support::TScratchFolderTest {
 protected:
  FormFile() : TScratchFolderTest("relief-view-file") {}
  void SetUp() override {
    TScratchFolderTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the form would be written under a folder that may not exist.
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
         // The rename puts a different file at the path, so a watch on the old file alone would
         // miss this save.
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

// The watch follows what the path resolves to. Each step acts on the disk and says
// whether the watcher must report it; after each, the file read through FORM's path holds
// what the step says.
TEST_F(FormFile, TheWatchFollowsLinksAndFoldersAsTheyAreReplaced) {
  namespace fs = std::filesystem;
  struct TStep {
    const char* What;
    std::function<void(const std::string& dir)> Act;
    // A FORM that can no longer be reached is not reported: renaming its folder away gives false,
    // and so does making the folder again while it is empty.
    bool Changed;
    const char* Reads;  // what FORM reads as afterwards; null: it cannot be read
  };
  // FORM is dir/forms/form.txt, a link to dir/a/one.txt.
  fs::create_directories(Dir + "/a");
  fs::create_directories(Dir + "/b");
  fs::create_directories(Dir + "/forms");
  WriteFile(Dir + "/a/one.txt", "one");
  WriteFile(Dir + "/b/two.txt", "two");
  // A relative target is resolved from the folder holding the link, so this reaches dir/a/one.txt.
  fs::create_symlink("../a/one.txt", Dir + "/forms/form.txt");
  const TStep steps[] = {
      {"the link's target written in place", [](auto& d) { WriteFile(d + "/a/one.txt", "one, again"); }, true,
       "one, again"},
      {"the link's target replaced by a rename",
       [](auto& d) {
         WriteFile(d + "/a/one.new", "one, renamed");
         fs::rename(d + "/a/one.new", d + "/a/one.txt");
       },
       true, "one, renamed"},
      {"a new link renamed over FORM",
       [](auto& d) {
         // A symlink cannot be created over an existing name, so it is made aside and renamed. The
         // rename replaces the link itself and leaves a/one.txt alone.
         fs::create_symlink("../b/two.txt", d + "/forms/link.new");
         fs::rename(d + "/forms/link.new", d + "/forms/form.txt");
       },
       true, "two"},
      {"the old target is no longer FORM", [](auto& d) { WriteFile(d + "/a/one.txt", "one, unseen"); }, false, "two"},
      {"the new target written", [](auto& d) { WriteFile(d + "/b/two.txt", "two, again"); }, true, "two, again"},
      {"FORM removed and made again as a link, as ln -sf does",
       [](auto& d) {
         // Both calls finish before the watcher is asked, so it must answer for the final link,
         // not for the gap between them.
         fs::remove(d + "/forms/form.txt");
         fs::create_symlink(d + "/a/one.txt", d + "/forms/form.txt");
       },
       true, "one, unseen"},
      {"FORM's folder renamed away", [](auto& d) { fs::rename(d + "/forms", d + "/forms.old"); }, false, nullptr},
      {"an edit in the folder that went away", [](auto& d) { WriteFile(d + "/a/one.txt", "gone"); }, false, nullptr},
      {"the folder made again, empty", [](auto& d) { fs::create_directories(d + "/forms"); }, false, nullptr},
      {"a new FORM written in it", [](auto& d) { WriteFile(d + "/forms/form.txt", "three"); }, true, "three"},
      {"the new FORM written again", [](auto& d) { WriteFile(d + "/forms/form.txt", "three, again"); }, true,
       "three, again"},
      {"the old folder's file", [](auto& d) { WriteFile(d + "/forms.old/form.txt", "x"); }, false, "three, again"},
      {"the folder replaced at once by another holding FORM",
       [](auto& d) {
         // The new folder is filled before it takes the name, so no write follows the renames: the
         // watcher has to notice from the change of folder. forms.old is already taken by an
         // earlier step, hence forms.older.
         fs::create_directories(d + "/next");
         WriteFile(d + "/next/form.txt", "four");
         fs::rename(d + "/forms", d + "/forms.older");
         fs::rename(d + "/next", d + "/forms");
       },
       true, "four"},
      {"and that FORM written", [](auto& d) { WriteFile(d + "/forms/form.txt", "four, again"); }, true, "four, again"},
  };
  TFileWatcher watcher(Dir + "/forms/form.txt");
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    step.Act(Dir);
    EXPECT_EQ(watcher.Changed(), step.Changed);
    EXPECT_FALSE(watcher.Changed()) << "every event was read at once";
    std::string text, error;
    const bool read = relief_view::ReadWholeFile(Dir + "/forms/form.txt", text, error);
    EXPECT_EQ(read, step.Reads != nullptr) << error;
    // The expectations above do not stop the test, so this keeps a null Reads or a failed read out
    // of the comparison.
    if (step.Reads && read) {
      EXPECT_EQ(text, step.Reads);
    }
  }
}

// A missing folder fails at construction, while one that vanishes later is waited for, as in the
// steps above.
TEST_F(FormFile, AFolderThatCannotBeWatchedIsAnError) {
  EXPECT_THROW(TFileWatcher(Dir + "/no/such/form.txt"), std::system_error);
}

TEST_F(FormFile, ReadingHoldsTheInputLimitsOfDescriptions) {
  const std::string big = Dir + "/big.txt";
  // resize_file needs an existing file. The size it then gets is 64 * 1048576 + 1 = 67108865
  // bytes, one past the limit.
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
