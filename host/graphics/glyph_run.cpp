#include "host/graphics/glyph_run.h"

#include <cairo.h>

#include <array>
#include <cmath>

namespace host {

std::u32string DecodeUtf8Text(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out += DecodeUtf8(utf8, pos);
  return out;
}

TGlyphLine LayoutGlyphLine(const TFontResource& font, std::u32string_view text, int tabWidth,
                           const std::vector<bool>* underline) {
  TGlyphLine line;
  line.Glyphs.reserve(text.size());
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    TLaidGlyph g;
    g.X = x;
    g.Underline = underline && i < underline->size() && (*underline)[i];
    if (text[i] == U'\t' && tabWidth > 0) {
      g.Advance = (x / tabWidth + 1) * tabWidth - x;
      g.Drawn = false;
    } else {
      const TFontResource::TGlyph glyph = font.Glyph(text[i]);
      g.Index = glyph.Index;
      g.Advance = glyph.Advance;
    }
    x += g.Advance;
    line.Glyphs.push_back(g);
  }
  line.Width = x;
  return line;
}

namespace {

// The glyphs of a line that are drawn, placed on the baseline.
std::vector<cairo_glyph_t> PlacedGlyphs(const TFontResource& font, const TGlyphLine& line) {
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(line.Glyphs.size());
  const double baseline = font.Ascent();
  for (const TLaidGlyph& g : line.Glyphs)
    if (g.Drawn) glyphs.push_back(cairo_glyph_t{g.Index, static_cast<double>(g.X), baseline});
  return glyphs;
}

// A turned line's glyph whose origin lies (u, v) from the line's turning point along and
// across the line, placed in the turned coordinates the line is drawn in. The origin is
// first rounded to a whole pixel of the painting control's own space (halves round up, as
// cairo rounds), so the glyph lands on the same pixels of the control wherever the control
// sits: rounded only in device space, an origin on half a pixel would go one way or the
// other by the control's place.
cairo_glyph_t TurnedGlyph(std::uint32_t index, int u, int v, double cosine, double sine) {
  const double dx = std::floor(u * cosine + v * sine + 0.5), dy = std::floor(v * cosine - u * sine + 0.5);
  return cairo_glyph_t{index, dx * cosine - dy * sine, dx * sine + dy * cosine};
}

}  // namespace

TInkBox GlyphLineInk(const TFontResource& font, const TGlyphLine& line) {
  cairo_scaled_font_t* scaled = font.ScaledFont();
  if (!scaled) return {};
  const std::vector<cairo_glyph_t> glyphs = PlacedGlyphs(font, line);
  if (glyphs.empty()) return {};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(scaled, glyphs.data(), static_cast<int>(glyphs.size()), &e);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS || e.width <= 0 || e.height <= 0) return {};
  // cairo gives the box from the first glyph's position.
  const double x = glyphs.front().x + e.x_bearing, y = glyphs.front().y + e.y_bearing;
  return TInkBox{x, y, x + e.width, y + e.height};
}

int DrawGlyphLine(cairo_t* cr, const TFontResource& font, int x, int y, const TGlyphLine& line, TColor colour,
                  std::optional<TColor> background) {
  if (!cr) return 0;
  const int cell = font.CellHeight();
  const int baseline = font.Ascent();
  // Escapement is counter-clockwise on the screen, where y grows downwards. A turned line
  // is drawn in coordinates turned about (x, y); a straight one in place, offset by (x, y),
  // which gives the same device coordinates without saving the state.
  const double angle = font.EscapementRadians();
  const bool turned = angle != 0;
  const double cosine = std::cos(angle), sine = std::sin(angle);
  int ox = x, oy = y;
  if (turned) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -angle);
    ox = oy = 0;
  }

  if (background && line.Width > 0) {
    SetSourceColor(cr, *background);
    cairo_rectangle(cr, ox, oy, line.Width, cell);
    cairo_fill(cr);
  }

  SetSourceColor(cr, colour);
  int leftOut = 0;
  if (cairo_scaled_font_t* scaled = font.ScaledFontFor(cr)) {
    // A caption's glyphs fit the buffer on the stack; longer lines take the heap.
    std::array<cairo_glyph_t, 64> local;
    std::vector<cairo_glyph_t> heap;
    cairo_glyph_t* glyphs = local.data();
    if (line.Glyphs.size() > local.size()) {
      heap.resize(line.Glyphs.size());
      glyphs = heap.data();
    }
    int count = 0;
    for (const TLaidGlyph& g : line.Glyphs) {
      if (!g.Drawn) continue;
      glyphs[count++] = turned
                            ? TurnedGlyph(g.Index, g.X, baseline, cosine, sine)
                            : cairo_glyph_t{g.Index, static_cast<double>(x + g.X), static_cast<double>(y + baseline)};
    }
    if (count > 0) {
      cairo_set_scaled_font(cr, scaled);
      cairo_show_glyphs(cr, glyphs, count);
    }
  } else if (font.Face()) {
    for (const TLaidGlyph& g : line.Glyphs)
      if (g.Drawn) ++leftOut;
  }

  const TLogFont& lf = font.LogFont();
  const int thickness = font.UnderlineThickness();
  bool bars = false;
  auto bar = [&](int from, int to, int top) {
    if (to <= from) return;
    cairo_rectangle(cr, ox + from, oy + top, to - from, thickness);
    bars = true;
  };
  if (lf.lfUnderline) {
    bar(0, line.Width, baseline + font.UnderlineOffset());
  } else {
    for (const TLaidGlyph& g : line.Glyphs)
      if (g.Underline) bar(g.X, g.X + g.Advance, baseline + font.UnderlineOffset());
  }
  if (lf.lfStrikeOut) bar(0, line.Width, baseline - font.StrikeOutOffset());
  if (bars) cairo_fill(cr);
  if (turned) cairo_restore(cr);
  return leftOut;
}

}  // namespace host
