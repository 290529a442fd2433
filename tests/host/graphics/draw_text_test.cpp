// DrawText: line breaking, tabs, prefixes, alignment, clipping and measuring, in a
// monospaced face so that every character is one advance wide.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/winapi.h>
#include <host/host.h>

#include "support/image.h"

namespace host {
namespace {

// A negative height asks for an em of 20 pixels rather than a cell of 20, so the tests take the
// line height from CellHeight and never assume it.
HFONT Mono() {
  TLogFont lf;
  lf.lfHeight = -20;
  lf.SetFaceName("Courier New");
  return CreateFontIndirect(&lf);
}

// The shown text of a line; every case here is ASCII.
std::string Ascii(const std::u32string& text) { return std::string(text.begin(), text.end()); }

// Each case gives positions in advances and line numbers, and the loop scales them by the font's
// real metrics, so no expectation depends on pixel sizes. For "aaa bbb ccc" in 8 advances, "aaa
// bbb" takes 7 and fits, "ccc" would end at 11 and wraps, and the space at the break belongs to
// neither line.
TEST(DrawText, LaysOutLinesAsDocumented) {
  const HFONT font = Mono();
  const int a = font->Glyph(U'a').Advance;
  const int cell = font->CellHeight();
  // A zero advance would make every expected X zero, and unequal widths for W and a would mean a
  // proportional face; either would void the table.
  ASSERT_GT(a, 0);
  ASSERT_EQ(font->Glyph(U'W').Advance, a);
  struct TExpected {
    std::string Text;
    // X counts advances from the canvas origin, not from the rectangle: two centred characters in
    // 10 advances starting at 10 leave 8 over, half on each side, so X is 14.
    int X, Y;
    std::vector<int> Underlined = {};  // indexes into the shown text
  };
  const struct {
    const char* Name;
    std::string Text;
    int Left, Width;  // of the rectangle, in advances
    unsigned Format;
    std::vector<TExpected> Lines;
  } cases[] = {
      {"WrapsBeforeTheWordThatPassesTheEdge", "aaa bbb ccc", 0, 8, DT_WORDBREAK, {{"aaa bbb", 0, 0}, {"ccc", 0, 1}}},
      {"KeepsALongWordWhole", "aaaaaaaaaa b", 0, 4, DT_WORDBREAK, {{"aaaaaaaaaa", 0, 0}, {"b", 0, 1}}},
      {"NoWordBreakKeepsOneLine", "aaa bbb ccc", 0, 4, 0, {{"aaa bbb ccc", 0, 0}}},
      {"BreaksAtCrLfCrAndLf",
       "ab\r\ncd\ref\ngh",
       0,
       20,
       DT_WORDBREAK,
       {{"ab", 0, 0}, {"cd", 0, 1}, {"ef", 0, 2}, {"gh", 0, 3}}},
      {"SingleLineKeepsBreaksAsCharacters", "ab\ncd", 0, 20, DT_SINGLELINE, {{"ab\ncd", 0, 0}}},
      {"AmpersandUnderlinesTheNextCharacter", "&File", 0, 20, 0, {{"File", 0, 0, {0}}}},
      {"TwoAmpersandsShowOne", "a&&b", 0, 20, 0, {{"a&b", 0, 0}}},
      {"TrailingAmpersandShowsNothing", "ab&", 0, 20, 0, {{"ab", 0, 0}}},
      {"NoPrefixShowsAmpersands", "&File", 0, 20, DT_NOPREFIX, {{"&File", 0, 0}}},
      {"LeftAlignment", "ab", 10, 10, DT_LEFT, {{"ab", 10, 0}}},
      {"CentreAlignment", "ab", 10, 10, DT_CENTER, {{"ab", 10 + 4, 0}}},
      {"RightAlignmentPerLine", "ab\nabcd", 10, 10, DT_RIGHT, {{"ab", 10 + 8, 0}, {"abcd", 10 + 6, 1}}},
      {"EmptyTextHasNoLines", "", 0, 20, DT_WORDBREAK, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int left = c.Left * a;
    // The top of 5 is not zero, so a layout that ignored the rectangle's top would fail the Y
    // check.
    const TRect rect{left, 5, left + c.Width * a, 500};
    const std::vector<TTextLine> lines = LayoutDrawText(*font, c.Text, rect, c.Format);
    // This must stop the test on a mismatch, since the loop indexes the expected lines by the same
    // i.
    ASSERT_EQ(lines.size(), c.Lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Ascii(lines[i].Text), c.Lines[i].Text) << i;
      EXPECT_EQ(lines[i].Origin.X, c.Lines[i].X * a) << i;
      EXPECT_EQ(lines[i].Origin.Y, 5 + c.Lines[i].Y * cell) << i;
      // Comparing the whole list also catches an underline on a glyph that should have none.
      std::vector<int> underlined;
      for (std::size_t g = 0; g < lines[i].Glyphs.Glyphs.size(); ++g)
        if (lines[i].Glyphs.Glyphs[g].Underline) underlined.push_back(static_cast<int>(g));
      EXPECT_EQ(underlined, c.Lines[i].Underlined) << i;
    }
  }
}

TEST(DrawText, ExpandsTabsToEveryEightAverageWidths) {
  const HFONT font = Mono();
  const int stop = 8 * font->AverageCharWidth();
  const int a = font->Glyph(U'a').Advance;
  // With the average width equal to the advance, eight letters end exactly on a stop, and the tab
  // after them must move on to the next: "aaaaaaaa\tb" puts b at 2 * stop, not at stop.
  ASSERT_EQ(font->AverageCharWidth(), a);
  const TRect rect{0, 0, 1000, 100};
  const struct {
    std::string Text;
    int BX;  // x of the glyph after the last tab
  } cases[] = {{"a\tb", stop}, {"\tb", stop}, {"aaaaaaaa\tb", 2 * stop}, {"a\t\tb", 2 * stop}};
  for (const auto& c : cases) {
    const auto lines = LayoutDrawText(*font, c.Text, rect, DT_EXPANDTABS);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Glyphs.Glyphs.back().X, c.BX) << c.Text;
  }
  const auto unexpanded = LayoutDrawText(*font, "a\tb", rect, 0);
  EXPECT_LT(unexpanded[0].Glyphs.Glyphs.back().X, stop);
}

// Counts pixels that are not white in an area of an image.
int Ink(cairo_surface_t* surface, const TRect& area) {
  cairo_surface_flush(surface);
  // The mask drops the top byte, which an RGB24 surface leaves undefined.
  return test_support::FindInk(surface, area, [](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; }).Count;
}

class DrawTextOnImage : public ::testing::Test {
 protected:
  void SetUp() override {
    Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 100);
    Cr = cairo_create(Surface);
    // Ink counts whatever is not white, so the image has to start white.
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
    Canvas.SetHandle(Cr);
    Canvas.Font()->SetName("Courier New");
    Canvas.Font()->SetHeight(-20);
    Canvas.Font()->SetColor(clBlack);
    // With a clear brush only the glyphs leave ink, not their cells.
    Canvas.Brush()->SetStyle(bsClear);
  }
  void TearDown() override {
    // Canvas outlives this call as a member, so it lets go of the context before that is
    // destroyed.
    Canvas.SetHandle(nullptr);
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  TCanvas Canvas;
};

TEST_F(DrawTextOnImage, OutputIsClippedToTheRectangle) {
  TRect rect{10, 10, 40, 30};
  const int height = DrawText(Canvas.DeviceContext(), "WWWWWWWWWW", rect, DT_LEFT);
  EXPECT_EQ(height, Canvas.TextHeight("W"));
  EXPECT_GT(Ink(Surface, rect), 0);
  // Equal counts for the image and the rectangle mean no pixel was touched outside it.
  EXPECT_EQ(Ink(Surface, TRect{0, 0, 300, 100}), Ink(Surface, rect));
}

TEST_F(DrawTextOnImage, NoClipDrawsPastTheRectangle) {
  TRect rect{10, 10, 40, 30};
  DrawText(Canvas.DeviceContext(), "WWWWWWWWWW", rect, DT_NOCLIP);
  // The area starts at the rectangle's right edge, x = 40, so ink here has overrun it.
  EXPECT_GT(Ink(Surface, TRect{40, 0, 300, 100}), 0);
}

TEST_F(DrawTextOnImage, CalcRectMeasuresAndDrawsNothing) {
  const int a = Canvas.TextWidth("a");
  TRect rect{10, 10, 10 + 5 * a, 30};
  const int height = DrawText(Canvas.DeviceContext(), "aaa bbb\nc", rect, DT_WORDBREAK | DT_CALCRECT);
  const int cell = Canvas.TextHeight("a");
  // "aaa bbb" needs 7 advances and has 5, so it wraps; the line feed adds the third line. The
  // right edge shrinks to the widest line, 3 advances.
  EXPECT_EQ(height, 3 * cell);
  EXPECT_EQ(rect, (TRect{10, 10, 10 + 3 * a, 10 + 3 * cell}));
  EXPECT_EQ(Ink(Surface, TRect{0, 0, 300, 100}), 0);
  TRect empty{10, 10, 50, 50};
  EXPECT_EQ(DrawText(Canvas.DeviceContext(), "", empty, DT_WORDBREAK | DT_CALCRECT), 0);
  // Empty text collapses the rectangle onto its top-left corner.
  EXPECT_EQ(empty, (TRect{10, 10, 10, 10}));
}

TEST_F(DrawTextOnImage, SolidBrushFillsTheTextCells) {
  // SetUp left the brush clear; the fill expected below relies on setting a colour making it
  // solid.
  Canvas.Brush()->SetColor(clRed);
  TRect rect{0, 0, 300, 100};
  DrawText(Canvas.DeviceContext(), "ab", rect, DT_LEFT);
  cairo_surface_flush(Surface);
  // The top-left pixel of the first cell lies above every glyph: only the fill reaches it.
  EXPECT_EQ(test_support::RgbAt(Surface, 0, 0), 0xFF0000u);
  // Just past the text the image stays white: the fill covers the cells, not the whole rectangle.
  EXPECT_EQ(test_support::RgbAt(Surface, Canvas.TextWidth("ab") + 1, 0), 0xFFFFFFu);
}

}  // namespace
}  // namespace host
