// relief-view's command line, without a window system: bad input exits 2 and a missing
// display 1, each with one line on standard error; --help lists the keys.

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace {

using test_support::TRun;

// Runs relief-view with args (shell words) and no display.
TRun RunView(const std::string& args) {
  return test_support::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RELIEF_VIEW), args);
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
