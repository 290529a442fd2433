// relief-render run as a program: its state dump, ticks, saved descriptions, and one
// line on standard error with exit code 2 for every bad input.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct TRun {
  int ExitCode;
  std::string Out, Err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReliefRender : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/relief-render-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs relief-render with args (shell words), standard input from stdinPath if given.
  TRun Run(const std::string& args, const std::string& stdinPath = "/dev/null") {
    const std::string out = Dir + "/out", err = Dir + "/err";
    // Under the sanitizers a leak fails the exit code; the report of suppressed library
    // caches would only add lines to standard error.
    const std::string cmd = "LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" " + std::string(RELIEF_RENDER) +
                            " " + args + " <'" + stdinPath + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    return TRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  std::string Dir;
};

TEST_F(ReliefRender, WithoutAnActionItPrintsUsageAndWritesNothing) {
  const TRun r = Run("");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_NE(r.Out.find("usage: relief-render"), std::string::npos);
  EXPECT_EQ(r.Err, "");
}

TEST_F(ReliefRender, DumpStateDescribesTheLoadedDemonstrationForm) {
  const TRun r = Run("--dump-state");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out.rfind("{\"name\": \"Form1\", \"class\": \"TForm1\"", 0), 0u);
  const struct {
    const char* Fragment;
  } fragments[] = {
      {"{\"name\": \"ReliefText3\", \"class\": \"TReliefText\", \"Left\": 11, \"Top\": 128, \"Width\": 58, \"Height\": "
       "31, "
       "\"DepthHighlight\": 1, \"DepthShadow\": 1, \"DirectionHighlight\": \"edUpLeft\", \"DirectionShadow\": "
       "\"edDownRight\", \"ColourHighlight\": 65535, \"ColourShadow\": 0, \"EffectStyle\": \"esRaised\", "
       "\"ColourScheme\": \"csGold\", \"AsButton\": false, \"Angle\": 0, \"Caption\": \"Gold\", \"Font.Color\": 32896, "
       "\"Font.Height\": -27, \"Font.Name\": \"Times New Roman\", \"Font.Style\": [\"fsBold\"], \"Alignment\": "
       "\"taLeftJustify\", \"AutoSize\": false, \"Transparent\": true, \"ParentFont\": false, \"AngleCos\": 1, "
       "\"AngleSin\": 0, \"SchemeColours\": {\"csCustom\": {\"Highlight\": 65535, \"Shadow\": 0, \"Text\": 32896}, "
       "\"csText\": {\"Highlight\": 16777215, \"Shadow\": 8421504, \"Text\": 0}, \"csWindows\": {\"Highlight\": "
       "16777215, \"Shadow\": 0, \"Text\": 8421504}, \"csEmbossed\": {\"Highlight\": 16777215, \"Shadow\": 0, "
       "\"Text\": 12632256}, \"csGold\": {\"Highlight\": 65535, \"Shadow\": 0, \"Text\": 32896}, \"csSteel\": "
       "{\"Highlight\": 16776960, \"Shadow\": 8388608, \"Text\": 8421376}}}"},
      {"\"name\": \"ReliefText15\", \"class\": \"TReliefText\", \"Left\": 267, \"Top\": 80, \"Width\": 110, "
       "\"Height\": 89, \"DepthHighlight\": 1, \"DepthShadow\": 1, \"DirectionHighlight\": \"edDownRight\", "
       "\"DirectionShadow\": \"edUpLeft\", \"ColourHighlight\": 16777215, \"ColourShadow\": 8421504, \"EffectStyle\": "
       "\"esSunken\", \"ColourScheme\": \"csText\", \"AsButton\": false, \"Angle\": 135, \"Caption\": \"Combo\", "
       "\"Font.Color\": 0,"},
      {"\"AngleCos\": -0.70710678118654746, \"AngleSin\": 0.70710678118654757"},
      {"{\"name\": \"Timer1\", \"class\": \"TTimer\", \"Interval\": 500, \"Enabled\": true}"},
  };
  for (const auto& f : fragments) EXPECT_NE(r.Out.find(f.Fragment), std::string::npos) << f.Fragment;
}

TEST_F(ReliefRender, ColoursAreSignedIntegers) {
  const std::string form = Write("f.txt",
                                 "object F: TForm\n  object L: TReliefText\n    ColourHighlight = clBtnFace\n"
                                 "    Caption = 'a\"b\\c'#9\n  end\nend\n");
  const TRun r = Run("'" + form + "' --dump-state");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("\"ColourHighlight\": -16,"), std::string::npos);
  EXPECT_NE(r.Out.find("\"Caption\": \"a\\\"b\\\\c\\u0009\""), std::string::npos);
}

