#pragma once
// Glyph lines: one line of text laid out into glyphs from a font's own hinted advances and
// drawn with cairo at exactly those positions, so that what is measured is what is drawn,
// on image, SVG and PDF surfaces alike. This is the one text pipeline: the canvas's
// TextOut, TextWidth, DrawText's measuring, wrapping and drawing, and the ink box all lay
// out their text through LayoutGlyphLine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/color.h"
#include "host/graphics/font_handle.h"

typedef struct _cairo cairo_t;

namespace host {

// One glyph of a laid-out line.
struct TLaidGlyph {
  std::uint32_t Index = 0;    // glyph id in its face
  std::uint32_t Cluster = 0;  // index in the line's text of the first code point it comes from
  std::uint16_t Face = 0;     // 0: the line's font; k: TGlyphLine::Faces[k - 1]
  bool Underline = false;     // its cluster holds a marked character
  bool Drawn = true;          // false for an expanded tab, which only moves the pen
  int X = 0;                  // left edge of the glyph's cell, from the line's left end, in pixels
  int Y = 0;                  // offset from the baseline, downwards, in pixels
  int Advance = 0;            // in pixels
};

struct TGlyphLine {
  std::vector<TLaidGlyph> Glyphs;  // left to right
  // The fonts, besides the line's own, that glyphs are drawn in: faces that cover what the
  // line's face lacks, at its size. Kept alive by the line.
  std::vector<HFONT> Faces;
  int Width = 0;  // sum of the advances, in pixels
};

// The code points of UTF-8 text; invalid bytes give U+FFFD.
std::u32string DecodeUtf8Text(std::string_view utf8);

// The advance of a tab that starts x pixels from the line's start: to the next multiple of
// tabWidth.
int TabAdvance(int x, int tabWidth);

// The direction a line runs in: its own (that of its first strong character, left to right
// when it has none), or the one given, as for the pieces of a wrapped line.
enum TTextDirection : std::uint8_t { tdAuto, tdLeftToRight, tdRightToLeft };

// Lays out one line. tabWidth > 0 expands each tab to the next multiple of tabWidth from
// the line's start edge; otherwise a tab is a glyph like any other. underline, when given,
// holds one flag per code point, and a glyph is underlined when its cluster holds a marked
// one. Text whose every code point the font's face has, in Latin, Greek, Cyrillic or
// common punctuation (IsPlainCodePoint) and running left to right, takes the plain layout:
// one glyph per code point at its hinted advance, without loading anything. All other text
// takes the full layout of host/graphics/shaped_line.h, which measures plain text the same.
TGlyphLine LayoutGlyphLine(const TFontResource& font, std::u32string_view text, int tabWidth = 0,
                           const std::vector<bool>* underline = nullptr, TTextDirection direction = tdAuto);
// The plain layout alone, whatever the text.
TGlyphLine LayoutPlainLine(const TFontResource& font, std::u32string_view text, int tabWidth = 0,
                           const std::vector<bool>* underline = nullptr);

// The width each code point of text adds to its line, in text order: a cluster's advance
// belongs to its first code point, and the others of the cluster add 0. An expanded tab
// adds 0 here; its advance depends on where it starts (TabAdvance).
std::vector<int> CodePointAdvances(const TFontResource& font, std::u32string_view text, int tabWidth = 0,
                                   TTextDirection direction = tdAuto);

// The box the glyph outlines of a line cover, in pixels from its first cell's top-left
// corner, unturned. A glyph may reach past its cell (the overhang of an italic or of an
// "f"); all 0 for a line with nothing drawn or a font without a face.
struct TInkBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TInkBox GlyphLineInk(const TFontResource& font, const TGlyphLine& line);

// How a line is drawn.
struct TGlyphPaint {
  TColor Colour = clBlack;
  std::optional<TColor> Background;  // fills the line's cells when given
  // A copy of text drawn elsewhere (TCanvas::TextCopy): colour glyphs become masks in
  // Colour, and the output carries no text for it.
  bool Copy = false;
};

// Draws a line laid out from text with its first cell's top-left corner at (x, y), turned
// about that point by the font's escapement: the cells (Width x CellHeight) filled with the
// background when given, then the glyphs in the colour (colour glyphs in their own, unless
// a copy), then the underlines (of the marked glyphs, or of the whole line when the font
// is underlined) and the strike-out. Colours are resolved here. A turned glyph's origin is
// rounded to a whole pixel of cr's user space, so that the glyph lands on the same pixels
// of the painting control wherever the control sits. On a surface that keeps text (PDF),
// glyphs that are not a copy carry the text of their clusters, so the output can be
// searched and its text extracted in logical order. Glyphs that cairo cannot render under
// cr's transformation (a font too large once scaled) are left out, and cr is never put in
// an error state for them. Returns how many glyphs were left out so (0 for a font without
// a face, which draws nothing by design).
int DrawGlyphLine(cairo_t* cr, const TFontResource& font, int x, int y, const TGlyphLine& line,
                  std::u32string_view text, const TGlyphPaint& paint);

}  // namespace host
