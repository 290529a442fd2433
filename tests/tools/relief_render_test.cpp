// relief-render run as a program: its state dump, ticks, saved descriptions, one-shot
// captions, the conventions of its command line, and one line on standard error with
// exit code 2 for every bad input.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;
using test_support::TRun;

// Mistakes on the command line end with this hint. Errors inside a form description and files that
// cannot be read or written end with a bare newline, so the expected text also shows which kind of
// error was met. One message below spells the hint out, because it follows a question mark and
// must not begin with a full stop.
const std::string kTry = ". Try 'relief-render --help'.\n";

// A PNG decoded: its size, whether it has an alpha channel, and its pixels as cairo holds
// them (premultiplied ARGB, or xRGB).
struct TPicture {
  // Both stay 0 when the bytes do not decode, so a test that only compares two pictures needs a
  // check on the size first, or two failures would compare equal.
  int Width = 0, Height = 0;
  bool Alpha = false;
  // Rows from top to bottom with no padding between them, Width * Height entries in all.
  std::vector<std::uint32_t> Pixels;
  // There is no range check: x must be below Width and y below Height. In a picture 82 wide, (3,
  // 2) is entry 2 * 82 + 3 = 167.
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
  // The sum of the alpha of every pixel: how much ink there is on a transparent picture.
  long long Ink() const {
    // An opaque pixel adds 255 and a clear one 0. On a picture without alpha the sum says nothing
    // about ink, since DecodePng gives every pixel there an alpha of 255.
    long long sum = 0;
    for (std::uint32_t p : Pixels) sum += p >> 24;
    return sum;
  }
};

// Copies the pixels out of the cairo surface, so the result stays usable after the surface is
// gone. Bytes that do not decode give an empty picture and no test failure; noticing that is left
// to the caller.
TPicture DecodePng(const std::string& bytes) {
  const test_support::TSurface decoded = test_support::DecodePng(bytes);
  // Borrowed from decoded, which has to stay in scope for as long as s is read.
  cairo_surface_t* s = decoded.get();
  TPicture p;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.Width = cairo_image_surface_get_width(s);
    p.Height = cairo_image_surface_get_height(s);
    p.Alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    // The order of the loops is what TPicture::At relies on. In cairo's xRGB format the top byte
    // is unused, so it is set to 0xFF here; a grey background can then be compared with 0xFFC0C0C0
    // whether or not the file had an alpha channel.
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x)
        p.Pixels.push_back(test_support::PixelAt(s, x, y) | (p.Alpha ? 0u : 0xFF000000u));
  }
  return p;
}

// The tests share this way of working: run the program with its working folder set to Dir, then
// look at the exit code, the two output streams and the files left in Dir. File names in the
// arguments can therefore be relative, and Picture finds them by the same name.
class ReliefRender : public test_support::TScratchFolderTest {
 protected:
  ReliefRender() : TScratchFolderTest("relief-render-test") {}

  // Runs relief-render in Dir with args (shell words), standard input from stdinPath,
  // standard output captured, or into stdoutPath when one is given. Under the sanitizers
  // a leak fails the exit code.
  TRun Run(const std::string& args, const std::string& stdinPath = "/dev/null", const std::string& stdoutPath = "") {
    // The arguments are interpreted by a shell, and tests below depend on it: they use quotes,
    // $(printf ...) for raw bytes and $(basename ...) for the folder's name. A value with a space,
    // #, $ or brackets needs its own quotes inside args.
    return test_support::RunProgram(RELIEF_RENDER, args, {.Folder = Dir, .Stdin = stdinPath, .Stdout = stdoutPath});
  }
  // A picture relief-render wrote into Dir.
  TPicture Picture(const std::string& name) const { return DecodePng(Slurp(Dir + "/" + name)); }
};

// With no FORM and no caption the tool loads its demonstration form. The fragments are compared as
// plain text, so the order of the properties, the spacing and the way numbers are written are all
// held fixed by this test.
TEST_F(ReliefRender, DumpStateDescribesTheLoadedDemonstrationForm) {
  const TRun r = Run("--dump-state");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // rfind with a start position of 0 can match only at the very beginning, which makes it a prefix
  // test. The same idiom is used throughout these tests.
  EXPECT_EQ(r.Out.rfind("{\"name\": \"Form1\", \"class\": \"TForm1\"", 0), 0u);
  // Colours are integers with red in the lowest byte: 65535 is 0x00FFFF, red and green at full,
  // which is yellow. The sine and cosine at 135 degrees carry 17 significant digits, enough for a
  // double to read back unchanged, so a change in the last digit fails the test.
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
  // The missing fragment is printed on failure, since the whole dump would be too long to search
  // by eye.
  for (const auto& f : fragments) EXPECT_NE(r.Out.find(f.Fragment), std::string::npos) << f.Fragment;
}

// A system colour such as clBtnFace has a negative value, so the dump must keep the sign; written
// as unsigned, -16 would come out as 4294967280. The form is also used to check how a caption's
// special characters are escaped.
TEST_F(ReliefRender, ColoursAreSignedIntegers) {
  const std::string form = Put("f.txt",
                               "object F: TForm\n  object L: TReliefText\n    ColourHighlight = clBtnFace\n"
                               "    Caption = 'a\"b\\c'#9\n  end\nend\n");
  const TRun r = Run("'" + form + "' --dump-state");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("\"ColourHighlight\": -16,"), std::string::npos);
  EXPECT_NE(r.Out.find("\"Caption\": \"a\\\"b\\\\c\\u0009\""), std::string::npos);
}

