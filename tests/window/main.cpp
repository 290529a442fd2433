// The window tests' entry: the display comes up before the first test and goes with the
// last. A display that cannot be set up fails the run (exit code 1, with the reason), so
// it can never pass as a skipped test.

#include <cstdio>

#include "window_harness.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as CMake does when it discovers them) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  window_test::TDisplay display;
  if (const std::string error = display.Start(); !error.empty()) {
    std::fprintf(stderr, "window tests: cannot set up the display: %s\n", error.c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