TEST_F(ReliefRender, TicksTurnTheSundialAndEightBringItBack) {
  const struct {
    int Ticks;
    const char* Directions;
  } cases[] = {
      {0, "\"DirectionHighlight\": \"edUpLeft\", \"DirectionShadow\": \"edDownRight\""},
      {1, "\"DirectionHighlight\": \"edUp\", \"DirectionShadow\": \"edDown\""},
      {3, "\"DirectionHighlight\": \"edRight\", \"DirectionShadow\": \"edLeft\""},
      {8, "\"DirectionHighlight\": \"edUpLeft\", \"DirectionShadow\": \"edDownRight\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ticks);
    const TRun r = Run("--ticks " + std::to_string(c.Ticks) + " --dump-state");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::size_t sundial = r.Out.find("\"name\": \"lblSundial\"");
    ASSERT_NE(sundial, std::string::npos);
    EXPECT_EQ(r.Out.find(c.Directions, sundial), r.Out.find("\"DirectionHighlight\"", sundial));
  }
}

TEST_F(ReliefRender, SaveFormReproducesTheStoredDescription) {
  const std::string stored = Slurp(FORM1_TXT);
  ASSERT_FALSE(stored.empty());
  const TRun r = Run("--save-form '" + Dir + "/saved.txt'");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Slurp(Dir + "/saved.txt"), stored);
  // The same from the file and from standard input, after a full turn of the sundial.
  EXPECT_EQ(Run("'" + std::string(FORM1_TXT) + "' --ticks 8 --save-form -").Out, stored);
  EXPECT_EQ(Run("- --save-form -", FORM1_TXT).Out, stored);
}

TEST_F(ReliefRender, At192PixelsPerInchTheFormIsScaled) {
  const TRun r = Run("--ppi 192 --dump-state");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("\"PixelsPerInch\": 192"), std::string::npos);
  EXPECT_EQ(r.Out.find("\"Width\": 387,"), std::string::npos);
}

TEST_F(ReliefRender, BadInputGetsOneLineAndExitCodeTwo) {
  const std::string head = "object F: TForm\n";
  std::string deep = head;
  for (int i = 0; i < 40; ++i) deep += "object L" + std::to_string(i) + ": TReliefText\n";
  const struct {
    const char* Name;
    std::string Text;  // the form file, or empty for a command-line case
    std::string Args;
    std::string Err;  // the whole of standard error; @ stands for the form's path
  } cases[] = {
      {"UnknownOption", "", "--frobnicate", "relief-render: unknown option '--frobnicate'\n"},
      {"MissingValue", "", "--ticks", "relief-render: --ticks: missing N\n"},
      {"BadCount", "", "--ticks many --dump-state",
       "relief-render: --ticks: expected a number from 0 to 1000000, got 'many'\n"},
      {"BadPpi", "", "--ppi 0 --dump-state", "relief-render: --ppi: expected a number from 24 to 960, got '0'\n"},
      {"TwoForms", "", "a b --dump-state", "relief-render: more than one FORM: 'a' and 'b'\n"},
      {"MissingFile", "", "/nonexistent/form.txt --dump-state",
       "relief-render: cannot read '/nonexistent/form.txt': No such file or directory\n"},
      {"UnwritableImage", "", "-o /nonexistent/x.png",
       "relief-render: /nonexistent/x.png: cannot write: No such file or directory\n"},
      {"UnknownImageType", "", "-o x.bmp", "relief-render: -o: 'x.bmp' does not end in .png, .svg or .pdf\n"},
      {"UnwritableFormFile", "", "--save-form /nonexistent/x.txt",
       "relief-render: /nonexistent/x.txt: cannot write: No such file or directory\n"},
      {"Syntax", head + "  Left 5\nend\n", "", "@:2:8: expected '=' after property name\n"},
      {"UnknownClass", head + "  object X: TWidget\n  end\nend\n", "", "@:2:13: unknown class 'TWidget'\n"},
      {"UnknownProperty", head + "  Colour = clRed\nend\n", "", "@:2:3: unknown property 'Colour' of TForm\n"},
      {"WrongType", head + "  Caption = 5\nend\n", "", "@:2:13: expected a quoted string for Caption (string)\n"},
      {"OutOfWidth", head + "  object L: TReliefText\n    DepthHighlight = 200\n  end\nend\n", "",
       "@:3:22: value 200 is out of range for DepthHighlight (TEffectDepth): -128 to 127\n"},
      {"UnterminatedString", head + "  Caption = 'open\nend\n", "", "@:2:13: unterminated string\n"},
      {"ObjectWithoutEnd", head + "  object L: TReliefText\n", "",
       "@:3:1: expected 'end' for object 'L' opened at 2:3\n"},
      {"StrayEnd", head + "end\nend\n", "", "@:3:1: 'end' without a matching 'object'\n"},
      {"UnknownHandler", head + "  object T: TTimer\n    OnTimer = Tick\n  end\nend\n", "",
       "@:3:15: unknown event handler 'Tick': TForm has no such method\n"},
      {"TooDeep", deep, "", "@:33:1: objects nested deeper than 32 levels\n"},
      {"NulByte", head + std::string("  Caption = '\0'\nend\n", 18), "", "@:2:14: NUL byte in input\n"},
      {"InvalidUtf8", head + "  Caption = '\xFF'\nend\n", "", "@:2:14: invalid UTF-8 in string\n"},
      {"TenMegabyteLine", head + "  Caption = '" + std::string(10 << 20, 'x') + "'\nend\n", "",
       "@:2:65537: line longer than 65536 bytes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string& text = c.Text;
    std::string expected = c.Err;
    std::string args = c.Args;
    if (!text.empty()) {
      const std::string path = Write(std::string(c.Name) + ".txt", text);
      args = "'" + path + "' --dump-state";
      expected.replace(0, 1, path);
    }
    const TRun r = Run(args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, expected);
    EXPECT_EQ(r.Out, "");
  }
}

TEST_F(ReliefRender, StandardInputIsNamedInMessages) {
  const std::string path = Write("bad.txt", "object F: TForm\n  Left = x\nend\n");
  const TRun r = Run("- --dump-state", path);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Err, "<stdin>:2:10: expected an integer for Left (SmallInt)\n");
}

}  // namespace
