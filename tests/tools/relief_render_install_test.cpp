// The installed package as its users meet it: the manual pages read with man, in step
// with the programs' own help; the bash completion sourced as bash-completion sources it;
// the installed relief-render drawing without the build tree.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace {

using test_support::RunShell;
using test_support::TRun;

const std::string kPrefix = INSTALL_PREFIX;

std::string ManPage(const std::string& program) { return kPrefix + "/share/man/man1/" + program + ".1"; }

// The page as man shows it, on a wide terminal so that no option's line wraps.
TRun ReadPage(const std::string& program) {
  return RunShell("MANWIDTH=200 man --warnings -l '" + ManPage(program) + "'");
}

// The output of the installed program run with args (shell words), which must succeed.
std::string Installed(const std::string& program, const std::string& args) {
  const TRun r = RunShell("'" + kPrefix + "/bin/" + program + "' " + args);
  EXPECT_EQ(r.ExitCode, 0) << program << " " << args << "\n" << r.Err;
  return r.Out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text with every run of blanks and line breaks made one space.
std::string Words(const std::string& text) {
  std::string words;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!(blank && (words.empty() || words.back() == ' '))) words += blank ? ' ' : c;
  }
  return words;
}

TEST(InstalledPackage, EveryManPageReadsWithoutWarningsAndHasItsSections) {
  for (const char* program : {"relief-render", "relief-view", "relief-demo"}) {
    SCOPED_TRACE(program);
    const TRun page = ReadPage(program);
    ASSERT_EQ(page.ExitCode, 0) << page.Err;
    EXPECT_EQ(page.Err, "");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
      EXPECT_NE(page.Out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    EXPECT_EQ(page.Out.rfind(std::string(program) + " - ", page.Out.find("SYNOPSIS")),
              page.Out.find(std::string(program) + " - "));
    EXPECT_NE(page.Out.find("relief-text " RELIEF_VERSION), std::string::npos);
  }
}

// What man shows of the program's page, every run of blanks made one space.
std::string PageText(const std::string& program) {
  const TRun page = ReadPage(program);
  EXPECT_EQ(page.ExitCode, 0) << page.Err;
  return Words(page.Out);
}

TEST(InstalledPackage, TheRenderPageListsWhatHelpAndListPropertiesList) {
  const std::string text = PageText("relief-render");
  // Each option line of the help: its names and value, then its help text.
  int options = 0;
  for (const std::string& line : Lines(Installed("relief-render", "--help"))) {
    if (line.rfind("  -", 0) != 0 && line.rfind("      --", 0) != 0) continue;
    const std::string synopsis = line.substr(line.find('-'), line.find("  ", line.find('-')) - line.find('-'));
    EXPECT_NE(text.find(" " + synopsis + " "), std::string::npos) << synopsis;
    ++options;
  }
  EXPECT_GE(options, 24);
  const std::size_t properties = text.find(" PROPERTIES ");
  ASSERT_NE(properties, std::string::npos);
  for (const std::string& line : Lines(Installed("relief-render", "--list-properties"))) {
    std::istringstream words(line);
    std::string name, type;
    words >> name >> type;
    EXPECT_NE(text.find(" " + name + " (" + type + ") ", properties), std::string::npos) << name;
  }
}

TEST(InstalledPackage, TheViewPageListsEveryKeyOfItsHelp) {
  const std::string text = PageText("relief-view");
  int keys = 0;
  for (const std::string& line : Lines(Installed("relief-view", "--help"))) {
    // "  e            next EffectStyle": the key in 12 columns, then its help.
    if (line.size() < 16 || line.rfind("  ", 0) != 0 || line[2] == ' ' || line[14] != ' ' || line[15] == ' ') continue;
    const std::string key = line.substr(2, line.find(' ', 2) - 2), what = Words(line.substr(15));
    EXPECT_NE(text.find(" " + key + " " + what + ". "), std::string::npos) << key;
    ++keys;
  }
  EXPECT_GE(keys, 20);
}

// The replies of the completion function for the words typed so far (shell words), as
// bash breaks them (at '=' too, as COMP_WORDBREAKS has it); the last word is the one being
// completed.
class Completion : public test_support::TScratchFolderTest {
 protected:
  Completion() : TScratchFolderTest("relief-completion") {}
  std::set<std::string> Complete(const std::string& words) {
    const std::string script = Put("complete.sh",
                                   "source \"$1\"; shift\n"
                                   "COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()\n"
                                   "_relief_render\n"
                                   "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    const TRun r =
        RunShell("bash '" + script + "' '" + kPrefix + "/share/bash-completion/completions/relief-render' " + words);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Err, "") << words;
    std::set<std::string> replies;
    for (const std::string& line : Lines(r.Out))
      if (!line.empty()) replies.insert(line);
    return replies;
  }
};

TEST_F(Completion, BashCompletionOffersOptionsPropertiesAndTheirValues) {
  const struct {
    const char* Words;
    std::set<std::string> Replies;
  } cases[] = {
      {"relief-render --set Eff", {"EffectStyle="}},
      {"relief-render --set Font.",
       {"Font.Color=", "Font.Height=", "Font.Name=", "Font.Pitch=", "Font.Size=", "Font.Style="}},
      {"relief-render --caption x --set EffectStyle =",
       {"esNone", "esCustom", "esRaised", "esSunken", "esShadow", "esFlying"}},
      {"relief-render --set EffectStyle = esS", {"esSunken", "esShadow"}},
      {"relief-render --set asbutton = ", {"False", "True"}},
      {"relief-render --set Font.Color = rebecca", {"rebeccapurple"}},
      {"relief-render --set Font.Style = '[fsB'", {"[fsBold]"}},
      {"relief-render --sty", {"--style"}},
      {"relief-render --col", {"--colour", "--color"}},
      {"relief-render --style s", {"sunken", "shadow"}},
      {"relief-render --scheme ''", {"custom", "text", "windows", "embossed", "gold", "steel"}},
      {"relief-render --format p", {"png", "pdf"}},
      {"relief-render --background no", {"none"}},
      {"relief-render --colour navaj", {"navajowhite"}},
      {"relief-render --output = /et", {"/etc"}},
      {"relief-render -o /et", {"/etc"}},
      {"relief-render /et", {"/etc"}},
      {"relief-render --caption ''", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Words);
    EXPECT_EQ(Complete(c.Words), c.Replies);
  }
  // Every property --set takes is offered.
  const std::vector<std::string> list = Lines(Installed("relief-render", "--list-properties"));
  const std::set<std::string> offered = Complete("relief-render --set ''");
  for (const std::string& line : list) EXPECT_EQ(offered.count(line.substr(0, line.find(' ')) + "="), 1u) << line;
  EXPECT_EQ(offered.size(), list.size());
}

TEST(InstalledPackage, TheInstalledRendererDrawsOnItsOwn) {
  const std::string dir = test_support::MakeScratchFolder("relief-installed");
  ASSERT_FALSE(dir.empty());
  const TRun r = RunShell("cd '" + dir + "' && '" + kPrefix +
                          "/bin/relief-render' --caption Hello --scheme gold --colour navy -o hello.png && "
                          "'" +
                          kPrefix + "/bin/relief-render' -V");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "relief-render " RELIEF_VERSION "\n");
  EXPECT_EQ(test_support::Slurp(dir + "/hello.png").rfind("\x89PNG", 0), 0u);
  test_support::RemoveFolder(dir);
}

}  // namespace
