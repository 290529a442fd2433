/*
 * Runs shell command lines through std::system, each with its output redirected into a scratch
 * folder that is gone when the call returns.
 */
#include "support/process.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/files.h"

namespace test_support {

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TRun RunShell(const std::string& commandLine, const TRunOptions& options) {
  const std::string capture = MakeScratchFolder("relief-run");
  if (capture.empty()) return TRun{-1, "", "mkdtemp failed"};
  const std::string out = options.Stdout.empty() ? capture + "/out" : options.Stdout, err = capture + "/err";
  // The redirections apply to the whole parenthesised command, and only after the cd, so a
  // relative Stdin or Stdout path counts from Folder.
  const std::string line = "export LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\"; " +
                           (options.Folder.empty() ? "" : "cd '" + options.Folder + "' && ") + "(" + commandLine +
                           ") <'" + options.Stdin + "' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(line.c_str());
  // Both captures are read before RemoveFolder deletes them.
  TRun run{ExitCodeOf(status), options.Stdout.empty() ? Slurp(out) : "", Slurp(err)};
  RemoveFolder(capture);
  return run;
}

TRun RunProgram(const std::string& program, const std::string& args, const TRunOptions& options) {
  return RunShell(program + " " + args, options);
}

}  // namespace test_support