// One tick turns the light by an eighth of a circle: from up-left to up after 1, to right after 3,
// and back to up-left after 8. The shadow stays opposite to the highlight at each step listed.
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
    // Other labels in the dump have directions too, so the search must start at the sundial's own
    // entry.
    const std::size_t sundial = r.Out.find("\"name\": \"lblSundial\"");
    ASSERT_NE(sundial, std::string::npos);
    // Both searches begin at the sundial's name, and the expected text itself begins with
    // "DirectionHighlight". Equal positions mean that the first directions after the name are the
    // expected ones; merely finding the text could be satisfied by a later label.
    EXPECT_EQ(r.Out.find(c.Directions, sundial), r.Out.find("\"DirectionHighlight\"", sundial));
  }
}

TEST_F(ReliefRender, SaveFormReproducesTheStoredDescription) {
  const std::string stored = Slurp(FORM1_TXT);
  // Without this check, an empty stored text would let the comparisons below pass against a tool
  // that wrote nothing.
  ASSERT_FALSE(stored.empty());
  const TRun r = Run("--save-form '" + Dir + "/saved.txt'");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Compared byte for byte, so indentation, the order of properties and the final newline must
  // match the stored file as well.
  EXPECT_EQ(Slurp(Dir + "/saved.txt"), stored);
  // The same from the file and from standard input, after a full turn of the sundial.
  EXPECT_EQ(Run("'" + std::string(FORM1_TXT) + "' --ticks 8 --save-form -").Out, stored);
  // The first - names standard input as the form, and the one after --save-form names standard
  // output.
  EXPECT_EQ(Run("- --save-form -", FORM1_TXT).Out, stored);
}

TEST_F(ReliefRender, At192PixelsPerInchTheFormIsScaled) {
  const TRun r = Run("--ppi 192 --dump-state");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("\"PixelsPerInch\": 192"), std::string::npos);
  // 387 is the form's outer width before scaling: its picture is 379 wide, and a form's picture is
  // 8 narrower than its Width, as 50 gives 42 in the test of option parsing below. Finding 387
  // here would mean that the new resolution was reported but the form not scaled.
  EXPECT_EQ(r.Out.find("\"Width\": 387,"), std::string::npos);
}

TEST_F(ReliefRender, BadInputGetsOneLineAndExitCodeTwo) {
  const std::string head = "object F: TForm\n";
  std::string deep = head;
  for (int i = 0; i < 40; ++i) deep += "object L" + std::to_string(i) + ": TReliefText\n";
  // Positions are line:column, both counted from 1: in "  Left 5" the 5 stands at column 8. The
  // line that is too long is reported at column 65537, the first byte past the limit of 65536. The
  // text with a NUL byte is built with an explicit length, because a plain C string would end at
  // that byte.
  const struct {
    const char* Name;
    std::string Text;  // the form file, or empty for a command-line case
    // Used only when Text is empty; for a form file the loop below puts the file's path and
    // --dump-state here instead.
    std::string Args;
    std::string Err;  // the whole of standard error; @ stands for the form's path
  } cases[] = {
      {"UnknownOption", "", "--frobnicate", "relief-render: unknown option '--frobnicate'" + kTry},
      {"MissingValue", "", "--ticks", "relief-render: --ticks: missing N" + kTry},
      {"BadCount", "", "--ticks many --dump-state",
       "relief-render: --ticks: expected a number from 0 to 1000000, got 'many'" + kTry},
      {"BadPpi", "", "--ppi 0 --dump-state", "relief-render: --ppi: expected a number from 24 to 960, got '0'" + kTry},
      {"TwoForms", "", "a b --dump-state", "relief-render: more than one FORM: 'a' and 'b'" + kTry},
      {"MissingFile", "", "/nonexistent/form.txt --dump-state",
       "relief-render: cannot read '/nonexistent/form.txt': No such file or directory\n"},
      {"UnwritableImage", "", "-o /nonexistent/x.png",
       "relief-render: /nonexistent/x.png: cannot write: No such file or directory\n"},
      {"UnknownImageType", "", "-o x.bmp",
       "relief-render: -o: 'x.bmp' does not end in .png, .svg or .pdf; give --format" + kTry},
      {"UnwritableFormFile", "", "--save-form /nonexistent/x.txt",
       "relief-render: /nonexistent/x.txt: cannot write: No such file or directory\n"},
      {"Syntax", head + "  Left 5\nend\n", "", "@:2:8: expected '=' after property name\n"},
      {"UnknownClass", head + "  object X: TWidget\n  end\nend\n", "", "@:2:13: unknown class 'TWidget'\n"},
      {"UnknownProperty", head + "  Colour = clRed\nend\n", "", "@:2:3: unknown property 'Colour' of TForm\n"},
      {"WrongType", head + "  Caption = 5\nend\n", "", "@:2:13: expected a quoted string for Caption (string)\n"},
      {"OutOfRange", head + "  object L: TReliefText\n    DepthHighlight = 200\n  end\nend\n", "",
       "@:3:22: value 200 is out of range for DepthHighlight (TEffectDepth): 0 to 10\n"},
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
      const std::string path = Put(std::string(c.Name) + ".txt", text);
      args = "'" + path + "' --dump-state";
      // In the form-file cases the @ is the first character of the expected text, so replacing one
      // character at position 0 is enough. Command-line cases have no @ and never reach this line.
      expected.replace(0, 1, path);
    }
    const TRun r = Run(args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, expected);
    // The form cases ask for --dump-state, so this also shows that no part of the dump is written
    // before the whole form has been accepted.
    EXPECT_EQ(r.Out, "");
  }
}

