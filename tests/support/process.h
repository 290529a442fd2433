#pragma once
// Running the project's programs from a test: a shell command line with its standard input
// from a file, its standard output and standard error captured, and its exit code.

#include <string>

namespace test_support {

struct TRun {
  int ExitCode;  // -1 when the shell did not exit by itself (killed by a signal)
  std::string Out, Err;
};

struct TRunOptions {
  std::string Folder;               // where the command runs; the test program's folder when empty
  std::string Stdin = "/dev/null";  // the file standard input reads
  std::string Stdout;               // a file that takes standard output instead of TRun::Out
};

// Runs a shell command line in a subshell, standard output and standard error captured
// through files of a scratch folder of its own. Under the sanitizers the report of
// suppressed library caches is left out, as it would only add lines to standard error.
TRun RunShell(const std::string& commandLine, const TRunOptions& options = {});

// Runs program with args (both shell words).
TRun RunProgram(const std::string& program, const std::string& args, const TRunOptions& options = {});

// The exit code in a status from wait() or std::system(); -1 when the process did not exit.
int ExitCodeOf(int status);

}  // namespace test_support
