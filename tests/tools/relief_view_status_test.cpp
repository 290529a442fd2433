// relief-view's status bar and key table, painted headless for screens of several pixels
// per inch: on a dense screen they are as large to the eye as on a plain one.

#include <cairo.h>
#include <demo/form1.h>
#include <gtest/gtest.h>
#include <tools/relief_view/relief_view.h>
#include <tools/relief_view/relief_view_status.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/files.h"
#include "support/image.h"

namespace {

using relief_view::PaintStatusBar;
using relief_view::StatusBarHeight;
using test_support::FindInk;
using test_support::RgbAt;
using test_support::TSurface;

constexpr const char* kText = "ReliefText3: esRaised csGold, highlight edUpLeft 1";

// The bar for text, width pixels wide, on a surface of its own height.
TSurface Bar(const std::string& text, int width, int pixelsPerInch, std::optional<std::size_t> caret = std::nullopt) {
  TSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, StatusBarHeight(text, width, pixelsPerInch)));
  cairo_t* cr = cairo_create(surface.get());
  PaintStatusBar(cr, 0, width, text, relief_view::skInfo, pixelsPerInch, caret);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

// Text ink: dark in every channel (the bar is light grey, the rule mid grey).
bool IsText(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// Whether measured is expected times ppi / 96, give or take tolerance pixels and 4 %.
void ExpectScaled(const char* what, int measured, int at96, int pixelsPerInch, int tolerance) {
  const double scaled = at96 * pixelsPerInch / 96.0;
  EXPECT_LE(std::abs(measured - scaled), tolerance + 0.04 * scaled)
      << what << ": " << measured << " at " << pixelsPerInch << " against " << at96 << " at 96";
}

TEST(ViewStatus, TheBarItsTextAndItsLinesGrowWithThePixelsPerInch) {
  const int width = 900;
  const TSurface plain = Bar(kText, width, 96);
  const test_support::TInk plainInk = FindInk(plain.get(), IsText);
  ASSERT_GT(plainInk.Count, 0);
  const int plainHeight = cairo_image_surface_get_height(plain.get());
  const struct {
    int PixelsPerInch;
    int Rule;  // rows of the rule along the bar's top: its pixel at 96, rounded
  } cases[] = {{96, 1}, {120, 1}, {144, 2}, {192, 2}, {288, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PixelsPerInch);
    const TSurface bar = Bar(kText, width, c.PixelsPerInch);
    const int height = cairo_image_surface_get_height(bar.get());
    ExpectScaled("bar height", height, plainHeight, c.PixelsPerInch, 2);
    const test_support::TInk ink = FindInk(bar.get(), IsText);
    ExpectScaled("text width", ink.Box.Width(), plainInk.Box.Width(), c.PixelsPerInch, 2);
    ExpectScaled("text height", ink.Box.Height(), plainInk.Box.Height(), c.PixelsPerInch, 2);
    ExpectScaled("text left", ink.Box.Left, plainInk.Box.Left, c.PixelsPerInch, 1);
    int rule = 0;
    while (rule < height && RgbAt(bar.get(), width / 2, rule) == 0xA0A0A0) ++rule;
    EXPECT_EQ(rule, c.Rule);
  }
}

TEST(ViewStatus, TextWrapsAtTheWidthItTakesOnThatScreen) {
  // One line on a plain screen at a width that just holds it; on a screen of twice the
  // pixels per inch the same text needs that width twice over.
  const TSurface plain = Bar(kText, 2000, 96);
  const int fits = FindInk(plain.get(), IsText).Box.Right + 4 + 2;
  EXPECT_EQ(relief_view::WrapStatus(kText, fits, 96).size(), 1u);
  EXPECT_GT(relief_view::WrapStatus(kText, fits, 192).size(), 1u);
  EXPECT_EQ(relief_view::WrapStatus(kText, 2 * fits + 8, 192).size(), 1u);
  EXPECT_GT(StatusBarHeight(kText, fits, 192), 2 * StatusBarHeight(kText, fits, 96));
}

TEST(ViewStatus, TheTextCursorIsAsThickAsTheRuleAndAsTallAsALine) {
  for (const int ppi : {96, 192}) {
    SCOPED_TRACE(ppi);
    const std::string text = "Caption of L: ab";
    const TSurface bar = Bar(text, 600, ppi, text.size());
    const TSurface without = Bar(text, 600, ppi);
    // The cursor is what differs: a black bar right of the text.
    const test_support::TInk cursor = FindInk(bar.get(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; });
    const test_support::TInk text_ink = FindInk(without.get(), IsText);
    ASSERT_GT(cursor.Count, 0);
    const int line = ppi / 96;
    const int lineHeight = cairo_image_surface_get_height(bar.get()) - line - 2 * 3 * line;
    EXPECT_EQ(test_support::DifferingPixels(bar.get(), without.get()), line * lineHeight);
    EXPECT_GE(cursor.Box.Right, text_ink.Box.Right);
  }
}

TEST(ViewStatus, TheKeyTableOnATwiceAsDenseScreenIsTheSameTableTwiceAsLarge) {
  // Over the demonstration form's client area, 379 x 254 at 96 and twice that at 192.
  auto inkOf = [](int ppi) {
    const int scale = ppi / 96;
    TSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 379 * scale, 254 * scale));
    cairo_t* cr = cairo_create(surface.get());
    relief_view::PaintKeyTable(cr, host::TRect{0, 0, 379 * scale, 254 * scale}, ppi);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    // The keys are navy, the meanings black.
    return FindInk(surface.get(), [](std::uint32_t p) { return (p & 0xFF00) < 0x6000 && ((p >> 16) & 0xFF) < 0x80; });
  };
  const test_support::TInk plain = inkOf(96), dense = inkOf(192);
  ASSERT_GT(plain.Count, 0);
  ExpectScaled("table width", dense.Box.Width(), plain.Box.Width(), 192, 4);
  ExpectScaled("table height", dense.Box.Height(), plain.Box.Height(), 192, 4);
}

class ViewStatusViewer : public test_support::TScratchFolderTest {
 protected:
  ViewStatusViewer() : TScratchFolderTest("relief-view-status") {}
};

TEST_F(ViewStatusViewer, TheViewerDrawsItsBarForTheScreenItWasGiven) {
  demo::RegisterClasses();
  const std::string path = Put("form1.txt", test_support::Slurp(FORM1_TXT));
  int plainBand = 0;
  for (const int ppi : {96, 192}) {
    SCOPED_TRACE(ppi);
    relief_view::TViewer viewer(path, ppi);
    ASSERT_TRUE(viewer.Open());
    const int width = viewer.Form()->ClientWidth(), top = viewer.Form()->ClientHeight();
    EXPECT_EQ(viewer.BandHeight(), StatusBarHeight("? for keys", width, ppi));
    if (ppi == 96) plainBand = viewer.BandHeight();
    ExpectScaled("band height", viewer.BandHeight(), plainBand, ppi, 2);
    // What the viewer paints below the form is the bar painted for that screen.
    TSurface window(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, top + viewer.BandHeight()));
    cairo_t* cr = cairo_create(window.get());
    viewer.PaintOverlay(cr);
    cairo_destroy(cr);
    cairo_surface_flush(window.get());
    TSurface band(cairo_surface_create_for_rectangle(window.get(), 0, top, width, viewer.BandHeight()));
    TSurface copy(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, viewer.BandHeight()));
    cr = cairo_create(copy.get());
    cairo_set_source_surface(cr, band.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.get());
    EXPECT_EQ(test_support::DifferingPixels(copy.get(), Bar("? for keys", width, ppi).get()), 0);
  }
}

}  // namespace
