// DrawText asked again and again, as paints ask it: each answer must be the one a fresh
// layout gives for that font, text, rectangle and format, whatever was asked before.

#include <gtest/gtest.h>
#include <host/graphics/winapi.h>
#include <host/host.h>

#include <string>

namespace host {
namespace {

HFONT Mono(int height) {
  TLogFont lf;
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.SetFaceName("Courier New");
  return CreateFontIndirect(&lf);
}

// What DT_CALCRECT gives through a canvas in font: the measured rectangle.
TRect Measured(const HFONT& font, const std::string& text, TRect rect, unsigned format) {
  TCanvas canvas;
  canvas.Font()->SetHandle(font);
  DrawText(canvas.DeviceContext(), text, rect, format | DT_CALCRECT);
  return rect;
}

// The same measurement from a fresh layout.
TRect Expected(const HFONT& font, const std::string& text, const TRect& rect, unsigned format) {
  int width = 0, lines = 0;
  for (const TTextLine& line : LayoutDrawText(*font, text, rect, format)) {
    width = std::max(width, line.Glyphs.Width);
    ++lines;
  }
  return TRect{rect.Left, rect.Top, rect.Left + width, rect.Top + lines * font->CellHeight()};
}

TEST(DrawTextRepeated, FollowsEveryChangeOfTextRectangleFormatAndFont) {
  const HFONT font = Mono(-20);
  const int a = font->Glyph(U'a').Advance;
  struct TCase {
    const char* Name;
    std::string Text;
    TRect Rect;
    unsigned Format;
  } cases[] = {
      {"wide", "aaa bbb ccc", {0, 0, 20 * a, 100}, DT_WORDBREAK},
      {"narrower: wraps", "aaa bbb ccc", {0, 0, 8 * a, 100}, DT_WORDBREAK},
      {"same size elsewhere", "aaa bbb ccc", {30, 40, 30 + 8 * a, 140}, DT_WORDBREAK},
      {"single line", "aaa bbb ccc", {0, 0, 8 * a, 100}, DT_WORDBREAK | DT_SINGLELINE},
      {"other text", "aaa bbb cccc dd", {0, 0, 8 * a, 100}, DT_WORDBREAK},
      {"wide again", "aaa bbb ccc", {0, 0, 20 * a, 100}, DT_WORDBREAK},
  };
  for (int round = 0; round < 2; ++round)
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const TRect got = Measured(font, c.Text, c.Rect, c.Format), want = Expected(font, c.Text, c.Rect, c.Format);
      EXPECT_EQ(got.Left, want.Left);
      EXPECT_EQ(got.Top, want.Top);
      EXPECT_EQ(got.Right, want.Right);
      EXPECT_EQ(got.Bottom, want.Bottom);
    }

  // A freed font and a new one of another size, as a paint that makes its turned font
  // anew each time does: the new font's metrics count, never the old one's.
  for (const int height : {-12, -30, -12, -44}) {
    SCOPED_TRACE(height);
    const TRect rect{0, 0, 300, 300};
    const TRect got = Measured(Mono(height), "aaa bbb", rect, DT_WORDBREAK);
    EXPECT_EQ(got.Right, Expected(Mono(height), "aaa bbb", rect, DT_WORDBREAK).Right);
    EXPECT_EQ(got.Bottom, Mono(height)->CellHeight());
  }
}

}  // namespace
}  // namespace host
