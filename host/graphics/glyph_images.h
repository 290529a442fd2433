#pragma once
// Glyph images: each glyph's coverage exactly as cairo renders it for one scaled font,
// rendered once (by cairo, alone, on a surface of its own) and kept with the font, so that
// host/graphics/glyph_masks.h can compose runs of glyphs without cairo.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace host {

// One glyph's coverage as cairo renders it: Width x Height alpha values, Stride bytes a
// row (as an A8 surface has them), the top-left one at (Left, Top) pixels from the
// glyph's origin rounded to a pixel. Box is the glyph's ink box as cairo measures it, in
// device pixels from its unrounded origin (left, top, right, bottom).
struct TGlyphImage {
  int Left = 0, Top = 0, Width = 0, Height = 0, Stride = 0;  // Width or Height 0: nothing drawn
  std::vector<std::uint8_t> Alpha;
  double Box[4] = {0, 0, 0, 0};
};

// The glyph images of one scaled font, rendered when first drawn. Any thread may ask for
// them at once; an image, once made, stays where it is until the table goes.
class TGlyphImages {
 public:
  // The image of glyph index of font (the scaled font this table belongs to).
  const TGlyphImage& Image(cairo_scaled_font_t* font, unsigned long index);

 private:
  std::shared_mutex FLock;
  std::unordered_map<unsigned long, std::unique_ptr<const TGlyphImage>> FImages;
};

}  // namespace host
