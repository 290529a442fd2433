// relief-render's command line as its users write it: the shortcuts and every form of a
// colour or a string draw what the long way draws, captions come from files and standard
// input, pictures scale to a size, mistyped names get the nearest ones suggested, and the
// property list tells what --set takes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "relief_render_folder_test.h"
#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;
using test_support::TRun;

class ReliefRenderCommand : public TReliefRenderFolderTest {
 protected:
  ReliefRenderCommand() : TReliefRenderFolderTest("relief-render-command") {}

  // What one command line makes: its picture, decoded, and its saved description.
  struct TResult {
    test_support::TSurface Picture;
    std::string Form;
    int Width() const { return cairo_image_surface_get_width(Picture.get()); }
    int Height() const { return cairo_image_surface_get_height(Picture.get()); }
  };
  // Every call writes the same two files and reads them back before it returns, so a test can make
  // several results and compare them. The checks are EXPECT because gtest's fatal ASSERT works
  // only in functions returning void; a failed run therefore still returns a result, whose picture
  // may be in an error status.
  TResult Make(const std::string& args, const std::string& stdinPath = "/dev/null") {
    const TRun r = Run(args + " -o made.png --save-form made.txt", stdinPath);
    EXPECT_EQ(r.ExitCode, 0) << args << "\n" << r.Err;
    EXPECT_EQ(r.Err, "") << args;
    TResult result{test_support::LoadPng(Dir + "/made.png"), Slurp(Dir + "/made.txt")};
    EXPECT_EQ(cairo_surface_status(result.Picture.get()), CAIRO_STATUS_SUCCESS) << args;
    return result;
  }
};

