#pragma once
// Glyph lines: one line of text laid out from a font's own hinted advances and drawn with
// cairo at exactly those positions, so that what is measured is what is drawn, on image,
// SVG and PDF surfaces alike. The canvas's text-out and DrawText both draw through here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/color.h"
#include "host/graphics/font_handle.h"

typedef struct _cairo cairo_t;

namespace host {

struct TLaidGlyph {
  std::uint32_t Index = 0;
  int X = 0;  // left edge of the glyph's cell, from the line's start
  int Advance = 0;
  bool Underline = false;
  bool Drawn = true;  // false for an expanded tab, which only moves the pen
};

struct TGlyphLine {
  std::vector<TLaidGlyph> Glyphs;
  int Width = 0;  // sum of the advances, in pixels
};

// The code points of UTF-8 text; invalid bytes give U+FFFD.
std::u32string DecodeUtf8Text(std::string_view utf8);

// Lays out one line. tabWidth > 0 expands each tab to the next multiple of tabWidth from
// the line's start; otherwise a tab is a glyph like any other. underline, when given, holds
// one flag per code point.
TGlyphLine LayoutGlyphLine(const TFontResource& font, std::u32string_view text, int tabWidth = 0,
                           const std::vector<bool>* underline = nullptr);

// The box the glyph outlines of a line cover, in pixels from its first cell's top-left
// corner, unturned. A glyph may reach past its cell (the overhang of an italic or of an
// "f"); all 0 for a line with nothing drawn or a font without a face.
struct TInkBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TInkBox GlyphLineInk(const TFontResource& font, const TGlyphLine& line);

// Draws a line with its first cell's top-left corner at (x, y), turned about that point by
// the font's escapement: the cells (Width x CellHeight) filled with background when given,
// then the glyphs in colour, then the underlines (of the marked glyphs, or of the whole
// line when the font is underlined) and the strike-out. Colours are resolved here. A turned
// glyph's origin is rounded to a whole pixel of cr's user space, so that the glyph lands
// on the same pixels of the painting control wherever the control sits. Glyphs that cairo
// cannot render under cr's transformation (a font too large once scaled) are left out,
// and cr is never put in an error state for them. Returns how many glyphs were left out
// so (0 for a font without a face, which draws nothing by design).
int DrawGlyphLine(cairo_t* cr, const TFontResource& font, int x, int y, const TGlyphLine& line, TColor colour,
                  std::optional<TColor> background);

}  // namespace host
