// The fallback faces kept on disk: answers come back in a later process only while the key
// and every input they were found with are as they were; a torn, broken or foreign file
// gives no answers and does not stop a later one from being written; files are replaced
// whole.

#include <gtest/gtest.h>
#include <host/graphics/fallback_cache.h>
#include <host/graphics/font_config.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/files.h"

namespace host {
namespace {

using test_support::Slurp;
using test_support::WriteFile;

const TFallbackCache::TAnswer kSerif{true, {"/fonts/NotoSerifCJK-Regular.ttc", 2, "Noto Serif CJK SC"}};
const TFallbackCache::TAnswer kOdd{true, {"/my fonts/100% odd\tname.ttf", 0, "Odd Family %20"}};
const TFallbackCache::TAnswer kNone{};

// A configuration of a file, a font folder and a path where nothing is yet, in Dir; caches
// in Dir/cache/ over it.
class FallbackCache : public test_support::TScratchFolderTest {
 protected:
  FallbackCache() : TScratchFolderTest("relief-fallback-cache-test") {}
  void SetUp() override {
    TScratchFolderTest::SetUp();
    ASSERT_FALSE(Dir.empty());
    Conf = Put("fonts.conf", "<fontconfig><dir>fonts</dir></fontconfig>\n");
    Fonts = Dir + "/fonts";
    ASSERT_EQ(::mkdir(Fonts.c_str(), 0755), 0);
    Absent = Dir + "/user.conf";
    File = Dir + "/cache/relief-text/fallback-faces-test";
  }
  // The inputs as they are now, as a configuration loaded now would record them.
  const TFontConfigInputs& Inputs() {
    FInputs = TFontConfigInputs{true, {}};
    for (const std::string& path : {Absent, Conf, Fonts}) FInputs.States.emplace_back(path, PathState(path));
    return FInputs;
  }
  std::unique_ptr<TFallbackCache> Open(const std::string& key = "key 1") {
    return std::make_unique<TFallbackCache>(File, key, [this]() -> const TFontConfigInputs& { return Inputs(); });
  }
  // A cache in File with the three answers of the tests stored.
  void StoreAnswers() {
    auto cache = Open();
    cache->Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kSerif);
    cache->Store("Liberation Sans:bold:lang=", U"\U0001F468\u200D\U0001F469", kOdd);
    cache->Store("emoji:lang=", U"\U0010FFFD", kNone);
    cache->Flush();
  }
  // Whether a new cache in File gives back the first answer.
  bool Kept(const std::string& key = "key 1") {
    const std::optional<TFallbackCache::TAnswer> a = Open(key)->Find("Liberation Serif:lang=zh-cn", U"\u4E2D");
    return a.has_value() && *a == kSerif;
  }
  std::string Conf, Fonts, Absent, File;

 private:
  TFontConfigInputs FInputs;
};

TEST_F(FallbackCache, AnswersComeBackInALaterProcessAsTheyWereStored) {
  StoreAnswers();
  auto later = Open();
  EXPECT_EQ(later->Find("Liberation Serif:lang=zh-cn", U"\u4E2D"), kSerif);
  EXPECT_EQ(later->Find("Liberation Sans:bold:lang=", U"\U0001F468\u200D\U0001F469"), kOdd);
  EXPECT_EQ(later->Find("emoji:lang=", U"\U0010FFFD"), kNone) << "that no face covers it is an answer too";
  // Not stored: another cluster, another order, part of a stored cluster.
  EXPECT_EQ(later->Find("Liberation Serif:lang=zh-cn", U"\u6587"), std::nullopt);
  EXPECT_EQ(later->Find("Liberation Serif:lang=ja", U"\u4E2D"), std::nullopt);
  EXPECT_EQ(later->Find("Liberation Sans:bold:lang=", U"\U0001F468"), std::nullopt);
  // A new answer with the same inputs is written with those read, and a changed one replaces
  // its old line.
  later->Store("Liberation Serif:lang=ja", U"\u4E2D", kOdd);
  later->Store("emoji:lang=", U"\U0010FFFD", kSerif);
  later->Flush();
  auto third = Open();
  EXPECT_EQ(third->Find("Liberation Serif:lang=ja", U"\u4E2D"), kOdd);
  EXPECT_EQ(third->Find("emoji:lang=", U"\U0010FFFD"), kSerif);
  EXPECT_EQ(third->Find("Liberation Serif:lang=zh-cn", U"\u4E2D"), kSerif);
  EXPECT_EQ(third->Find("Liberation Sans:bold:lang=", U"\U0001F468\u200D\U0001F469"), kOdd);
  const std::string text = Slurp(File);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 3 + 4 + 1) << "magic and key, inputs, answers, end";
}