TEST_F(ReliefRender, StandardInputIsNamedInMessages) {
  const std::string path = Put("bad.txt", "object F: TForm\n  Left = x\nend\n");
  // The path is given as the program's standard input, not as an argument. The message must say
  // <stdin>, since the program has only - to go by; column 10 is where the x stands in "  Left =
  // x".
  const TRun r = Run("- --dump-state", path);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Err, "<stdin>:2:10: expected an integer for Left (SmallInt)\n");
}

// --- One-shot captions ---

TEST_F(ReliefRender, CaptionPictureFitsTheCaption) {
  // Size and style are fixed so that the measured 80 x 31 holds. The brackets are in quotes
  // because a shell would otherwise take them for a file name pattern.
  const std::string bold = "--set Font.Height=-27 --set 'Font.Style=[fsBold]'";
  // From 80 x 31 the relief gives 82 x 33. A margin of 5 is added on both sides, so it makes 92 x
  // 43. A quarter turn swaps width and height, and a scale of 3 multiplies the finished size,
  // relief included: 3 * 82 = 246 and 3 * 33 = 99.
  const struct {
    const char* Name;
    std::string Args;
    int Width, Height;
  } cases[] = {
      // "Raised" in bold -27 measures 80 x 31; the default relief adds 2 each way.
      {"FlatDefaultRelief", "--caption Raised " + bold, 82, 33},
      {"Margin", "--caption Raised " + bold + " --margin 5", 92, 43},
      {"Flying", "--caption Raised " + bold + " --set EffectStyle=esFlying", 85, 36},
      {"QuarterTurn", "--caption Raised " + bold + " --set Angle=90", 33, 82},
      {"Scaled", "--caption Raised " + bold + " --scale 3", 246, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun r = Run(c.Args + " -o c.png");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // A substituted font would be noted here, and the sizes in the table hold only for the
    // expected face.
    EXPECT_EQ(r.Err, "");
    const TPicture p = Picture("c.png");
    EXPECT_EQ(p.Width, c.Width);
    EXPECT_EQ(p.Height, c.Height);
  }
}

TEST_F(ReliefRender, TurnedCaptionLosesNoInk) {
  // With a margin of 30, ink in the margin would be ink the tight picture cuts off.
  for (const int angle : {30, 90, 135, 180, 250, 333}) {
    SCOPED_TRACE(angle);
    // The text ends in "-o " so that each run below can append its own file name, and for the
    // second one its margin.
    const std::string caption =
        "--caption 'Turn f' --set Angle=" + std::to_string(angle) + " --set EffectStyle=esFlying --background none -o ";
    ASSERT_EQ(Run(caption + "tight.png").ExitCode, 0);
    ASSERT_EQ(Run(caption + "roomy.png --margin 30").ExitCode, 0);
    const TPicture tight = Picture("tight.png"), roomy = Picture("roomy.png");
    ASSERT_TRUE(roomy.Alpha);
    // A margin of 30 on each of two sides adds 60. This also fixes where the tight picture lies
    // inside the roomy one, at (30, 30), which the sum below depends on.
    ASSERT_EQ(roomy.Width, tight.Width + 60);
    ASSERT_EQ(roomy.Height, tight.Height + 60);
    // The alpha within the tight picture's rectangle, read from the roomy picture. The rest of the
    // roomy picture is the margin.
    long long inside = 0;
    for (int y = 30; y < 30 + tight.Height; ++y)
      for (int x = 30; x < 30 + tight.Width; ++x) inside += roomy.At(x, y) >> 24;
    // Guards against a caption that draws nothing, for which both sums would be 0 and agree.
    // 100000 is the alpha of about 392 opaque pixels.
    EXPECT_GT(inside, 100000);
    // The total equals the part inside only when every pixel in the margin is fully clear, so even
    // one faint edge pixel outside the tight bounds fails.
    EXPECT_EQ(roomy.Ink(), inside);
  }
}

TEST_F(ReliefRender, TransparentBackgroundLeavesOnlyTheLabelsInk) {
  ASSERT_EQ(Run("--caption Hello --background none -o t.png").ExitCode, 0);
  ASSERT_EQ(Run("--caption Hello --background clBtnFace -o o.png").ExitCode, 0);
  const TPicture t = Picture("t.png"), o = Picture("o.png");
  ASSERT_TRUE(t.Alpha);
  EXPECT_FALSE(o.Alpha);
  ASSERT_EQ(t.Width, o.Width);
  // Pixels with partial alpha, at the smoothed edges of the glyphs, are counted in neither.
  int clear = 0, opaque = 0;
  for (int y = 0; y < t.Height; ++y)
    for (int x = 0; x < t.Width; ++x) {
      clear += (t.At(x, y) >> 24) == 0;
      opaque += (t.At(x, y) >> 24) == 255;
      // Without ink the opaque picture shows its background, clBtnFace (#c0c0c0).
      if ((t.At(x, y) >> 24) == 0) {
        // Only pixels without ink are compared; under ink the opaque picture holds the label's
        // colours blended over the background.
        EXPECT_EQ(o.At(x, y), 0xFFC0C0C0u) << x << "," << y;
      }
    }
  // The two counts rule out the trivial results: a background that was painted after all would
  // leave hardly any clear pixels, and an undrawn label no opaque ones.
  EXPECT_GT(clear, t.Width * t.Height / 3);
  EXPECT_GT(opaque, 50);
}

TEST_F(ReliefRender, BackgroundColoursAsADescriptionOrAsHex) {
  for (const char* colour : {"clTeal", "'$00808000'", "'#008080'", "8421376"}) {
    // The four spellings are one colour. As an integer it has blue in the highest of its three
    // bytes, so $00808000 is blue 80, green 80, red 00, and 8421376 is the same number in decimal;
    // the # form starts with red. The quotes keep the shell from expanding $00 and from taking #
    // as a comment.
    SCOPED_TRACE(colour);
    ASSERT_EQ(Run(std::string("--caption x --background ") + colour + " -o b.png").ExitCode, 0);
    // The top left corner lies outside the glyph, so it shows the background alone.
    EXPECT_EQ(Picture("b.png").At(0, 0), 0xFF008080u);
  }
}

TEST_F(ReliefRender, SetValuesApplyInPublishedOrderWhateverTheirOrderGiven) {
  // ColourScheme comes after ColourHighlight and Font.Color after ColourScheme: the scheme
  // overrides the highlight, the font colour the scheme's text colour.
  const char* orders[] = {
      "--set ColourHighlight=clRed --set ColourScheme=csGold --set Font.Color=clBlue",
      "--set Font.Color=clBlue --set ColourScheme=csGold --set ColourHighlight=clRed",
  };
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    const TRun r = Run(std::string("--caption Gold ") + order + " --dump-state");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // 65535 is the highlight of the gold scheme. Had ColourHighlight been applied last, as the
    // second order gives it, this would be clRed, 255.
    EXPECT_NE(r.Out.find("\"ColourHighlight\": 65535, \"ColourShadow\": 0, \"EffectStyle\": \"esRaised\", "
                         "\"ColourScheme\": \"csGold\""),
              std::string::npos)
        << r.Out;
    // 16711680 is 0xFF0000, clBlue with blue in the high byte. The scheme's own text colour would
    // be 32896.
    EXPECT_NE(r.Out.find("\"Caption\": \"Gold\", \"Font.Color\": 16711680,"), std::string::npos);
  }
  // One property given twice: the later value.
  const TRun twice = Run("--caption x --set Angle=30 --set Angle=45 --dump-state");
  // Angle=30 comes first and is overridden by 45. The next test relies on this rule when it adds
  // Angle=0 after Angle=30.
  EXPECT_NE(twice.Out.find("\"Angle\": 45,"), std::string::npos);
}

