// Holding cairo's glyph cache: a process that draws text starts the one thread that holds
// it, unless it said it draws on one thread alone; a font made on another thread then still
// starts it. Each case runs in a fresh process of its own, where no font was made before.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/cairo_glyph_pages.h>
#include <host/host.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace host {
namespace {

// The threads of this process, as the kernel counts them.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  return -1;
}

// Makes a font and the scaled font it draws with on an image surface.
void DrawWithNewFont(int height) {
  TLogFont lf;
  lf.SetFaceName("Arial");
  lf.lfHeight = static_cast<std::int16_t>(height);
  const HFONT font = TFontResource::Create(lf);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  if (!font->ScaledFontFor(cr).get()) std::_Exit(100);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

struct TCase {
  const char* Name;
  bool MainDrawsAlone;
  bool OtherThreadDraws;
  int ThreadsBefore118;  // the process's threads at the end, with a cairo before 1.18
};

const TCase kCases[] = {
    {"a process that promised nothing holds the cache", false, false, 2},
    {"one that draws on its one thread starts no thread", true, false, 1},
    {"a font made on another thread still holds it", true, true, 2},
};

class CairoGlyphPages : public ::testing::TestWithParam<TCase> {
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(CairoGlyphPages, HoldTheCacheUnlessOneThreadDrawsAlone) {
  const TCase& c = GetParam();
  const int expected = cairo_version() >= CAIRO_VERSION_ENCODE(1, 18, 0) ? 1 : c.ThreadsBefore118;
  EXPECT_EXIT(
      {
        if (ThreadCount() != 1) std::_Exit(101);
        if (c.MainDrawsAlone) DrawTextOnThisThreadOnly();
        DrawWithNewFont(-19);
        if (c.OtherThreadDraws) std::thread([] { DrawWithNewFont(-21); }).join();
        std::_Exit(ThreadCount());
      },
      ::testing::ExitedWithCode(expected), "")
      << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CairoGlyphPages, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace host