// Each row is drawn twice, by the shortcut and by the long way, and must give the same saved
// description and the same pixels. The description is also compared with a plain one, as two
// ignored options would agree with each other.
TEST_F(ReliefRenderCommand, ShortcutsAndEveryFormOfAValueDrawWhatTheLongWayDraws) {
  Put("lf.txt", "two\nlines\n");
  Put("crlf.txt", "two\r\nlines\r\n");
  // --caption x makes the caption form, and the --set then replaces x by two lines joined with a
  // carriage return and a line feed.
  const std::string twoLines = "--caption x --set \"Caption='two'#13#10'lines'\"";
  // Sizes convert at 72 points to the inch: 30 points become 40 pixels at 96 pixels per inch,
  // written as height -40. TColor numbers hold blue, green and red from the high end down, so
  // #369, which is 33 66 99, becomes $00996633.
  const struct {
    const char* Name;
    std::string Args, LongWay;
    std::string Stdin = "/dev/null";
  } cases[] = {
      {"Font", "--font 'Liberation Sans:bold:italic'",
       "--set \"Font.Name='Liberation Sans'\" --set 'Font.Style=[fsBold, fsItalic]'"},
      {"FontNameOnly", "--font Arial", "--set \"Font.Name='Arial'\""},
      {"FontStylesOnly", "--font :Underline:bold", "--set 'Font.Style=[fsBold, fsUnderline]'"},
      {"UnquotedFontName", "--set 'Font.Name=Liberation Mono'", "--set \"Font.Name='Liberation Mono'\""},
      {"UnquotedCaption", "--set 'Caption=Hi there'", "--set \"Caption='Hi there'\""},
      {"UnquotedWithAQuote", "--set \"Caption=It's\"", "--set \"Caption='It''s'\""},
      {"UnquotedWithAHash", "--set 'Caption=#1 fan'", "--set \"Caption='#1 fan'\""},
      {"CharacterCodesReadAsADescriptions", "--set 'Caption=#65#66'", "--set \"Caption='AB'\""},
      {"Size", "--size 30", "--set Font.Height=-40"},
      {"SetSize", "--set Font.Size=30", "--set Font.Height=-40"},
      // Points at the caption form's pixels per inch: 20 points at 192 is -53.
      {"SizeAtTheFormsPixelsPerInch", "--ppi 192 --size 20", "--ppi 192 --set Font.Height=-53"},
      {"ColourRrggbb", "--colour '#ff0000'", "--set Font.Color=clRed"},
      {"ColourRgb", "--colour '#f00'", "--set Font.Color=clRed"},
      {"ColourCssName", "--colour red", "--set Font.Color=clRed"},
      {"ColourConstant", "--color clRed", "--set Font.Color=clRed"},
      {"SetColourRrggbb", "--set 'Font.Color=#ff0000'", "--set Font.Color=clRed"},
      {"SetHighlightCssName", "--set ColourHighlight=NAVY", "--set ColourHighlight=clNavy"},
      {"SetShadowCssName", "--set ColourShadow=rebeccapurple", "--set 'ColourShadow=$00993366'"},
      {"SetColorRgbDigits", "--set 'Color=#369' --set Transparent=False",
       "--set 'Color=$00996633' --set Transparent=False"},
      {"Style", "--style sunken", "--set EffectStyle=esSunken"},
      {"StyleByItsOwnName", "--style esShadow", "--set EffectStyle=esShadow"},
      {"Scheme", "--scheme gold", "--set ColourScheme=csGold"},
      {"Angle", "--angle 30", "--set Angle=30"},
      {"EnumeratorInAnyCase", "--set effectstyle=ESFLYING --set asbutton=true",
       "--set EffectStyle=esFlying --set AsButton=True"},
      {"Background", "--background red", "--background clRed"},
      {"BackgroundRgb", "--background '#0f0'", "--background clLime"},
      {"CaptionFromStandardInput", "--caption-file -", twoLines, Dir + "/lf.txt"},
      {"CaptionFromCrLfFile", "--caption-file crlf.txt", twoLines},
  };
  const TResult plain = Make("--caption Relief");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // This also matches --caption-file. Rows that only set the Caption property, with its capital
    // letter, do not match and get Relief, which their --set overrides.
    const bool ownCaption = c.Args.find("--caption") != std::string::npos;
    const std::string caption = ownCaption ? "" : "--caption Relief ";
    const TResult shortcut = Make(caption + c.Args, c.Stdin);
    const TResult longWay = Make((ownCaption ? "" : caption) + c.LongWay);
    ASSERT_TRUE(shortcut.Picture && longWay.Picture);
    EXPECT_EQ(shortcut.Form, longWay.Form);
    // The sizes must agree first, because DifferingPixels looks only at the area both pictures
    // cover.
    ASSERT_EQ(shortcut.Width(), longWay.Width());
    ASSERT_EQ(shortcut.Height(), longWay.Height());
    EXPECT_EQ(test_support::DifferingPixels(shortcut.Picture.get(), longWay.Picture.get()), 0);
    // Neither way was ignored.
    EXPECT_NE(shortcut.Form, plain.Form);
  }
}

TEST_F(ReliefRenderCommand, ScaleWidthAndHeightGiveThePictureTheirSize) {
  // "Raised" in bold -27 with the default relief is 82 x 33.
  const std::string raised = "--caption Raised --set Font.Height=-27 --font :bold";
  // --width 41 is half of 82, and half of 33 is 16.5, which rounds up to 17 as it does for --scale
  // .5. --height 330 is ten times 33, so the width becomes 820.
  const struct {
    const char* Args;
    int Width, Height;
  } cases[] = {
      {"", 82, 33},           {"--scale 1.5", 123, 50},  // 49.5 rounds up
      {"--scale .5", 41, 17}, {"--scale 2", 164, 66},     {"--width 164", 164, 66}, {"--height 66", 164, 66},
      {"--width 41", 41, 17}, {"--height 330", 820, 330},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const TResult r = Make(raised + " " + c.Args);
    EXPECT_EQ(r.Width(), c.Width);
    EXPECT_EQ(r.Height(), c.Height);
  }
  // Scaled to a width, the picture is the one that scale draws.
  const TResult twice = Make(raised + " --scale 2"), wide = Make(raised + " --width 164");
  EXPECT_EQ(test_support::DifferingPixels(twice.Picture.get(), wide.Picture.get()), 0);
  // A form scales too.
  ASSERT_EQ(Run("--width 758 -o form.png").ExitCode, 0);
  const test_support::TSurface form = test_support::LoadPng(Dir + "/form.png");
  // No form file is named here, and the picture drawn then is 379 by 254; twice that width brings
  // twice the height.
  EXPECT_EQ(cairo_image_surface_get_width(form.get()), 758);
  EXPECT_EQ(cairo_image_surface_get_height(form.get()), 508);
}

