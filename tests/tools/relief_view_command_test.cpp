// relief-view's command line, without a window system: bad input exits 2 and a missing
// display 1, each with one line on standard error; --help lists the keys.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

// Runs relief-view with args (shell words) and no display.
TRun RunView(const std::string& args) {
  // Each run its own folder: ctest runs these tests side by side.
  char folder[] = "/tmp/relief-view-command-XXXXXX";
  if (!mkdtemp(folder)) return TRun{-1, "", "mkdtemp failed"};
  const std::string dir = folder;
  const std::string out = dir + "/out", err = dir + "/err";
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" " +
                          std::string(RELIEF_VIEW) + " " + args + " </dev/null >'" + out + "' 2>'" + err + "'";
  const int status = std::system(cmd.c_str());
  TRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  std::filesystem::remove_all(dir);
  return run;
}

TEST(ViewCommand, BadInputExitsWith2AndOneLine) {
  struct TCase {
    const char* Args;
    const char* Says;
  };
  for (const TCase c :
       {TCase{"", "expected one FORM file"}, TCase{"a.txt b.txt", "expected one FORM file"},
        TCase{"--frobnicate", "expected one FORM file"},
        TCase{"/nonexistent/form.txt", "cannot read '/nonexistent/form.txt': No such file"},
        TCase{"\"$(printf '/nonexistent/a\\033[2J\\nb')\"", "cannot read '/nonexistent/a\\x1b[2J\\nb'"}}) {
    SCOPED_TRACE(c.Args);
    const TRun r = RunView(c.Args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
  }
}

TEST(ViewCommand, WithoutADisplayExitsWith1AndOneLine) {
  const TRun r = RunView(FORM1_TXT);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err.rfind("relief-view: cannot reach the window system", 0), 0u) << r.Err;
  EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
}

TEST(ViewCommand, HelpListsEveryKey) {
  const TRun r = RunView("--help");
  EXPECT_EQ(r.ExitCode, 0);
  for (const char* key : {"Shift+Left", "Ctrl+S", "Escape", "next EffectStyle", "toggle AsButton"})
    EXPECT_NE(r.Out.find(key), std::string::npos) << key << " in\n" << r.Out;
}

}  // namespace
