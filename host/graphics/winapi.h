#pragma once
// The platform's text and font calls, as their documentation describes them: DrawText on a
// canvas's device context, GetObject on a font handle into the packed 16-bit LOGFONT, and
// CreateFontIndirect. Each call reports to the active paint trace (host/graphics/paint_trace.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/graphics/canvas.h"
#include "host/graphics/font_handle.h"
#include "host/graphics/glyph_run.h"
#include "host/core/types.h"

namespace host {

// DrawText format bits.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;

// Formats text into rect with the device context's font, text colour and background mode,
// and returns the height of the text in pixels.
// - Lines break at CR, LF and CR LF (unless DT_SINGLELINE, when they are drawn as glyphs)
//   and, with DT_WORDBREAK, before a word that would pass rect's right edge; the spaces at
//   such a break are not drawn. A word wider than the line is not split. Besides blanks, a
//   line may break between ideographs, kana and Hangul syllables and between Thai words
//   (host/graphics/line_breaks.h).
// - Each line runs in the direction of its first strong character (left to right when it
//   has none), and the pieces of a wrapped line keep it. Lines are placed by DT_LEFT,
//   DT_CENTER or DT_RIGHT, which name rect's edges whatever the direction; lines run from
//   rect's top, one cell height apart (DT_VCENTER and DT_BOTTOM place a DT_SINGLELINE line).
// - DT_EXPANDTABS: tab stops every eight average character widths from the line's start
//   edge; the text between two tabs is ordered on its own.
// - Unless DT_NOPREFIX, an ampersand is not shown and underlines the character after it
//   (the glyphs of its cluster), "&&" shows one ampersand, and an ampersand at the end of a
//   line is dropped.
// - Output is clipped to rect unless DT_NOCLIP. DT_CALCRECT draws nothing and sets rect's
//   right and bottom to the text's extent instead.
// count < 0 takes text up to its NUL. An empty text has no lines and measures 0.
int DrawText(HDC dc, const char* text, int count, TRect* rect, unsigned format);

// One line as DrawText places it: its first cell's top-left corner and its glyphs, with
// the shown text (ampersand prefixes resolved, tabs kept).
struct TTextLine {
  TPoint Origin;
  std::u32string Text;
  TGlyphLine Glyphs;
};
// The lines DrawText draws for text in rect with format (DT_CALCRECT is ignored).
std::vector<TTextLine> LayoutDrawText(const TFontResource& font, std::string_view text, const TRect& rect,
                                      unsigned format);
inline int DrawText(HDC dc, std::string_view text, TRect& rect, unsigned format) {
  return DrawText(dc, text.data(), static_cast<int>(text.size()), &rect, format);
}

// Copies at most size bytes of the font's logical font, in the 50-byte packed layout, to
// buffer and returns the count copied; with a null buffer returns the layout's size. A
// null font copies nothing and returns 0.
int GetObject(const HFONT& font, int size, void* buffer);

// The font for a logical font (an equal live one is returned as it is). The escapement
// turns the text about its first cell's top-left corner; every face the host matches is an
// outline (TrueType) face, so OUT_TT_ONLY_PRECIS is always met. Null for a null argument.
HFONT CreateFontIndirect(const TLogFont* logFont);

}  // namespace host