TEST_F(ReliefRender, SavedCaptionFormDrawsTheSamePicture) {
  const std::string caption = "--caption 'Hello'#13#10 --set ColourScheme=csSteel --set Angle=30 --margin 4";
  for (const std::string extra :
       {"", " --set Angle=0 --set Transparent=False --set Alignment=taCenter", " --set Visible=False"}) {
    SCOPED_TRACE(extra);
    // One run writes both the picture and the description, so the two come from the same label.
    // The description has to carry the margin and the background too, because the second run is
    // given nothing but c.txt.
    const TRun r = Run(caption + extra + " --background '#102030' -o c.png --save-form c.txt");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    ASSERT_EQ(Run("c.txt -o f.png").ExitCode, 0);
    const TPicture c = Picture("c.png"), f = Picture("f.png");
    // The margin of 4 alone makes 8 pixels of width. A wider picture shows that the caption's
    // bounds were counted, even for the label that is not visible, and that the file was decoded.
    ASSERT_GT(c.Width, 8);
    EXPECT_EQ(c.Width, f.Width);
    EXPECT_EQ(c.Height, f.Height);
    EXPECT_EQ(c.Pixels, f.Pixels);
  }
}

TEST_F(ReliefRender, ACaptionThatIsNotUtf8IsRefusedAndNothingIsWritten) {
  // Each malformed the way a description's string may not be: a stray continuation byte,
  // a sequence cut short, an overlong form, a surrogate, a code point past U+10FFFF.
  for (const char* bytes : {"\\200", "ab\\303", "\\300\\257", "\\355\\240\\200", "\\364\\220\\200\\200"}) {
    SCOPED_TRACE(bytes);
    // The doubled backslashes reach the shell as single ones, and printf there turns the octal
    // escapes into raw bytes. The x in front keeps the malformed bytes away from the start of the
    // caption.
    const TRun r = Run(std::string("--caption \"$(printf 'x") + bytes + "')\" --save-form c.txt -o c.png");
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, "relief-render: --caption: invalid UTF-8 in string" + kTry);
    // Both outputs were asked for, so an empty folder shows that the caption is checked before
    // either file is created.
    EXPECT_EQ(Names(), std::set<std::string>{});
  }
  // Well-formed text of every length is taken, and what is saved loads again.
  const TRun r =
      Run("--caption \"$(printf 'Gr\\303\\274\\303\\237e \\342\\202\\254 \\360\\237\\230\\200')\" "
          "--save-form c.txt -o c.png");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const TRun again = Run("c.txt --dump-state");
  ASSERT_EQ(again.ExitCode, 0) << again.Err;
  // The dump leaves characters beyond ASCII as UTF-8 and does not escape them. The literal is
  // split after \x9F because a hex escape takes in all the hex digits that follow, and the e of
  // the caption is one.
  EXPECT_NE(again.Out.find("\"Caption\": \"Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x82\xAC \xF0\x9F\x98\x80\""),
            std::string::npos);
}