TEST_F(FallbackCache, AnswersAreWrittenAtAFlushThatHasNewOnes) {
  auto cache = Open();
  cache->Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kSerif);
  EXPECT_FALSE(Kept()) << "not written before the flush";
  cache->Flush();
  EXPECT_TRUE(Kept());
  const std::string written = PathState(File);
  // Nothing new: the file is left as it is (the same inode and times).
  usleep(10000);
  cache->Flush();
  cache->Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kSerif);
  cache->Flush();
  EXPECT_EQ(PathState(File), written);
  // A changed answer is new.
  cache->Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kNone);
  cache->Flush();
  EXPECT_NE(PathState(File), written);
  EXPECT_FALSE(Kept());
}

TEST_F(FallbackCache, AnswersGoWhenTheKeyOrAnyInputChanges) {
  const struct {
    const char* Name;
    std::function<void()> Change;
    std::string Key;
  } cases[] = {
      {"nothing changes", [] {}, "key 1"},
      {"another key", [] {}, "key 2"},
      {"a file's contents change", [this] { WriteFile(Conf, "<fontconfig></fontconfig>\n"); }, "key 1"},
      {"a file is replaced by one of the same size",
       [this] {
         const std::string text = Slurp(Conf);
         WriteFile(Conf + ".new", text);
         ASSERT_EQ(::rename((Conf + ".new").c_str(), Conf.c_str()), 0);
       },
       "key 1"},
      {"a file goes", [this] { ASSERT_EQ(::unlink(Conf.c_str()), 0); }, "key 1"},
      {"a file appears where none was", [this] { WriteFile(Absent, "<fontconfig/>\n"); }, "key 1"},
      {"a font is added to a folder", [this] { WriteFile(Fonts + "/new.ttf", "font"); }, "key 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ::unlink(File.c_str());
    WriteFile(Conf, "<fontconfig><dir>fonts</dir></fontconfig>\n");
    ::unlink(Absent.c_str());
    ::unlink((Fonts + "/new.ttf").c_str());
    StoreAnswers();
    ASSERT_TRUE(Kept());
    // File systems that keep whole seconds would not tell a change within one.
    usleep(10000);
    c.Change();
    const bool unchanged = std::string(c.Name) == "nothing changes";
    EXPECT_EQ(Kept(c.Key), unchanged);
    if (unchanged) continue;
    // An answer found with the new inputs replaces the file, and the old answers go with it.
    {
      auto now = Open(c.Key);
      now->Store("Liberation Serif:lang=zh-cn", U"\u6587", kSerif);
      now->Flush();
    }
    auto later = Open(c.Key);
    EXPECT_EQ(later->Find("Liberation Serif:lang=zh-cn", U"\u6587"), kSerif);
    EXPECT_EQ(later->Find("emoji:lang=", U"\U0010FFFD"), std::nullopt);
  }
}

TEST_F(FallbackCache, ABrokenFileGivesNoAnswersAndIsWrittenAnew) {
  StoreAnswers();
  const std::string good = Slurp(File);
  ASSERT_FALSE(good.empty());
  std::string flipped = good;
  flipped[good.find("Noto")] = 'M';
  std::string badLine = good;
  badLine.insert(good.find("face "), "face too few tokens\n");
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"empty", ""},
      {"torn in the middle", good.substr(0, good.size() / 2)},
      {"without its last line", good.substr(0, good.rfind("end "))},
      {"without its last line break", good.substr(0, good.size() - 1)},
      {"a byte changed", flipped},
      {"a line added", badLine},
      {"not text", std::string("\x00\xff\x01\nend 0\n", sizeof "\x00\xff\x01\nend 0\n" - 1)},
      {"another format's first line", "relief-text fallback faces 0\n" + good.substr(good.find('\n') + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(File, c.Text);
    auto broken = Open();
    EXPECT_EQ(broken->Find("Liberation Serif:lang=zh-cn", U"\u4E2D"), std::nullopt);
    broken->Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kSerif);
    broken->Flush();
    EXPECT_TRUE(Kept()) << "written anew";
  }
}

