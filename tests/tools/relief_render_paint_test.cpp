// relief-render's pictures when a label cannot be drawn in full: what can be drawn is, the
// tool names the label it could not draw, and the picture is otherwise whole.

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;

// A label whose font is too large for FreeType once scaled by 3 (32767 pixels per em), and
// a label after it in z-order.
const char* kForm = R"(object Form1: TForm
  Width = 300
  Height = 200
  object Huge: TReliefText
    Left = 10
    Top = 10
    Width = 100
    Height = 40
    Caption = 'Huge'
    Font.Height = 32767
    ParentFont = False
  end
  object After: TReliefText
    Left = 10
    Top = 80
    Width = 200
    Height = 40
    Caption = 'After'
    Font.Height = -27
    ParentFont = False
    Transparent = False
    Color = clYellow
    Angle = 20
  end
end
)";

class ReliefRenderPaint : public test_support::TScratchFolderTest {
 protected:
  ReliefRenderPaint() : TScratchFolderTest("relief-render-paint") {}
  test_support::TRun Run(const std::string& args) {
    test_support::TRunOptions options;
    options.Folder = Dir;
    return test_support::RunProgram(RELIEF_RENDER, args, options);
  }
};

TEST_F(ReliefRenderPaint, ALabelTooLargeToDrawIsNamedAndTheRestIsDrawn) {
  Put("form.txt", kForm);
  // The same form without the huge label: what the rest of the picture must be.
  std::string rest = kForm;
  rest.erase(rest.find("  object Huge"), rest.find("  object After") - rest.find("  object Huge"));
  Put("rest.txt", rest);
  const std::string note = "relief-text: 'Huge' is drawn without 12 glyphs that cannot be rendered at this size\n";
  for (const char* format : {"png", "svg", "pdf"}) {
    SCOPED_TRACE(format);
    const std::string out = std::string("form.") + format;
    const test_support::TRun r = Run("form.txt --scale 3 -o " + out);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, note);
    EXPECT_GT(Slurp(Dir + "/" + out).size(), 100u);
    // -q leaves the note out.
    const test_support::TRun quiet = Run("form.txt --scale 3 -q -o " + out);
    EXPECT_EQ(quiet.ExitCode, 0);
    EXPECT_EQ(quiet.Err, "");
  }
  ASSERT_EQ(Run("rest.txt --scale 3 -o rest.png").ExitCode, 0);
  const test_support::TSurface drawn = test_support::LoadPng(Dir + "/form.png");
  const test_support::TSurface expected = test_support::LoadPng(Dir + "/rest.png");
  ASSERT_EQ(cairo_surface_status(drawn.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(drawn.get()), cairo_image_surface_get_width(expected.get()));
  EXPECT_EQ(test_support::DifferingPixels(drawn.get(), expected.get()), 0);
  // The label after it is there: its yellow background.
  EXPECT_GT(test_support::FindInk(drawn.get(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFFFF00; }).Count, 3000);
}

}  // namespace