TEST_F(ReliefRender, CaptionPictureIsTheLabelsOwnWhereverTheFormPutsIt) {
  // The saved form with its label moved by (dx, dy) and the client grown to match: the
  // moved label's pixels must be the caption picture's. At these angles glyph origins fall
  // on half a pixel (30 degrees) or the picture's edge cuts into the glyphs' boxes.
  const struct {
    const char* Caption;
    int Angle;
  } cases[] = {{"Rotate", 30}, {"AVATAR", 1}, {"AVATAR", 30}, {"AVATAR", 271}, {"Combo", 135}};
  // Adds by to the number that follows line. The text in line begins with a newline and the exact
  // indent, so "\n  Width = " finds the form's width and not the label's, which is indented
  // further. With by = 5, "Width = 90" becomes "Width = 95".
  auto replaced = [](std::string text, const std::string& line, int by) {
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    // The search starts one past at, since at is itself the newline that line begins with.
    const std::size_t end = text.find('\n', at + 1);
    const int value = std::stoi(text.substr(at + line.size(), end - at - line.size()));
    return text.replace(at, end - at, line + std::to_string(value + by));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Caption << " at " << c.Angle);
    const TRun r = Run(std::string("--caption ") + c.Caption + " --set Angle=" + std::to_string(c.Angle) +
                       " -o c.png --save-form c.txt");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const TPicture caption = Picture("c.png");
    // Without a real picture here, the loop over its pixels would compare nothing and still report
    // no difference.
    ASSERT_GT(caption.Width, 20);
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {5, 7}, {40, 23}}) {
      SCOPED_TRACE(::testing::Message() << "moved by " << dx << ", " << dy);
      std::string form = Slurp(Dir + "/c.txt");
      // The form's outer size (two-space indent), then the label's place (four spaces).
      form = replaced(replaced(form, "\n  Width = ", dx), "\n  Height = ", dy);
      form = replaced(replaced(form, "\n    Left = ", dx), "\n    Top = ", dy);
      Put("f.txt", form);
      ASSERT_EQ(Run("f.txt -o f.png").ExitCode, 0);
      const TPicture moved = Picture("f.png");
      ASSERT_EQ(moved.Width, caption.Width + dx);
      ASSERT_EQ(moved.Height, caption.Height + dy);
      // Every pixel of the caption picture is compared, background included, with the one (dx, dy)
      // further on in the form's picture. A glyph placed on a differently rounded position would
      // show up as changed edge pixels.
      int differing = 0;
      for (int y = 0; y < caption.Height; ++y)
        for (int x = 0; x < caption.Width; ++x) differing += caption.At(x, y) != moved.At(x + dx, y + dy);
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(ReliefRender, ScaleEnlargesThePictureAndChangesNoLayout) {
  const TRun plain = Run("--trace -o p.png");
  const TRun scaled = Run("--trace -o s.png --scale 2");
  ASSERT_EQ(scaled.ExitCode, 0) << scaled.Err;
  // The trace must be identical at both scales: the layout is computed in unscaled units, and the
  // scale applies only when the picture is made.
  EXPECT_EQ(scaled.Out, plain.Out);
  // Twice the 379 x 254 of the unscaled demonstration form.
  EXPECT_EQ(Picture("s.png").Width, 758);
  EXPECT_EQ(Picture("s.png").Height, 508);
  // The demonstration form's label ink, twice as large each way, about four times as much.
  ASSERT_EQ(Run("--caption Scale --background none -o a.png").ExitCode, 0);
  ASSERT_EQ(Run("--caption Scale --background none -o b.png --scale 2").ExitCode, 0);
  // Twice the size each way means four times the area. The range of 3.5 to 4.5 leaves room for the
  // smoothed edges, whose coverage does not grow by exactly that factor.
  const double ratio = double(Picture("b.png").Ink()) / double(Picture("a.png").Ink());
  EXPECT_GT(ratio, 3.5);
  EXPECT_LT(ratio, 4.5);
}

// --- Conventions of the command line ---

TEST_F(ReliefRender, VersionAndHelp) {
  const TRun version = Run("--version");
  EXPECT_EQ(version.ExitCode, 0);
  // RELIEF_VERSION must be a string literal, as the compiler joins it to its neighbours here.
  EXPECT_EQ(version.Out, "relief-render " RELIEF_VERSION "\n");
  const TRun help = Run("--help");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out.rfind("usage: relief-render", 0), 0u);
  for (const char* option : {"--caption TEXT",      "--caption-file FILE",
                             "--set PROP=VALUE",    "--font NAME[:STYLE]...",
                             "--size PT",           "--colour, --color COLOUR",
                             "--style NAME",        "--scheme NAME",
                             "--angle N",           "--list-properties",
                             "--margin N",          "--background COLOUR",
                             "--ticks N",           "--ppi N",
                             "-o, --output FILE",   "--format FMT",
                             "--scale N",           "--width W",
                             "--height H",          "--save-form FILE",
                             "--dump-state[=FILE]", "--trace[=FILE]",
                             "-q, --quiet",         "-h, --help",
                             "-V, --version"}) {
    // The option's synopsis, then its help on the same line or, for a long one, the next.
    const std::size_t at = help.Out.find(std::string("  ") + option);
    ASSERT_NE(at, std::string::npos) << option;
    // Skips the two leading spaces and the synopsis to reach the character right behind it.
    // Without this check "--scale N" would also be found in a longer synopsis that merely begins
    // that way.
    const char after = help.Out[at + 2 + std::strlen(option)];
    EXPECT_TRUE(after == ' ' || after == '\n') << option;
  }
  // The values of the options that take names are in the help, however its lines wrap.
  std::string words;
  // Folds each run of blanks and newlines into one space, so "shadow" and "or flying" on two lines
  // become "shadow or flying". A blank is dropped when the text already ends in a space. The casts
  // are needed because isspace is undefined for negative char values, which bytes beyond ASCII can
  // have.
  for (const char c : help.Out)
    if (!(std::isspace(static_cast<unsigned char>(c)) && !words.empty() && words.back() == ' '))
      words += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  for (const char* values : {"none, custom, raised, sunken, shadow or flying (EffectStyle)",
                             "custom, text, windows, embossed, gold or steel (ColourScheme)", "png, svg or pdf"})
    EXPECT_NE(words.find(values), std::string::npos) << values;
  EXPECT_EQ(Run("-h").Out, help.Out);
  EXPECT_EQ(Run("-V").Out, version.Out);
}

