#pragma once
// What the viewer draws in its window around the form, never into it: the status bar
// below the form's client area, and the key table shown over the form. Both are painted
// with the host's canvas in the viewer's own font (Liberation Sans, 9 points), so a test
// can paint them headless and compare the window. Each call takes the pixels per inch of
// the screen it draws for: the font's points are converted at it, and the paddings and
// lines, in pixels at 96, grow with it (at 192 everything is twice as large).

#include <host/core/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace relief_view {

enum TStatusKind : std::uint8_t {
  skInfo,   // a summary, a hint, a notice: black
  skError,  // a load or save error: dark red
};

// One line of wrapped text: the bytes [Start, End) of the text it comes from.
struct TStatusLine {
  std::size_t Start = 0, End = 0;
};

// The status text broken into lines that fit width pixels less the bar's padding: at
// spaces where it can, and between graphemes... code points, for a word wider than a line
// (a long path). Lines also break at CR LF. Never empty: an empty text is one empty line.
std::vector<TStatusLine> WrapStatus(const std::string& text, int width, int pixelsPerInch);
// The height of the bar that shows text at width, in pixels.
int StatusBarHeight(const std::string& text, int width, int pixelsPerInch);
// Paints the bar with its top-left corner at (0, top), width wide, as StatusBarHeight
// says: a rule along its top, then the wrapped text. caret, a byte offset into text, draws
// a text cursor there.
void PaintStatusBar(cairo_t* cr, int top, int width, const std::string& text, TStatusKind kind, int pixelsPerInch,
                    std::optional<std::size_t> caret = std::nullopt);

// Paints the key table (the table's lines, relief_view_keys.h) in a panel over area, in
// as many columns as its height needs, with a smaller font where the lines would not fit.
void PaintKeyTable(cairo_t* cr, const host::TRect& area, int pixelsPerInch);

}  // namespace relief_view