TEST_F(ReliefRenderCommand, CaptionFilesKeepTheirTextAndLineBreaks) {
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Caption;  // as the saved description writes it
  } cases[] = {
      {"OneLineNoBreak", "Hello", "'Hello'"},
      {"FinalBreakDropped", "Hello\n", "'Hello'"},
      {"OnlyTheLastBreakDropped", "Hello\n\n", "'Hello'#13#10"},
      {"CrLfKept", "a\r\nb\r\n", "'a'#13#10'b'"},
      {"LfBecomesCrLf", "a\nb", "'a'#13#10'b'"},
      {"QuotesAndUnicode", "It's \xC3\xA9t\xC3\xA9\n", "'It''s \xC3\xA9t\xC3\xA9'"},
      {"Empty", "", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The path serves twice: the file is read by name first and then as standard input, and both
    // must print the same description.
    const std::string path = Put("caption.txt", c.Bytes);
    const TRun file = Run("--caption-file caption.txt --save-form -");
    ASSERT_EQ(file.ExitCode, 0) << file.Err;
    // The description indents a property of the label by four spaces. For the empty file the check
    // below instead wants two searches to end at the same place, which they do when no Caption is
    // written, both giving npos.
    const std::string line = std::string("    Caption = ") + c.Caption + "\n";
    // An empty caption is the default, which the description leaves out.
    if (*c.Bytes.c_str() == '\0')
      EXPECT_EQ(file.Out.find("Caption ="), file.Out.find("Caption = 'TReliefText'"));
    else
      EXPECT_NE(file.Out.find(line), std::string::npos) << file.Out;
    EXPECT_EQ(Run("--caption-file - --save-form -", path).Out, file.Out);
  }
  // Text that is not a caption is refused by its place.
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Err;
  } bad[] = {
      {"InvalidUtf8", "ab\xFF", "relief-render: <stdin>: invalid UTF-8 at byte 3\n"},
      {"NulByte", std::string("a\0b", 3), "relief-render: <stdin>: NUL byte at byte 2\n"},
      {"TooLarge", std::string(70000, 'x'),
       "relief-render: <stdin>: larger than 65536 bytes, the limit of a caption\n"},
  };
  // Positions count from 1: in "ab\xFF" the bad byte is the third. The NUL case gives std::string
  // a length of 3, as the literal alone would end at the NUL. The 70000 letters exceed the limit
  // of 65536.
  for (const auto& c : bad) {
    SCOPED_TRACE(c.Name);
    const TRun r = Run("--caption-file - -o x.png", Put("bad.txt", c.Bytes));
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(test_support::FolderNames(Dir).count("x.png"), 0u);
  }
}

