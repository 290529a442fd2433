/*
 * Starts relief-demo for each test and closes it afterwards, and makes the reference pictures by
 * two routes, the relief-render program and a form painted in this process, so that tests can
 * compare them.
 */
#include "demo_render.h"

#include <cairo.h>
#include <host/output/form_render.h>

namespace window_test {

void DemoWindow::SetUp() {
  Demo = std::make_unique<TChild>(RELIEF_DEMO);
  Window = FindWindow(Demo->Pid(), "TReliefText", kSetUpTimeout);
  ASSERT_NE(Window, 0u) << "no window within 60 s; stderr: " << Demo->Stderr();
  // Mapped is not yet painted: wait for the first frame.
  ASSERT_TRUE(WaitForFirstFrame(Window, 10s));
}

void DemoWindow::TearDown() {
  // A test may have closed the program itself: Wait then holds its exit code, and even 0 counts as
  // ended.
  if (!Demo || Demo->Wait(0ms)) return;
  Shell("wmctrl -i -c " + WindowId(Window));
  EXPECT_EQ(Demo->Wait(20s), std::optional<int>(0)) << Demo->Stderr();
}

TImage RenderWithTool(int ticks) {
  const std::string path = ScratchDir() + "/render-" + std::to_string(ticks) + ".png";
  int status = 0;
  Shell(std::string(RELIEF_RENDER) + " --ticks " + std::to_string(ticks) + " -o " + path, &status);
  // ASSERT_EQ needs a void function, so after a failure the load still runs.
  EXPECT_EQ(status, 0) << "relief-render failed";
  return TImage::LoadPng(path);
}

TImage RenderDemo(int ticks, const std::function<void(demo::TForm1&)>& change) {
  std::unique_ptr<demo::TForm1> form(demo::CreateForm1(nullptr));
  // Ticks are called directly, so no real time passes.
  for (int i = 0; i < ticks; ++i) form->Timer1->Timer();
  if (change) change(*form);
  cairo_surface_t* surface = host::RenderToImage(*form);
  cairo_surface_flush(surface);
  TImage image = TImage::FromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace window_test
