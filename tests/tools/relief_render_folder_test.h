#pragma once
// A scratch folder that relief-render runs in: Run gives the program's exit code and
// standard error, standard input read from a file of the test's choosing.

#include <string>

#include "support/files.h"
#include "support/process.h"

class TReliefRenderFolderTest : public test_support::TScratchFolderTest {
 protected:
  using TScratchFolderTest::TScratchFolderTest;

  // relief-render with args (shell words) in Dir.
  test_support::TRun Run(const std::string& args, const std::string& stdinPath = "/dev/null") {
    return test_support::RunProgram(RELIEF_RENDER, args, {.Folder = Dir, .Stdin = stdinPath, .Stdout = ""});
  }
};