TEST_F(ReliefRenderCommand, MistypedNamesGetTheNearestSuggested) {
  // Begins with a space only, as each expected message ends with its own question mark or full
  // stop.
  const std::string kTry = " Try 'relief-render --help'.\n";
  // 'Tap' is one letter away from both Tag and Top, so both are offered. The last two rows have no
  // near name and must end without a guess.
  const struct {
    const char* Args;
    std::string Err;
  } cases[] = {
      {"--set Angel=3", "--set 'Angel=3': unknown property 'Angel' of TReliefText; did you mean 'Angle'?"},
      {"--set Font.Nmae=Arial", "--set 'Font.Nmae=Arial': unknown property 'Nmae' of TFont; did you mean 'Name'?"},
      {"--set Tap=1", "--set 'Tap=1': unknown property 'Tap' of TReliefText; did you mean 'Tag' or 'Top'?"},
      {"--set EffectStyle=esSunkn",
       "--set 'EffectStyle=esSunkn': expected one of esNone, esCustom, esRaised, esSunken, esShadow, esFlying for "
       "EffectStyle (TEffectStyle); did you mean 'esSunken'?"},
      {"--set AsButton=Ture",
       "--set 'AsButton=Ture': expected one of False, True for AsButton (Boolean); did you mean 'True'?"},
      {"--set 'Font.Style=[fsBold, fsItalc]'",
       "--set 'Font.Style=[fsBold, fsItalc]': 'fsItalc' is not an element of TFontStyles; did you mean 'fsItalic'?"},
      {"--set Font.Color=rde", "--set 'Font.Color=rde': unknown colour 'rde'; did you mean 'red'?"},
      {"--background lightgrey2", "--background: unknown colour 'lightgrey2'; did you mean 'lightgrey'?"},
      {"--colour clBtnFase", "--colour 'clBtnFase': unknown colour 'clBtnFase'; did you mean 'clBtnFace'?"},
      {"--style sunkn",
       "--style: expected none, custom, raised, sunken, shadow or flying, got 'sunkn'; did you mean 'sunken'?"},
      {"--scheme emobssed",
       "--scheme: expected custom, text, windows, embossed, gold or steel, got 'emobssed'; did you mean 'embossed'?"},
      {"--font Arial:bld",
       "--font 'Arial:bld': unknown style 'bld': expected bold, italic, underline, strikeout or regular; did you mean "
       "'bold'?"},
      {"--colr red", "unknown option '--colr'; did you mean '--color'?"},
      {"--heigth 5", "unknown option '--heigth'; did you mean '--height'?"},
      // Nothing near enough: no guess.
      {"--set Xyzzy=1", "--set 'Xyzzy=1': unknown property 'Xyzzy' of TReliefText."},
      {"--colour plaid", "--colour 'plaid': unknown colour 'plaid'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    // A caption and an output come first so that the option under test is the only thing wrong in
    // the line.
    const TRun r = Run(std::string("--caption x -o x.png ") + c.Args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, "relief-render: " + c.Err + kTry);
  }
}

// The lines of --list-properties by property name: the type and the rest of the line.
std::map<std::string, std::pair<std::string, std::string>> PropertyList(const std::string& text) {
  // A name that appears twice keeps only its last line; the test below notices because the map is
  // then smaller than the number of lines.
  std::map<std::string, std::pair<std::string, std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name, type, rest;
    // The first two words are the name and the type. std::ws skips the padding before the third
    // column, which keeps its own spaces: "Angle TAngleRange 0 to 359; default 0" leaves "0 to
    // 359; default 0" as the rest.
    words >> name >> type;
    std::getline(words >> std::ws, rest);
    lines[name] = {type, rest};
  }
  return lines;
}