TEST_F(ReliefRender, OptionsParseAsGnuToolsParseThem) {
  const struct {
    const char* Name;
    const char* Args;
    const char* Written;  // the file the picture must land in
  } cases[] = {
      {"Joined", "-oa.png", "a.png"},
      {"Separate", "-o b.png", "b.png"},
      {"Long", "--output c.png", "c.png"},
      {"LongEquals", "--output=d.png", "d.png"},
      {"GroupedFlags", "-qo e.png", "e.png"},
      {"LongValueEquals", "--ticks=3 -o f.png", "f.png"},
      {"DashDashEndsOptions", "-o g.png -- -form.txt", "g.png"},
  };
  // The name begins with a dash, so only the -- in the last case makes it a FORM and not a group
  // of short options.
  Put("-form.txt", "object F: TForm\n  Width = 50\n  Height = 40\nend\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun r = Run(c.Args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // Each case writes to a name of its own, so a picture left by an earlier case cannot make a
    // later one pass.
    EXPECT_GT(Picture(c.Written).Width, 0);
  }
  // The small form is 50 wide outside and 42 in the picture. The demonstration form would give
  // 379, so this shows that the file after -- was really the one drawn.
  EXPECT_EQ(Picture("g.png").Width, 42);
}

TEST_F(ReliefRender, FormatsByNameAndByOption) {
  // Without --format the extension decides, in either letter case, and standard output gets PNG. A
  // name without an extension is accepted as long as --format is given. Start holds the first
  // bytes that identify each format.
  const struct {
    const char* Args;
    const char* File;  // empty: standard output
    const char* Start;
  } cases[] = {
      {"-o - ", "", "\x89PNG"},
      {"-o - --format svg", "", "<?xml"},
      {"-o - --format pdf", "", "%PDF"},
      {"-o x.svg", "x.svg", "<?xml"},
      {"-o picture --format pdf", "picture", "%PDF"},
      {"--output=y.PNG", "y.PNG", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRun r = Run(c.Args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // An empty File means that the picture is read from the captured standard output.
    const std::string bytes = *c.File ? Slurp(Dir + "/" + c.File) : r.Out;
    EXPECT_EQ(bytes.rfind(c.Start, 0), 0u);
  }
  // SVG is sized in pixels.
  EXPECT_NE(Slurp(Dir + "/x.svg").find("width=\"379\" height=\"254\""), std::string::npos);
  // The captured bytes must decode as they are, so nothing else may be printed to standard output
  // along with the picture.
  EXPECT_EQ(DecodePng(Run("-o -").Out).Width, 379);
}

TEST_F(ReliefRender, OutputsGoWhereTheyAreSent) {
  // The state into a file while the trace takes standard output.
  const TRun r = Run("--dump-state=state.json --trace");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Slurp(Dir + "/state.json").rfind("{\"name\": \"Form1\"", 0), 0u);
  EXPECT_EQ(r.Out.rfind("{\"control\": ", 0), 0u) << r.Out.substr(0, 80);
  const TRun both = Run("--trace=trace.json --dump-state");
  ASSERT_EQ(both.ExitCode, 0) << both.Err;
  // The second run swaps the destinations of the first. The state and the trace must come out the
  // same whether they go to a file or to standard output.
  EXPECT_EQ(both.Out, Slurp(Dir + "/state.json"));
  EXPECT_EQ(Slurp(Dir + "/trace.json"), r.Out);
}

TEST_F(ReliefRender, QuietLeavesOutNotesButNotErrors) {
  // The double quotes are for the shell. The single quotes inside them reach the program, because
  // the value of a string property is written as a quoted string, as in a form description.
  const std::string args = "--caption x --set \"Font.Name='No Such Family'\" -o q.png";
  const TRun noisy = Run(args);
  EXPECT_EQ(noisy.ExitCode, 0);
  EXPECT_EQ(noisy.Err,
            "relief-text: no installed face for font \"No Such Family\"; using \"Liberation Sans\" instead\n");
  // The exit code stays 0 and only the note disappears: a substituted font is not an error.
  const TRun quiet = Run("-q " + args);
  EXPECT_EQ(quiet.ExitCode, 0);
  EXPECT_EQ(quiet.Err, "");
  EXPECT_EQ(Run("-q --frobnicate").Err, "relief-render: unknown option '--frobnicate'" + kTry);
}

TEST_F(ReliefRender, FailedWritesToStandardOutputExitTwo) {
  // Each way of writing to standard output is tried, --help among them, since each one has to
  // report the failure itself.
  for (const char* args : {"--dump-state", "--trace", "--save-form -", "-o -", "--caption x -o -", "--help"}) {
    SCOPED_TRACE(args);
    // On Linux each write to /dev/full fails with ENOSPC. Output that is held in a buffer meets
    // that error only when it is flushed, so the program must still check the result at the end,
    // before it chooses its exit code.
    const TRun r = Run(args, "/dev/null", "/dev/full");
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, "relief-render: cannot write to standard output: No space left on device\n");
  }
}