TEST_F(FallbackCache, FilesAreReplacedWholeOrNotAtAll) {
  const struct {
    const char* Name;
    std::function<void()> Block;  // what stands where the file goes
    bool Written;
    std::size_t Names;  // in the file's folder afterwards: no temporary file is left
  } cases[] = {
      {"no folder yet", [] {}, true, 1},
      {"a folder where the file goes", [this] { std::filesystem::create_directories(File); }, false, 1},
      {"a file where the folder goes", [this] { WriteFile(Dir + "/cache", "not a folder"); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(Dir + "/cache");
    c.Block();
    StoreAnswers();
    EXPECT_EQ(Kept(), c.Written);
    EXPECT_EQ(test_support::FolderNames(Dir + "/cache/relief-text").size(), c.Names);
  }
}

// A process ended by SIGTERM while it writes the file leaves no temporary file beside it.
// The child writes a file of thousands of answers again and again, so that most signals
// come while one is being written.
TEST_F(FallbackCache, ASignalDuringAWriteLeavesNoTemporaryFile) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove_all(Dir + "/cache");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto cache = Open();
      char32_t c = 0x4E00;
      for (int i = 0; i < 2000; ++i) cache->Store("Liberation Serif:lang=zh-cn", std::u32string(1, c++), kSerif);
      for (int i = 0; i < 2000; ++i) {
        cache->Store("Liberation Serif:lang=zh-cn", std::u32string(1, c++), kOdd);
        cache->Flush();
      }
      _exit(0);
    }
    usleep(static_cast<useconds_t>(20000 + round * 1500));
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the child ended before the signal";
    const auto names = test_support::FolderNames(Dir + "/cache/relief-text");
    EXPECT_LE(names.size(), 1u) << "a temporary file was left behind";
  }
}

TEST_F(FallbackCache, NothingIsKeptWithoutAFileOrWithInputsThatCannotBeTold) {
  {
    TFallbackCache nowhere("", "key 1", [this]() -> const TFontConfigInputs& { return Inputs(); });
    nowhere.Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kSerif);
    nowhere.Flush();
    EXPECT_EQ(nowhere.Find("Liberation Serif:lang=zh-cn", U"\u4E2D"), std::nullopt);
  }
  const TFontConfigInputs unknown{false, {}};
  TFallbackCache cache(File, "key 1", [&]() -> const TFontConfigInputs& { return unknown; });
  cache.Store("Liberation Serif:lang=zh-cn", U"\u4E2D", kSerif);
  cache.Flush();
  EXPECT_FALSE(Kept());
  EXPECT_EQ(Slurp(File), "");
}

TEST_F(FallbackCache, KeepsAtMostItsCapacity) {
  const std::string order = "Liberation Serif:lang=zh-cn";
  {
    TFallbackCache cache(
        File, "key 1", [this]() -> const TFontConfigInputs& { return Inputs(); }, 3);
    for (const char32_t c : std::u32string_view(U"\u4E00\u4E01\u4E02\u4E03"))
      cache.Store(order, std::u32string(1, c), kSerif);
    cache.Store(order, U"\u4E01", kNone);  // a kept answer may still change
    cache.Flush();
  }
  auto later = Open();
  EXPECT_EQ(later->Find(order, U"\u4E00"), kSerif);
  EXPECT_EQ(later->Find(order, U"\u4E01"), kNone);
  EXPECT_EQ(later->Find(order, U"\u4E02"), kSerif);
  EXPECT_EQ(later->Find(order, U"\u4E03"), std::nullopt);
}

// The inputs of the configuration this process loads name what fontconfig reads and where
// a user's configuration would be read from.
TEST(FontConfigInputs, NameTheConfigurationTheFontFoldersAndTheUsersAbsentFiles) {
  const TFontConfigInputs& inputs = FontConfigInputs();
  ASSERT_TRUE(inputs.Known);
  auto state = [&](const std::string& path) -> std::string {
    for (const auto& [p, s] : inputs.States)
      if (p == path) return s;
    return "not an input";
  };
  const char* file = std::getenv("FONTCONFIG_FILE");
  EXPECT_EQ(state(file ? file : "/etc/fonts/fonts.conf"), PathState(file ? file : "/etc/fonts/fonts.conf"));
  EXPECT_EQ(state("/usr/share/fonts"), PathState("/usr/share/fonts"));
  EXPECT_EQ(state("/usr/share/fonts/truetype/liberation"), PathState("/usr/share/fonts/truetype/liberation"));
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string user = (xdg ? std::string(xdg) : std::string(home) + "/.config") + "/fontconfig/fonts.conf";
  EXPECT_EQ(state(user), PathState(user)) << "the user's fonts.conf, there or not";
  EXPECT_EQ(state("/no/such/path"), "not an input");
}

}  // namespace
}  // namespace host
