#pragma once
// The demonstration program under test: a fixture that runs relief-demo and finds its
// window, and the renders a window must agree with.

#include <demo/form1.h>

#include <functional>
#include <memory>

#include "window_harness.h"

namespace window_test {

// relief-demo running, its window mapped and painted; closed again after the test.
class DemoWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TChild> Demo;
  unsigned long Window = 0;
};

// relief-render's image of the demonstration form after ticks timer ticks.
TImage RenderWithTool(int ticks);
// The demonstration form built in this process without a window, after ticks timer
// ticks and then change, painted as relief-render paints it.
TImage RenderDemo(int ticks, const std::function<void(demo::TForm1&)>& change = {});

}  // namespace window_test
