// relief-render on descriptions of its users: timers that may not tick, and the README's
// example, which must show what it says.

#include <cairo.h>
#include <demo/form1.h>
#include <gtest/gtest.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <host/streaming/form_reader.h>

#include <memory>
#include <string>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;

// Runs relief-render on a description; returns its standard output.
std::string Render(const std::string& description, const std::string& args, int& exitCode) {
  const std::string dir = test_support::MakeScratchFolder("relief-render-forms");
  if (dir.empty()) return {};
  const std::string form = dir + "/form.txt";
  test_support::WriteFile(form, description);
  const test_support::TRun run = test_support::RunProgram(RELIEF_RENDER, "'" + form + "' " + args);
  test_support::RemoveFolder(dir);
  exitCode = run.ExitCode;
  return run.Out;
}

// Only an enabled timer with a positive interval ticks, as in the window: three ticks
// turn the sundial from edUpLeft to edRight.
TEST(ReliefRenderTicks, OnlyEnabledTimersWithAnIntervalTick) {
  const struct {
    const char* TimerValues;
    const char* Direction;
  } cases[] = {
      {"    Interval = 500\n", "edRight"},
      {"    Enabled = False\n    Interval = 500\n", "edUpLeft"},
      {"    Interval = 0\n", "edUpLeft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.TimerValues);
    const std::string description = std::string("object Form1: TForm1\n  object lblSundial: TReliefText\n  end\n") +
                                    "  object Timer1: TTimer\n" + c.TimerValues +
                                    "    OnTimer = Timer1Timer\n  end\nend\n";
    int exitCode = 0;
    const std::string state = Render(description, "--ticks 3 --dump-state", exitCode);
    ASSERT_EQ(exitCode, 0);
    EXPECT_NE(state.find(std::string("\"DirectionHighlight\": \"") + c.Direction + "\""), std::string::npos) << state;
  }
}

// The example of README.md's section on form descriptions, as written there.
std::string ReadmeExample() {
  const std::string readme = Slurp(README_MD);
  const std::size_t section = readme.find("A form description is a text of nested blocks:");
  const std::size_t open = readme.find("```\n", section);
  const std::size_t close = readme.find("```", open + 4);
  if (section == std::string::npos || open == std::string::npos || close == std::string::npos) return {};
  return readme.substr(open + 4, close - open - 4);
}

// Fully covered face pixels of the form's first label (the face is drawn last, in its own
// font colour).
int FacePixels(host::TForm& form) {
  auto* label = static_cast<host::TControl*>(form.Components(0));
  cairo_surface_t* image = host::RenderToImage(form);
  const host::TRgb face = host::ColorToRgbBytes(label->Font()->Color());
  const std::uint32_t want = (std::uint32_t{face.R} << 16) | (std::uint32_t{face.G} << 8) | face.B;
  const int count =
      test_support::FindInk(image, [want](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == want; }).Count;
  cairo_surface_destroy(image);
  return count;
}

TEST(ReadmeExample, ShowsAllOfItsText) {
  demo::RegisterClasses();
  const std::string example = ReadmeExample();
  ASSERT_FALSE(example.empty());
  std::unique_ptr<host::TForm> form = host::LoadForm(example, "README.md");
  ASSERT_EQ(form->ComponentCount(), 1);
  auto* label = static_cast<host::TControl*>(form->Components(0));
  ASSERT_NE(label->Caption(), "");
  const int shown = FacePixels(*form);
  // The same label with room to spare shows the whole caption.
  label->SetBounds(label->Left(), label->Top(), 300, 200);
  const int whole = FacePixels(*form);
  EXPECT_GT(whole, 100);
  EXPECT_EQ(shown, whole);
}

}  // namespace
