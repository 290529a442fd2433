// The yardsticks of the whole-process benchmarks: floor-render makes exactly the picture
// relief-render makes of the demonstration form, and cairo-text draws every label's runs
// in that label's place, turned ones included.

#include <cairo.h>
#include <demo/form1.h>
#include <gtest/gtest.h>
#include <relief_text/relief_text.h>

#include <memory>
#include <string>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::TSurface;

class Yardstick : public test_support::TScratchFolderTest {
 protected:
  Yardstick() : TScratchFolderTest("relief-yardstick") {}

  void SetUp() override {
    TScratchFolderTest::SetUp();
    const test_support::TRun runs = test_support::RunProgram(RELIEF_BENCH, "--write-runs " + Dir + "/runs.txt");
    ASSERT_EQ(runs.ExitCode, 0) << runs.Err;
    const test_support::TRun render = test_support::RunProgram(RELIEF_RENDER, "-o " + Dir + "/render.png");
    ASSERT_EQ(render.ExitCode, 0) << render.Err;
    Render = test_support::LoadPng(Dir + "/render.png");
    ASSERT_EQ(cairo_surface_status(Render.get()), CAIRO_STATUS_SUCCESS);
  }

  // The picture a yardstick program makes from the runs.
  TSurface Draw(const char* program) const {
    const test_support::TRun run = test_support::RunProgram(program, Dir + "/runs.txt " + Dir + "/out.png");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return test_support::LoadPng(Dir + "/out.png");
  }

  TSurface Render;
};

TEST_F(Yardstick, FloorMakesReliefRendersPictureExactly) {
  const TSurface floor = Draw(FLOOR_RENDER);
  ASSERT_EQ(cairo_surface_status(floor.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(floor.get()), cairo_image_surface_get_width(Render.get()));
  ASSERT_EQ(cairo_image_surface_get_height(floor.get()), cairo_image_surface_get_height(Render.get()));
  EXPECT_EQ(test_support::DifferingPixels(floor.get(), Render.get()), 0);
  // Not two empty pictures: the captions leave thousands of pixels off the background.
  const std::uint32_t back = test_support::RgbAt(Render.get(), 0, 0);
  EXPECT_GT(test_support::FindInk(floor.get(), [&](std::uint32_t p) { return (p & 0xFFFFFF) != back; }).Count, 5000);
}

// cairo-text lays its runs out with cairo's own text call, so its glyphs may sit a pixel
// apart from relief-render's; each label's ink must still cover the same box within that.
TEST_F(Yardstick, CairoTextDrawsEveryLabelInItsPlace) {
  constexpr int kSlackPixels = 3;
  const TSurface plain = Draw(CAIRO_TEXT);
  ASSERT_EQ(cairo_surface_status(plain.get()), CAIRO_STATUS_SUCCESS);
  demo::RegisterClasses();
  std::unique_ptr<demo::TForm1> form(demo::CreateForm1(nullptr));
  const std::uint32_t back = test_support::RgbAt(Render.get(), 0, 0);
  auto ink = [&](std::uint32_t p) { return (p & 0xFFFFFF) != back; };
  int labels = 0;
  for (int i = 0; i < form->ControlCount(); ++i) {
    auto* label = dynamic_cast<relief_text::TReliefText*>(form->Controls(i));
    if (!label) continue;
    ++labels;
    SCOPED_TRACE(label->Name());
    const host::TRect bounds{label->Left(), label->Top(), label->Left() + label->Width(),
                             label->Top() + label->Height()};
    const test_support::TInk want = test_support::FindInk(Render.get(), bounds, ink);
    const test_support::TInk got = test_support::FindInk(plain.get(), bounds, ink);
    ASSERT_GT(want.Count, 0);
    EXPECT_GT(got.Count, want.Count / 2);
    EXPECT_NEAR(got.Box.Left, want.Box.Left, kSlackPixels);
    EXPECT_NEAR(got.Box.Top, want.Box.Top, kSlackPixels);
    EXPECT_NEAR(got.Box.Right, want.Box.Right, kSlackPixels);
    EXPECT_NEAR(got.Box.Bottom, want.Box.Bottom, kSlackPixels);
  }
  EXPECT_EQ(labels, 16);
}

}  // namespace
