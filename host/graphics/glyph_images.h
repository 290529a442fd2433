#pragma once
// Glyph images: each glyph's coverage exactly as cairo renders it for one scaled font,
// rendered once and kept with the font, so that host/graphics/glyph_masks.h can compose
// runs of glyphs without cairo. An unhinted grey glyph of an outline face is rendered
// straight with FreeType (host/graphics/glyph_rasterizer.h), any other by cairo, alone, on
// a surface of its own.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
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
class TGlyphRasterizer;

class TGlyphImages {
 public:
  // Images of a font that cairo renders alone.
  TGlyphImages() = default;
  // Images of a font of rasterizer's face, rendered by it wherever it renders as cairo does.
  explicit TGlyphImages(std::shared_ptr<TGlyphRasterizer> rasterizer);
  ~TGlyphImages();

  // The image of glyph index of font (the scaled font this table belongs to).
  const TGlyphImage& Image(cairo_scaled_font_t* font, unsigned long index);

 private:
  std::shared_ptr<TGlyphRasterizer> FRasterizer;  // null: cairo renders every glyph
  std::once_flag FChecked;                        // whether the rasterizer renders this font
  bool FRasterized = false;
  std::shared_mutex FLock;
  std::unordered_map<unsigned long, std::unique_ptr<const TGlyphImage>> FImages;
};

// The image of glyph index of font as cairo renders it alone at the whole-pixel origin of a
// cleared A8 surface, whatever the font: what Image() keeps for a glyph FreeType does not
// render here, and what the rasterizer's images are tested against.
TGlyphImage RenderGlyphByCairo(cairo_scaled_font_t* font, unsigned long index);

}  // namespace host
