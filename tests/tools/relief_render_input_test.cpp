// relief-render against inputs that never end or are too large: each is refused with one
// line and exit code 2, quickly and in bounded memory, whether it comes as a device, a
// regular file or a pipe.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/process.h"

namespace {

using test_support::Slurp;

using namespace std::chrono_literals;

struct TMeasuredRun {
  bool TimedOut = false;
  int ExitCode = -1;
  long MaxRssKb = 0;  // the largest resident set of the command's processes
  std::string Err;
};

class ReliefRenderInput : public test_support::TScratchFolderTest {
 protected:
  ReliefRenderInput() : TScratchFolderTest("relief-render-input") {}

  // Runs a shell command line in a process group of its own, standard error into a file;
  // kills the group when it outlives limit. Without the sanitizers (whose shadow memory
  // needs the address space) the address space is capped too, so that a regression fails
  // fast instead of taking the machine's memory; with them, freed blocks are not held in
  // quarantine, so that the resident set counts what the program holds.
  TMeasuredRun Run(const std::string& command, std::chrono::seconds limit) {
    const std::string err = Dir + "/err";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string cap;
#else
    const std::string cap = "ulimit -v 1048576; ";
#endif
    const std::string line = cap +
                             "export LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" "
                             "ASAN_OPTIONS=\"${ASAN_OPTIONS}:quarantine_size_mb=0\"; " +
                             command + " >/dev/null 2>'" + err + "'";
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(pid, pid);
    TMeasuredRun r;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() - start > limit) {
        kill(-pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        r.TimedOut = true;
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    r.ExitCode = test_support::ExitCodeOf(status);
    r.MaxRssKb = usage.ru_maxrss;
    r.Err = Slurp(err);
    return r;
  }
};

TEST_F(ReliefRenderInput, EndlessAndOversizedInputsAreRefusedAtOnce) {
  // 65 MiB of lines that would all load, one MiB over the limit.
  const std::string big = Dir + "/big.txt";
  {
    std::ofstream out(big, std::ios::binary);
    const std::string block = [] {
      std::string b;
      for (int i = 0; i < 4096; ++i) b += "  Left = 1\n";
      return b;
    }();
    out << "object F: TForm\n";
    for (std::size_t written = 0; written < (std::size_t{65} << 20); written += block.size()) out << block;
    out << "end\n";
  }
  const std::string render = RELIEF_RENDER;
  const long limitKb = 64 << 10;
  const struct {
    const char* Name;
    std::string Command;
    std::string Err;
    long MaxRssKb;  // beyond what relief-render takes for a small form
  } cases[] = {
      {"ZeroDevice", render + " /dev/zero --dump-state", "/dev/zero:1:1: NUL byte in input\n", 16 << 10},
      // A regular file is refused by its size before a byte of it is read.
      {"LargeFile", render + " '" + big + "' --dump-state",
       big + ": input is larger than 64 MiB, the limit of a form description\n", 16 << 10},
      // A pipe is read up to the limit once, never copied whole.
      {"LargePipe", "cat '" + big + "' | " + render + " - --dump-state",
       "<stdin>: input is larger than 64 MiB, the limit of a form description\n", limitKb + (32 << 10)},
  };
  const TMeasuredRun small = Run(render + " --dump-state", 60s);
  ASSERT_EQ(small.ExitCode, 0) << small.Err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMeasuredRun r = Run(c.Command, 20s);
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, c.Err);
#if !defined(__SANITIZE_THREAD__)
    // ThreadSanitizer keeps shadow memory resident for every byte the program touches, so
    // under it the resident set says nothing about what the program holds.
    EXPECT_LT(r.MaxRssKb, small.MaxRssKb + c.MaxRssKb) << "small form: " << small.MaxRssKb << " kB";
#endif
  }
}

}  // namespace