TEST_F(ReliefRender, CommandLineMistakesGetOneLineAndExitCodeTwo) {
  // Clashes between outputs are judged by the file, not by its spelling: ./same.png and same.png
  // are one file, and so is a path that leaves the folder and comes back. When the spellings
  // differ, the message quotes both. Numbers are strict as well: a leading space, a plus sign,
  // trailing letters and an exponent are all refused.
  const struct {
    const char* Name;
    // The case that goes through the parent folder uses $(basename "$PWD"), which the shell
    // expands in Dir. The expected message builds the same name from the part of Dir after its
    // last slash.
    std::string Args;
    // A size in points becomes a negative height in pixels, at 96 pixels per inch and 72 points
    // per inch: 30000 * 96 / 72 = 40000, so -40000, which is below the limit of -32768.
    std::string Err;  // the whole of standard error
  } cases[] = {
      {"NothingToDo", "",
       "relief-render: nothing to do: give -o FILE, --save-form FILE, --dump-state or --trace" + kTry},
      {"CaptionAloneDoesNothing", "--caption x",
       "relief-render: nothing to do: give -o FILE, --save-form FILE, --dump-state or --trace" + kTry},
      {"TwoToStandardOutput", "--dump-state --trace",
       "relief-render: --dump-state and --trace cannot both write to standard output; give one of them =FILE" + kTry},
      {"ImageAndFormToStandardOutput", "-o - --save-form -",
       "relief-render: --save-form and -o cannot both write to standard output; give one of them =FILE" + kTry},
      {"OneFileTwice", "--dump-state=x --trace=x", "relief-render: --dump-state and --trace both write to 'x'" + kTry},
      {"OneFileSpelledTwoWays", "-o ./same.png --save-form same.png",
       "relief-render: --save-form and -o both write to one file, 'same.png' and './same.png'" + kTry},
      {"OneFileThroughItsFolder", "--trace=../$(basename \"$PWD\")/t.json --dump-state=t.json",
       "relief-render: --dump-state and --trace both write to one file, 't.json' and '../" +
           Dir.substr(Dir.rfind('/') + 1) + "/t.json'" + kTry},
      {"SpacedNumber", "--ticks ' 5' --dump-state",
       "relief-render: --ticks: expected a number from 0 to 1000000, got ' 5'" + kTry},
      {"SignedNumber", "--ticks +5 --dump-state",
       "relief-render: --ticks: expected a number from 0 to 1000000, got '+5'" + kTry},
      {"NumberWithTail", "--margin 5x --caption x -o x.png",
       "relief-render: --margin: expected a number from 0 to 10000, got '5x'" + kTry},
      {"ScaleZero", "--scale 0 -o x.png",
       "relief-render: --scale: expected a decimal number above 0 and at most 16 (2, 1.5), got '0'" + kTry},
      {"FlagWithValue", "--quiet=yes --dump-state", "relief-render: --quiet takes no value" + kTry},
      {"UnknownShort", "-z --dump-state", "relief-render: unknown option '-z'" + kTry},
      {"MissingShortValue", "-o", "relief-render: -o: missing FILE" + kTry},
      {"FormatWithoutOutput", "--format png --dump-state", "relief-render: --format: only with -o" + kTry},
      {"BadFormat", "--format gif -o -", "relief-render: --format: expected png, svg or pdf, got 'gif'" + kTry},
      {"FormatAgainstExtension", "--format svg -o x.png",
       "relief-render: --format does not match the extension of 'x.png'" + kTry},
      {"FormAndCaption", "f.txt --caption x -o x.png", "relief-render: give either FORM or --caption, not both" + kTry},
      {"SetWithoutCaption", "--set Angle=3 -o x.png", "relief-render: --set: only with --caption" + kTry},
      {"BackgroundWithoutCaption", "--background none -o x.png",
       "relief-render: --background: only with --caption" + kTry},
      {"BadBackground", "--caption x --background clNope -o x.png",
       "relief-render: --background: unknown colour 'clNope'" + kTry},
      {"UnknownProperty", "--caption x --set Colour=clRed -o x.png",
       "relief-render: --set 'Colour=clRed': unknown property 'Colour' of TReliefText; did you mean 'Color'? Try "
       "'relief-render --help'.\n"},
      {"BadValue", "--caption x --set EffectStyle=esFlat -o x.png",
       "relief-render: --set 'EffectStyle=esFlat': expected one of esNone, esCustom, esRaised, esSunken, esShadow, "
       "esFlying for EffectStyle (TEffectStyle)" +
           kTry},
      {"BadFontValue", "--caption x --set Font.Style=fsBold -o x.png",
       "relief-render: --set 'Font.Style=fsBold': expected a set in brackets for Font.Style (TFontStyles)" + kTry},
      {"TwoValuesInOne", "--caption x --set 'Angle=3 Left=2' -o x.png",
       "relief-render: --set 'Angle=3 Left=2': expected the end of the value" + kTry},
      {"CaptionNotUtf8", "--caption \"$(printf 'a\\377')\" -o x.png",
       "relief-render: --caption: invalid UTF-8 in string" + kTry},
      {"AutoSize", "--caption x --set AutoSize=True -o x.png",
       "relief-render: --set AutoSize=True: the caption's bounds are fitted to its relief already" + kTry},
      {"DirectoryAsForm", ". --dump-state",
       "relief-render: cannot read '.': it is a directory, not a form description\n"},
      {"ScaleWithTwoPoints", "--scale 1.5.2 -o x.png",
       "relief-render: --scale: expected a decimal number above 0 and at most 16 (2, 1.5), got '1.5.2'" + kTry},
      {"ScaleNegative", "--scale -1 -o x.png",
       "relief-render: --scale: expected a decimal number above 0 and at most 16 (2, 1.5), got '-1'" + kTry},
      {"ScaleTooLarge", "--scale 16.5 -o x.png",
       "relief-render: --scale: expected a decimal number above 0 and at most 16 (2, 1.5), got '16.5'" + kTry},
      {"ScaleExponent", "--scale 1e1 -o x.png",
       "relief-render: --scale: expected a decimal number above 0 and at most 16 (2, 1.5), got '1e1'" + kTry},
      {"WidthAndHeight", "--width 10 --height 10 -o x.png",
       "relief-render: give either --width or --height, not both" + kTry},
      {"WidthAndScale", "--scale 2 --width 10 -o x.png",
       "relief-render: give either --scale or --width, not both" + kTry},
      {"WidthWithoutPicture", "--width 10 --dump-state", "relief-render: --width: only with -o" + kTry},
      {"WidthZero", "--height 0 -o x.png",
       "relief-render: --height: expected a number from 1 to 32767, got '0'" + kTry},
      {"CaptionTwice", "--caption x --caption-file c.txt -o x.png",
       "relief-render: give either --caption or --caption-file, not both" + kTry},
      {"FormAndCaptionFile", "f.txt --caption-file c.txt -o x.png",
       "relief-render: give either FORM or --caption-file, not both" + kTry},
      {"EmptyCaptionFileName", "--caption-file '' -o x.png",
       "relief-render: --caption-file: the file name is empty" + kTry},
      {"MissingCaptionFile", "--caption-file /nonexistent/c.txt -o x.png",
       "relief-render: cannot read '/nonexistent/c.txt': No such file or directory\n"},
      {"DirectoryAsCaptionFile", "--caption-file . -o x.png",
       "relief-render: cannot read '.': it is a directory, not a caption file\n"},
      {"StyleWithoutCaption", "--style sunken -o x.png", "relief-render: --style: only with --caption" + kTry},
      {"SizeOutOfRange", "--caption x --size 1001 -o x.png",
       "relief-render: --size: expected a number from 1 to 1000, got '1001'" + kTry},
      {"SetSizeBeyondTheHeight", "--caption x --set Font.Size=30000 -o x.png",
       "relief-render: --set 'Font.Size=30000': a size of 30000 points is a height of -40000 pixels at 96 pixels per "
       "inch, outside -32768 to 32767" +
           kTry},
      {"AngleOutOfRange", "--caption x --angle 360 -o x.png",
       "relief-render: --angle: expected a number from 0 to 359, got '360'" + kTry},
      {"EmptyFont", "--caption x --font '' -o x.png", "relief-render: --font: the font name is empty" + kTry},
      {"BadHexColour", "--caption x --colour '#ff00' -o x.png",
       "relief-render: --colour '#ff00': expected #rgb or #rrggbb, got '#ff00'" + kTry},
      {"ColourOutOfRange", "--caption x --set 'Color=$100000000' -o x.png",
       "relief-render: --set 'Color=$100000000': colour $100000000 is out of range: -2147483648 to 2147483647" + kTry},
      {"SetWithoutValue", "--caption x --set Angle -o x.png",
       "relief-render: --set 'Angle': expected PROP=VALUE" + kTry},
      {"SetOfAnEvent", "--caption x --set OnClick=Go -o x.png",
       "relief-render: --set 'OnClick=Go': 'OnClick' is an event, and relief-render binds no handlers" + kTry},
      {"SetOfTheWholeFont", "--caption x --set Font=Arial -o x.png",
       "relief-render: --set 'Font=Arial': 'Font' is set by its parts: Font.Color, Font.Height, Font.Name, "
       "Font.Pitch, Font.Size, Font.Style" +
           kTry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun r = Run(c.Args);
    EXPECT_EQ(r.ExitCode, 2);
    // Compared as a whole, so a second line or an additional note fails the case as much as a
    // wrong message does.
    EXPECT_EQ(r.Err, c.Err);
    // Several cases also ask for --dump-state or for a picture on standard output; a mistake must
    // be found before any of that is written.
    EXPECT_EQ(r.Out, "");
  }
}

}  // namespace
