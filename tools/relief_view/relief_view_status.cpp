/*
 * Paints the status bar and the key table on a cairo context, and measures the bar beforehand.
 * WrapStatus, StatusBarHeight and PaintStatusBar run the same Wrap with the same font and
 * measures, so the height reserved equals the height painted as long as text, width and pixels per
 * inch are the same. Lines are byte offsets into the text, which lets a caret offset be mapped to
 * a line. The key table takes its rows from KeyBindings() and finds its font size by trial.
 */
#include "tools/relief_view/relief_view_status.h"

#include <cairo.h>
#include <host/core/utf8.h>
#include <host/graphics/canvas.h>

#include <algorithm>

#include "tools/relief_view/relief_view_keys.h"

namespace relief_view {
namespace {

constexpr int kStatusPoints = 9;
constexpr host::TColor kBarColour = 0xF0F0F0;
constexpr host::TColor kRuleColour = 0xA0A0A0;
constexpr host::TColor kErrorColour = 0x0000A0;  // dark red, as TColor is BGR
constexpr host::TColor kPanelColour = 0xE1FFFF;  // pale yellow
constexpr host::TColor kKeyColour = 0x800000;    // navy

// The measures of the bar and the table, in pixels at a screen's pixels per inch: each is
// its size at 96 grown in proportion, rounded, and at least 1.
struct TMeasures {
  explicit TMeasures(int pixelsPerInch)
      : PixelsPerInch(pixelsPerInch > 0 ? pixelsPerInch : host::kDefaultPixelsPerInch) {}
  int Scaled(int pixelsAt96) const {
    // Adding half the divisor rounds to the nearest: 3 at 144 pixels per inch is (432 + 48) / 96 =
    // 5. At 24 a line of 1 would round to 0 and vanish, hence the floor of 1.
    return std::max(1, (pixelsAt96 * PixelsPerInch + host::kDefaultPixelsPerInch / 2) / host::kDefaultPixelsPerInch);
  }
  // Must stay declared before the fields below: members are initialised in this order, and
  // Scaled() reads it.
  int PixelsPerInch;
  int PadX = Scaled(4);  // left and right of the text
  int PadY = Scaled(3);  // above and below it
  int Line = Scaled(1);  // the rule, the panel's border and the text cursor
};

// A canvas in the viewer's font at points and the screen's pixels per inch, drawing
// glyphs only.
struct TViewerCanvas {
  host::TCanvas Canvas;
  // Without a cr the canvas serves only to measure text, as in WrapStatus and StatusBarHeight.
  TViewerCanvas(int points, const TMeasures& measures, cairo_t* cr = nullptr) {
    Canvas.Font()->SetName("Liberation Sans");
    Canvas.Font()->SetPixelsPerInch(measures.PixelsPerInch);
    Canvas.Font()->SetSize(points);
    Canvas.Font()->SetColor(host::clBlack);
    Canvas.Brush()->SetStyle(host::bsClear);
    Canvas.SetHandle(cr);
  }
  ~TViewerCanvas() { Canvas.SetHandle(nullptr); }
  int Width(std::string_view text) { return Canvas.TextWidth(text); }
  int LineHeight() { return Canvas.TextHeight("Ag"); }
};

void Fill(cairo_t* cr, const host::TRect& r, host::TColor colour) {
  host::SetSourceColor(cr, colour);
  cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(cr);
}

// With room for "ab c", the text "ab cd" gives [0, 2) and [3, 5): the run stops before the d, then
// backs up to the space at 2.
std::vector<TStatusLine> Wrap(TViewerCanvas& canvas, const TMeasures& m, const std::string& text, int width) {
  const int avail = std::max(1, width - 2 * m.PadX);
  std::vector<TStatusLine> lines;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t paragraphEnd = std::min(text.find_first_of("\r\n", pos), text.size());
    std::size_t start = pos;
    // Runs at least once, so an empty paragraph still gives a line: "a" and a line feed give [0,
    // 1) and [2, 2).
    do {
      // The longest run from start that fits, at least one character.
      std::size_t end = start, lastSpace = std::string::npos;
      while (end < paragraphEnd) {
        std::size_t next = end;
        host::DecodeUtf8(text, next);
        // The first code point is taken unmeasured: in a bar narrower than one character, start
        // would otherwise never advance and the loop never end.
        if (end > start && canvas.Width(std::string_view(text).substr(start, next - start)) > avail) break;
        if (text[end] == ' ') lastSpace = end;
        end = next;
      }
      // A space at start itself is no place to break, as the line before it would be empty.
      if (end < paragraphEnd && lastSpace != std::string::npos && lastSpace > start) {
        lines.push_back({start, lastSpace});
        start = lastSpace + 1;  // the space at a break is not shown
      } else {
        lines.push_back({start, end});
        start = end;
      }
    } while (start < paragraphEnd);
    if (paragraphEnd >= text.size()) break;
    pos = paragraphEnd + (text.compare(paragraphEnd, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace

std::vector<TStatusLine> WrapStatus(const std::string& text, int width, int pixelsPerInch) {
  const TMeasures m(pixelsPerInch);
  TViewerCanvas canvas(kStatusPoints, m);
  return Wrap(canvas, m, text, width);
}

int StatusBarHeight(const std::string& text, int width, int pixelsPerInch) {
  const TMeasures m(pixelsPerInch);
  TViewerCanvas canvas(kStatusPoints, m);
  // PaintStatusBar repeats this sum; the two must change together, or the bar no longer fills the
  // space kept for it.
  return m.Line + 2 * m.PadY + static_cast<int>(Wrap(canvas, m, text, width).size()) * canvas.LineHeight();
}

void PaintStatusBar(cairo_t* cr, int top, int width, const std::string& text, TStatusKind kind, int pixelsPerInch,
                    std::optional<std::size_t> caret) {
  const TMeasures m(pixelsPerInch);
  TViewerCanvas canvas(kStatusPoints, m, cr);
  const std::vector<TStatusLine> lines = Wrap(canvas, m, text, width);
  const int lineHeight = canvas.LineHeight();
  const int height = m.Line + 2 * m.PadY + static_cast<int>(lines.size()) * lineHeight;
  Fill(cr, host::TRect{0, top, width, top + height}, kBarColour);
  Fill(cr, host::TRect{0, top, width, top + m.Line}, kRuleColour);
  canvas.Canvas.Font()->SetColor(kind == skError ? kErrorColour : host::clBlack);
  const std::string_view all(text);
  const int textTop = top + m.Line + m.PadY;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int y = textTop + static_cast<int>(i) * lineHeight;
    canvas.Canvas.TextOut(m.PadX, y, all.substr(lines[i].Start, lines[i].End - lines[i].Start));
  }
  if (!caret) return;
  // On the last line that holds the offset (a break's end and the next line's start).
  for (std::size_t i = lines.size(); i-- > 0;) {
    // A long word split into [0, 4) and [4, 8) has offset 4 on both lines; searching from the end
    // puts the caret before the fifth character. An offset on no line, such as between CR and LF,
    // draws nothing.
    if (*caret < lines[i].Start || *caret > lines[i].End) continue;
    const int x = m.PadX + canvas.Width(all.substr(lines[i].Start, *caret - lines[i].Start));
    const int y = textTop + static_cast<int>(i) * lineHeight;
    Fill(cr, host::TRect{x, y, x + m.Line, y + lineHeight}, host::clBlack);
    break;
  }
}

void PaintKeyTable(cairo_t* cr, const host::TRect& area, int pixelsPerInch) {
  std::vector<const TKeyBinding*> lines;
  for (const TKeyBinding& b : KeyBindings())
    if (b.LineKeys) lines.push_back(&b);
  const char* title = "Keys (any key closes this)";
  const TMeasures m(pixelsPerInch);
  const int pad = m.PadX, gap = m.Scaled(12), columnGap = m.Scaled(18);
  // The largest of 9, 8 and 7 points whose columns fit the width.
  for (int points = kStatusPoints;; --points) {
    TViewerCanvas canvas(points, m, cr);
    const int lineHeight = canvas.LineHeight();
    // Two line heights are kept for the title and the empty row under it. At least 1 row, or an
    // area too low for the table would make the next division one by zero.
    const int rowsPerColumn = std::max(1, (area.Height() - 2 * pad - 2 * lineHeight) / lineHeight);
    // Rounds up: 23 lines at 10 rows need 3 columns.
    const std::size_t columns =
        (lines.size() + static_cast<std::size_t>(rowsPerColumn) - 1) / static_cast<std::size_t>(rowsPerColumn);
    std::vector<int> keysWidth(columns, 0), helpWidth(columns, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t c = i / static_cast<std::size_t>(rowsPerColumn);
      keysWidth[c] = std::max(keysWidth[c], canvas.Width(lines[i]->LineKeys));
      helpWidth[c] = std::max(helpWidth[c], canvas.Width(lines[i]->LineHelp));
    }
    int total = 2 * pad + static_cast<int>(columns - 1) * columnGap;
    for (std::size_t c = 0; c < columns; ++c) total += keysWidth[c] + gap + helpWidth[c];
    // At 7 points the table is painted even where it is too wide, which also ends the loop.
    if (total > area.Width() && points > 7) continue;

    Fill(cr, area, kPanelColour);
    host::SetSourceColor(cr, kRuleColour);
    const double half = m.Line / 2.0;
    cairo_set_line_width(cr, m.Line);
    // cairo centres a stroke on its path, so the path runs half a line width inside area to keep
    // the whole border within it.
    cairo_rectangle(cr, area.Left + half, area.Top + half, area.Width() - m.Line, area.Height() - m.Line);
    cairo_stroke(cr);
    canvas.Canvas.TextOut(area.Left + pad, area.Top + pad, title);
    int x = area.Left + pad;
    for (std::size_t c = 0; c < columns; ++c) {
      for (std::size_t r = 0; r < static_cast<std::size_t>(rowsPerColumn); ++r) {
        const std::size_t i = c * static_cast<std::size_t>(rowsPerColumn) + r;
        if (i >= lines.size()) break;
        const int y = area.Top + pad + (2 + static_cast<int>(r)) * lineHeight;
        canvas.Canvas.Font()->SetColor(kKeyColour);
        canvas.Canvas.TextOut(x, y, lines[i]->LineKeys);
        canvas.Canvas.Font()->SetColor(host::clBlack);
        canvas.Canvas.TextOut(x + keysWidth[c] + gap, y, lines[i]->LineHelp);
      }
      x += keysWidth[c] + gap + helpWidth[c] + columnGap;
    }
    return;
  }
}

}  // namespace relief_view
