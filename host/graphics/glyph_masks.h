#pragma once
// Glyphs drawn without cairo's process-wide glyph lock. cairo composites every glyph run
// it draws on an image surface under one lock shared by the whole process, so threads
// that draw text on surfaces of their own would take turns. ShowGlyphs draws what
// cairo_show_glyphs draws, pixel for pixel; on an image surface it builds the run's
// coverage itself, from glyph images that cairo renders once per scaled font and glyph,
// and composites it with one cairo_mask_surface, as cairo composites its own glyph mask.
//
// The image path is taken when cairo would composite the same images the same way: an
// image target without a device scale and at a whole-pixel device offset, the OVER
// operator, a solid source, a font made for the context's transformation, and a clip of
// whole-pixel rectangles. Anything else (SVG, PDF, a recording, an unaligned clip, a
// colour font) goes to cairo_show_glyphs.

#include <cairo.h>

#include "host/graphics/font_handle.h"
#include "host/graphics/glyph_images.h"

namespace host {

// Draws count glyphs (in user space, as for cairo_show_glyphs) in font with cr's source,
// as cairo_show_glyphs does after cairo_set_scaled_font(cr, font) (which it calls itself
// when it hands the glyphs to cairo).
// Returns true when the glyphs were composed from their images, false when they were
// handed to cairo_show_glyphs (or there was nothing to draw).
bool ShowGlyphs(cairo_t* cr, const TScaledFont& font, const cairo_glyph_t* glyphs, int count);

// How many runs this thread has composed from glyph images so far.
long ComposedRunCount();

// While one lives, ShowGlyphs hands every run this thread draws to cairo_show_glyphs: cairo's
// own drawing, which the composed one equals byte for byte (what the tests compare).
class TCairoGlyphsOnly {
 public:
  TCairoGlyphsOnly();
  ~TCairoGlyphsOnly();
  TCairoGlyphsOnly(const TCairoGlyphsOnly&) = delete;
  TCairoGlyphsOnly& operator=(const TCairoGlyphsOnly&) = delete;
};

}  // namespace host