TEST_F(ReliefRenderCommand, ListPropertiesGivesEachPropertysTypeValuesAndDefault) {
  const TRun r = Run("--list-properties");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const auto lines = PropertyList(r.Out);
  const struct {
    const char* Name;
    const char* Type;
    const char* Rest;
  } expected[] = {
      {"Angle", "TAngleRange", "0 to 359; default 0"},
      {"DepthShadow", "TEffectDepth", "0 to 10; default 1"},
      {"EffectStyle", "TEffectStyle", "esNone, esCustom, esRaised, esSunken, esShadow, esFlying; default esRaised"},
      {"ColourScheme", "TColourScheme", "csCustom, csText, csWindows, csEmbossed, csGold, csSteel; default csWindows"},
      {"AsButton", "Boolean", "False, True; default False"},
      {"ColourHighlight", "TColor", "a colour: clRed, $000000FF, 255, #ff0000, #f00 or a CSS name; default clWhite"},
      {"Font.Color", "TColor", "a colour: clRed, $000000FF, 255, #ff0000, #f00 or a CSS name; default clGray"},
      {"Font.Style", "TFontStyles", "a set of fsBold, fsItalic, fsUnderline, fsStrikeOut in brackets; default []"},
      {"Font.Name", "string", "text, quoted as in a description or not; default 'Times New Roman'"},
      {"Font.Size", "SmallInt", "-32768 to 32767; default 20"},
      {"Width", "SmallInt", "-32768 to 32767; default fitted to the caption"},
      {"Transparent", "Boolean", "False, True; default True"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Name);
    // Checked first, as at() throws on a name that is not listed.
    ASSERT_EQ(lines.count(e.Name), 1u) << r.Out;
    EXPECT_EQ(lines.at(e.Name).first, e.Type);
    EXPECT_EQ(lines.at(e.Name).second, e.Rest);
  }
  // One line per property, and no events, which --set does not take.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::count(r.Out.begin(), r.Out.end(), '\n')));
  for (const auto& [name, line] : lines) EXPECT_NE(name.rfind("On", 0), 0u) << name;

  // Every default is a value --set takes and the value a label has: setting them all
  // changes nothing the label stores. (ShowHint set at all stops following the parent's,
  // as the host's rule has it; the caption is --caption's.)
  std::string sets;
  for (const auto& [name, line] : lines) {
    // The text after the last "; default ", which is 10 characters long: "0 to 359; default 0"
    // gives 0 and adds --set 'Angle=0'.
    const std::string value = line.second.substr(line.second.rfind("; default ") + 10);
    // The first two are descriptions of a default rather than values that --set could read.
    if (value == "fitted to the caption" || value == "none" || name == "Caption" || name == "ShowHint") continue;
    // A quoted string loses its quotes, which would end the shell's own quotes around the
    // argument. --set takes unquoted text too, so Font.Name=Times New Roman means the same.
    sets += " --set '" + name + "=" + (value[0] == '\'' ? value.substr(1, value.size() - 2) : value) + "'";
  }
  const TRun plain = Run("--caption Hi --save-form -");
  const TRun defaults = Run("--caption Hi" + sets + " --save-form -");
  ASSERT_EQ(defaults.ExitCode, 0) << defaults.Err;
  EXPECT_EQ(defaults.Out, plain.Out);
  // Guards against a loop that skipped nearly everything: with no --set at all the two
  // descriptions would be equal anyway.
  EXPECT_GT(sets.size(), 500u);
}

// The bodies of README.md's code blocks marked as language (```sh, ```jsonl), in order.
std::vector<std::string> ReadmeBlocks(const std::string& language) {
  const std::string readme = Slurp(README_MD);
  // The newline belongs to the fence, so sh does not match a language that merely begins with
  // those letters.
  const std::string fence = "```" + language + "\n";
  std::vector<std::string> blocks;
  for (std::size_t open = readme.find(fence); open != std::string::npos; open = readme.find(fence, open)) {
    // The closing fence has no language after it, so the search that goes on from there cannot
    // take it for an opening one. Without a closing fence the last block runs to the end of the
    // text and the loop ends.
    const std::size_t close = readme.find("```", open + fence.size());
    blocks.push_back(readme.substr(open + fence.size(), close - open - fence.size()));
    open = close;
  }
  return blocks;
}

// The relief-render command lines of README.md's shell examples, continuation lines
// joined, as written there.
std::vector<std::string> ReadmeCommands() {
  std::vector<std::string> commands;
  for (const std::string& text : ReadmeBlocks("sh")) {
    std::istringstream block(text);
    std::string command;
    for (std::string line; std::getline(block, line);) {
      command += line;
      if (!command.empty() && command.back() == '\\') {
        // Only the backslash goes; the next line is appended as it is, with its indentation.
        command.pop_back();
        continue;
      }
      if (command.find("build/bin/relief-render") != std::string::npos) commands.push_back(command);
      command.clear();
    }
  }
  return commands;
}

// The word of command after option ("-o", "--batch"); empty when it has none.
std::string WordAfter(const std::string& command, const std::string& option) {
  // The spaces on both sides keep -o from matching inside --output.
  const std::size_t at = command.find(" " + option + " ");
  if (at == std::string::npos) return "";
  // Past the space, the option and the space after it: for "-o" found at 20 the word starts at 24.
  // A word at the end of the line has no space after it, and substr then takes all that is left.
  const std::size_t from = at + option.size() + 2;
  return command.substr(from, command.find(' ', from) - from);
}

