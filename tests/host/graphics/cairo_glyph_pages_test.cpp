// Holding cairo's glyph cache: a process that draws text starts the one thread that holds
// it, unless it said it draws on one thread alone; a font made on another thread then still
// starts it. Each case runs in a fresh process of its own, where no font was made before.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/cairo_glyph_pages.h>
#include <host/host.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace host {
namespace {

// The threads of this process that hold cairo's glyph cache. Counted by name, since a
// sanitizer's run-time starts threads of its own.
int HoldingThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == kCairoGlyphPagesThreadName) ++count;
  }
  return count;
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
  int HoldersBefore118;  // the threads holding the cache at the end, with a cairo before 1.18
};

const TCase kCases[] = {
    {"a process that promised nothing holds the cache", false, false, 1},
    {"one that draws on its one thread starts no thread", true, false, 0},
    {"a font made on another thread still holds it", true, true, 1},
};

class CairoGlyphPages : public ::testing::TestWithParam<TCase> {
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(CairoGlyphPages, HoldTheCacheUnlessOneThreadDrawsAlone) {
  const TCase& c = GetParam();
  const int expected = cairo_version() >= CAIRO_VERSION_ENCODE(1, 18, 0) ? 0 : c.HoldersBefore118;
  EXPECT_EXIT(
      {
        if (HoldingThreads() != 0) std::_Exit(101);
        if (c.MainDrawsAlone) DrawTextOnThisThreadOnly();
        DrawWithNewFont(-19);
        if (c.OtherThreadDraws) std::thread([] { DrawWithNewFont(-21); }).join();
        std::_Exit(HoldingThreads());
      },
      ::testing::ExitedWithCode(expected), "")
      << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CairoGlyphPages, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace host
