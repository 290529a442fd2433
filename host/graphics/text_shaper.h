#pragma once
// Shaping: the glyphs HarfBuzz makes of one run of text in one face, script and direction.
// Each glyph advances by its hinted advance from FreeType, as the plain layout measures it,
// and the font's own tables place marks, join letters and form conjuncts. HarfBuzz is
// loaded on first need (host/graphics/shared_library.h). Safe from any thread: a face's and
// a size's HarfBuzz objects are immutable once made, each call shapes in a buffer of its
// own thread, and recent results are shared.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/graphics/font_handle.h"

namespace host {

struct TShapedGlyph {
  std::uint32_t Index = 0;    // glyph id in the face
  std::uint32_t Cluster = 0;  // index in the run's text of the first code point it comes from
  // In 1/64 pixel: the pen's advance, and the glyph's offset from the pen (y upwards).
  int XAdvance = 0, XOffset = 0, YOffset = 0;
};

struct TShapeRequest {
  std::u32string_view Text;
  bool RightToLeft = false;
  std::uint32_t Script = 0;   // ISO 15924 tag (ScriptOf)
  std::string_view Language;  // BCP 47 ("ja"); empty: HarfBuzz's default for the process
  // Without kerning, ligatures and contextual alternates, as the plain layout draws Latin,
  // Greek and Cyrillic text.
  bool Plain = false;
};

// Shapes one run in font's face at its size into glyphs, left to right. False, with no
// glyphs, when HarfBuzz cannot be had or the font has no face.
bool ShapeRun(const TFontResource& font, const TShapeRequest& request, std::vector<TShapedGlyph>& glyphs);

}  // namespace host
