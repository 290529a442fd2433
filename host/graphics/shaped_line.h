#pragma once
// The full layout of a line, for text the plain layout cannot draw (LayoutGlyphLine chooses):
// - the line is cut at expanded tabs into segments, each ordered on its own and placed from
//   the line's start edge (the left for a left-to-right line, the right otherwise), tab
//   stops measured from that edge;
// - each segment is put in visual order by its bidi levels (host/graphics/bidi_text.h);
// - each grapheme cluster is drawn in the line's own face when that face draws it, else in
//   the first fallback face that covers it (host/graphics/font_fallback.h), emoji in a
//   colour face first; marks stay on their base's face;
// - each run of one level, script and face is shaped by HarfBuzz (text_shaper.h), Latin,
//   Greek and Cyrillic runs with the plain layout's rules, so that they measure the same;
// - fallback glyphs sit on the line's baseline at its em size: the cell stays the font's.
// A code point that no installed face covers is drawn as the font's missing-glyph box, and
// one note per code point says so.

#include <string_view>
#include <vector>

#include "host/graphics/glyph_run.h"

namespace host {

// Lays out text as above. rightToLeft gives the line's direction (IsRightToLeftLine).
TGlyphLine LayoutShapedLine(const TFontResource& font, std::u32string_view text, int tabWidth,
                            const std::vector<bool>* underline, bool rightToLeft);

}  // namespace host
