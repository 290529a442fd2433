// relief-render's output files: a failed write is a failure, and a file is replaced whole
// or not at all, also with many writers at once and a reader watching.

#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;

constexpr int kClientWidth = 379, kClientHeight = 254;

// A PNG that ends with its IEND chunk, nothing after it, and decodes to the client size.
bool IsWholePng(const std::string& bytes) {
  static const std::string kEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  if (bytes.size() < 8 + kEnd.size() || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 ||
      bytes.compare(bytes.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
    return false;
  const test_support::TSurface image = test_support::DecodePng(bytes);
  return cairo_surface_status(image.get()) == CAIRO_STATUS_SUCCESS &&
         cairo_image_surface_get_width(image.get()) == kClientWidth &&
         cairo_image_surface_get_height(image.get()) == kClientHeight;
}

class ReliefRenderOutput : public test_support::TScratchFolderTest {
 protected:
  ReliefRenderOutput() : TScratchFolderTest("relief-render-output") {}

  // Runs a shell command line in Dir in which @ stands for relief-render; returns its exit
  // code (-1 when killed) and sets err to its standard error.
  int Shell(std::string command, std::string* err = nullptr) {
    for (std::size_t at; (at = command.find('@')) != std::string::npos;) command.replace(at, 1, RELIEF_RENDER);
    test_support::TRunOptions options;
    options.Folder = Dir;
    const test_support::TRun run = test_support::RunShell(command, options);
    if (err) *err = run.Err;
    return run.ExitCode;
  }
};

TEST_F(ReliefRenderOutput, EveryFormatIntoAFullDeviceFails) {
  for (const char* name : {"full.png", "full.svg", "full.pdf"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(symlink("/dev/full", (Dir + "/" + name).c_str()), 0);
    std::string err;
    EXPECT_EQ(Shell(std::string("@ -o ") + name, &err), 2);
    EXPECT_EQ(err, std::string("relief-render: ") + name + ": cannot write: No space left on device\n");
  }
}

TEST_F(ReliefRenderOutput, AFileSizeLimitLeavesEveryTargetAsItWas) {
  // Saving a description over itself, and images, each larger than the 2 KiB allowed.
  std::ofstream(Dir + "/form.txt", std::ios::binary) << Slurp(FORM1_TXT);
  std::ofstream(Dir + "/old.png", std::ios::binary) << "old image";
  const struct {
    const char* Args;
    const char* Target;
    std::string Before;
  } cases[] = {
      {"form.txt --save-form form.txt", "form.txt", Slurp(FORM1_TXT)},
      {"-o old.png", "old.png", "old image"},
      {"-o new.pdf", "new.pdf", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    std::string err;
    EXPECT_EQ(Shell(std::string("ulimit -f 2; exec @ ") + c.Args, &err), 2);
    EXPECT_EQ(err, std::string("relief-render: ") + c.Target + ": cannot write: File too large\n");
    EXPECT_EQ(Slurp(Dir + "/" + c.Target), c.Before);
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"form.txt", "old.png"}));
}

TEST_F(ReliefRenderOutput, ManyWritersOfOnePngLeaveItWholeAtEveryMoment) {
  constexpr int kWriters = 50;
  const std::string target = Dir + "/same.png";
  // The file is there from the start, so the reader watches it through every replacement.
  ASSERT_EQ(Shell("@ -o same.png"), 0);
  std::atomic<bool> done{false};
  int exitCode = -1;
  std::thread writers([&] {
    // Each writer draws another tick of the sundial, so the files differ.
    std::string command = "pids=''; ";
    for (int i = 0; i < kWriters; ++i)
      command += "@ --ticks " + std::to_string(i) + " -o same.png & pids=\"$pids $!\"; ";
    exitCode = Shell(command + "fail=0; for p in $pids; do wait $p || fail=1; done; exit $fail");
    done = true;
  });
  int seen = 0, broken = 0;
  while (!done) {
    std::ifstream in(target, std::ios::binary);
    if (!in) continue;
    std::ostringstream s;
    s << in.rdbuf();
    ++seen;
    if (!IsWholePng(s.str())) ++broken;
  }
  writers.join();
  EXPECT_EQ(exitCode, 0);
  EXPECT_GT(seen, 0) << "the reader never saw the file";
  EXPECT_EQ(broken, 0) << "of " << seen << " reads";
  EXPECT_TRUE(IsWholePng(Slurp(target)));
  EXPECT_EQ(Names(), std::set<std::string>{"same.png"}) << "no temporary file is left";
}

TEST_F(ReliefRenderOutput, AnImageTooLargeToMakeIsRefusedBeforeTheFileIsTouched) {
  std::ofstream(Dir + "/big.txt") << "object F: TForm\n  Width = 32767\n  Height = 32767\nend\n";
  std::ofstream(Dir + "/big.png") << "old image";
  std::string err;
  EXPECT_EQ(Shell("@ big.txt -o big.png", &err), 2);
  EXPECT_NE(err.find("relief-render: big.png: an image of 32759 x 32739 pixels is too large to make"),
            std::string::npos)
      << err;
  EXPECT_EQ(Slurp(Dir + "/big.png"), "old image");
  EXPECT_EQ(Names(), (std::set<std::string>{"big.txt", "big.png"}));
}

TEST_F(ReliefRenderOutput, MessagesEscapeTheTextTheyQuote) {
  // Control characters from the command line and from a description reach standard error
  // as escapes, each message on its one line.
  std::ofstream(Dir + "/font.txt") << "object F: TForm\n  Font.Name = 'Bad'#27'[2J'#10'Name'\nend\n";
  const struct {
    const char* Name;
    std::string Command;
    int ExitCode;
    std::string Err;
  } cases[] = {
      {"Option", "@ \"$(printf '%b' '--x\\033[2J\\nmore')\"", 2,
       "relief-render: unknown option '--x\\x1b[2J\\nmore'. Try 'relief-render --help'.\n"},
      {"Path", "@ \"$(printf 'no\\033such')\" --dump-state", 2,
       "relief-render: cannot read 'no\\x1bsuch': No such file or directory\n"},
      {"FontName", "@ font.txt -o font.png", 0,
       "relief-text: no installed face for font \"Bad\\x1b[2J\\nName\"; using \"Liberation Sans\" instead\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string err;
    EXPECT_EQ(Shell(c.Command, &err), c.ExitCode);
    EXPECT_EQ(err, c.Err);
  }
}

// A description of count labels, whose state dump is a few megabytes.
std::string LabelsForm(int count) {
  std::string text = "object Form1: TForm\n  Width = 800\n  Height = 600\n";
  for (int i = 0; i < count; ++i)
    text += "  object L" + std::to_string(i) + ": TReliefText\n    Left = " + std::to_string(i % 40 * 20) +
            "\n    Caption = 'Label " + std::to_string(i) + "'\n  end\n";
  return text + "end\n";
}

TEST_F(ReliefRenderOutput, ASignalDuringAWriteRemovesTheTemporaryAndEndsWithTheSignal) {
  // relief-render streams the dump of a large form into its temporary file. Half the runs
  // are signalled as soon as the temporary is there, the others after a random wait, before,
  // during or after the write.
  constexpr int kRunsPerSignal = 30;
  Put("big.txt", LabelsForm(2000));
  std::mt19937 random(20);
  int duringWrite = 0, interrupted = 0;
  for (const int signal : {SIGTERM, SIGINT})
    for (int run = 0; run < kRunsPerSignal; ++run) {
      SCOPED_TRACE(::testing::Message() << "signal " << signal << ", run " << run);
      const pid_t child = fork();
      if (child == 0) {
        // The signals as a shell leaves them to a program it starts in the foreground.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (chdir(Dir.c_str()) == 0)
          execl(RELIEF_RENDER, RELIEF_RENDER, "big.txt", "--dump-state=state.json", static_cast<char*>(nullptr));
        _exit(127);
      }
      ASSERT_GT(child, 0);
      auto temporaryThere = [&] {
        for (const std::string& name : Names())
          if (name.rfind(".state.json.", 0) == 0) return true;
        return false;
      };
      if (run % 2 == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!temporaryThere() && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        duringWrite += temporaryThere();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 120)(random)));
      }
      kill(child, signal);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
        ++interrupted;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended with " << status;
      }
      std::set<std::string> names = Names();
      EXPECT_EQ(names.erase("big.txt"), 1u);
      // The dump is there whole, or not at all.
      if (names.erase("state.json")) {
        const std::string dump = Slurp(Dir + "/state.json");
        EXPECT_EQ(dump.substr(dump.size() - 3), "]}\n");
        std::remove((Dir + "/state.json").c_str());
      }
      EXPECT_EQ(names, std::set<std::string>{}) << "a temporary file is left";
      for (const std::string& left : names) std::remove((Dir + "/" + left).c_str());
    }
  // Most runs meant to catch the write did.
  EXPECT_GT(duringWrite, kRunsPerSignal * 2 / 3);
  EXPECT_GE(interrupted, duringWrite);
}

// The benchmarks' hook for loading alone: the form is read (a bad one still fails as
// usual), then the program ends before any output is touched.
TEST_F(ReliefRenderOutput, ExitAfterLoadReadsTheFormAndWritesNothing) {
  Put("bad.txt", "object F: TForm\n  Left = x\nend\n");
  std::string err;
  EXPECT_EQ(Shell("RELIEF_EXIT_AFTER_LOAD=1 @ --save-form saved.txt --dump-state=state.json -o out.png >out.txt", &err),
            0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(Slurp(Dir + "/out.txt"), "");
  EXPECT_EQ(Names(), (std::set<std::string>{"bad.txt", "out.txt"}));
  EXPECT_EQ(Shell("RELIEF_EXIT_AFTER_LOAD=1 @ bad.txt --save-form saved.txt", &err), 2);
  EXPECT_EQ(err, "bad.txt:2:10: expected an integer for Left (SmallInt)\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"bad.txt", "out.txt"}));
}

}  // namespace
