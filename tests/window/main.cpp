// The window tests' entry: the display comes up before the first test and goes with the last.

#include "window_harness.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new window_test::TDisplayEnvironment);
  return RUN_ALL_TESTS();
}