// Every command writes what it says it writes: with -o a PNG; with --batch, the jobs of the
// README's jobs example each their output, in the format its name gives.
TEST_F(ReliefRenderCommand, TheReadmesExamplesRunAsWritten) {
  const std::vector<std::string> commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 3u);
  const std::vector<std::string> jobBlocks = ReadmeBlocks("jsonl");
  ASSERT_EQ(jobBlocks.size(), 1u);
  int batches = 0;
  for (std::string command : commands) {
    SCOPED_TRACE(command);
    // The path in the README is 23 characters long. The search goes on after the inserted program
    // path, so a path that itself contains build/bin/relief-render is not replaced again.
    const std::string program = RELIEF_RENDER;
    for (std::size_t at = command.find("build/bin/relief-render"); at != std::string::npos;
         at = command.find("build/bin/relief-render", at + program.size()))
      command.replace(at, 23, program);
    // What each command writes and the magic its bytes begin with.
    std::vector<std::pair<std::string, std::string>> outputs;
    if (const std::string jobs = WordAfter(command, "--batch"); !jobs.empty()) {
      ++batches;
      Put(jobs, jobBlocks[0]);
      ASSERT_EQ(::mkdir((Dir + "/demo").c_str(), 0700), 0);
      Put("demo/form1.txt", Slurp(FORM1_TXT));
      const std::string key = "\"output\": \"";
      // Finds the outputs by plain text search, so the README must write "output": with one space
      // after the colon.
      for (std::size_t at = jobBlocks[0].find(key); at != std::string::npos; at = jobBlocks[0].find(key, at + 1)) {
        const std::size_t from = at + key.size();
        const std::string file = jobBlocks[0].substr(from, jobBlocks[0].find('"', from) - from);
        const std::string extension = file.substr(file.rfind('.') + 1);
        // A name ending in neither png nor pdf is taken for an SVG, which must begin with an XML
        // declaration.
        outputs.emplace_back(file, extension == "png" ? "\x89PNG" : extension == "pdf" ? "%PDF" : "<?xml");
      }
      EXPECT_EQ(outputs.size(), 3u);
    } else {
      const std::string file = WordAfter(command, "-o");
      ASSERT_NE(file, "");
      outputs.emplace_back(file, "\x89PNG");
    }
    const TRun r = test_support::RunShell("cd '" + Dir + "' && " + command);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    // rfind with position 0 tests only the start of the file, so a result of 0 means that it
    // begins with the magic.
    for (const auto& [file, magic] : outputs) EXPECT_EQ(Slurp(Dir + "/" + file).rfind(magic, 0), 0u) << file;
  }
  // Without this, a README that lost its batch example would still pass.
  EXPECT_EQ(batches, 1);
}

TEST_F(ReliefRenderCommand, TheReadmeNamesEveryOptionOfTheHelp) {
  const std::string readme = Slurp(README_MD);
  const TRun help = Run("--help");
  ASSERT_EQ(help.ExitCode, 0);
  std::istringstream lines(help.Out);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    // "  -o, --output FILE   ...", "      --colour, --color COLOUR": every long name.
    if (line.rfind("  -", 0) != 0 && line.rfind("      --", 0) != 0) continue;
    // Names are taken only up to the first double space after the option, where the description
    // starts, so an option mentioned in a description is not counted. "--colour, --color COLOUR"
    // gives both spellings.
    for (std::size_t at = line.find("--"); at != std::string::npos && at < line.find("  ", line.find('-'));
         at = line.find("--", at + 2)) {
      const std::string name = line.substr(at, line.find_first_of(" ,[=", at) - at);
      EXPECT_NE(readme.find("`" + name), std::string::npos) << name;
      ++options;
    }
  }
  // Catches a change in the help's layout that would leave the loop with few or no names to check.
  EXPECT_GE(options, 25);
}

}  // namespace
