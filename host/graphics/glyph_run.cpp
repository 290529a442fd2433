#include "host/graphics/glyph_run.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "host/graphics/bidi_text.h"
#include "host/graphics/glyph_masks.h"
#include "host/graphics/shaped_line.h"
#include "host/graphics/unicode_text.h"

namespace host {

std::u32string DecodeUtf8Text(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out += DecodeUtf8(utf8, pos);
  return out;
}

int TabAdvance(int x, int tabWidth) { return (x / tabWidth + 1) * tabWidth - x; }

namespace {

// True when the plain layout draws text as the full one would.
bool IsPlainText(const TFontResource& font, std::u32string_view text) {
  for (const char32_t c : text)
    if (!IsControl(c) && !(IsPlainCodePoint(c) && font.Glyph(c).Index != 0)) return false;
  return true;
}

}  // namespace

TGlyphLine LayoutGlyphLine(const TFontResource& font, std::u32string_view text, int tabWidth,
                           const std::vector<bool>* underline, TTextDirection direction) {
  if (!font.Face() || (direction != tdRightToLeft && IsPlainText(font, text)))
    return LayoutPlainLine(font, text, tabWidth, underline);
  const bool rightToLeft = direction == tdAuto ? IsRightToLeftLine(text) : direction == tdRightToLeft;
  return LayoutShapedLine(font, text, tabWidth, underline, rightToLeft);
}

TGlyphLine LayoutPlainLine(const TFontResource& font, std::u32string_view text, int tabWidth,
                           const std::vector<bool>* underline) {
  TGlyphLine line;
  line.Glyphs.reserve(text.size());
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    TLaidGlyph g;
    g.Cluster = static_cast<std::uint32_t>(i);
    g.X = x;
    g.Underline = underline && i < underline->size() && (*underline)[i];
    if (text[i] == U'\t' && tabWidth > 0) {
      g.Advance = TabAdvance(x, tabWidth);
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

std::vector<int> CodePointAdvances(const TFontResource& font, std::u32string_view text, int tabWidth,
                                   TTextDirection direction) {
  std::vector<int> advances(text.size(), 0);
  for (const TLaidGlyph& g : LayoutGlyphLine(font, text, tabWidth, nullptr, direction).Glyphs)
    if (g.Drawn && g.Cluster < advances.size()) advances[g.Cluster] += g.Advance;
  return advances;
}

namespace {

// The font a glyph of the line is drawn in.
const TFontResource& FontOf(const TFontResource& font, const TGlyphLine& line, std::uint16_t face) {
  return face == 0 || face > line.Faces.size() ? font : *line.Faces[face - 1u];
}

// Calls draw(face, first, end) for each run of glyphs [first, end) whose drawn glyphs all
// share one face, in order; glyphs that are not drawn (tabs) belong to no face.
template <class Draw>
void ForEachFaceRun(const TGlyphLine& line, Draw&& draw) {
  const std::vector<TLaidGlyph>& glyphs = line.Glyphs;
  std::size_t i = 0;
  while (i < glyphs.size() && !glyphs[i].Drawn) ++i;
  while (i < glyphs.size()) {
    const std::uint16_t face = glyphs[i].Face;
    std::size_t end = i + 1;
    while (end < glyphs.size() && (!glyphs[end].Drawn || glyphs[end].Face == face)) ++end;
    draw(face, i, end);
    i = end;
  }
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

// Where the glyphs of a line go: straight, the line's first cell's left end at X and its
// baseline at Y; turned by an angle whose cosine and sine are given, about the turning
// point, with the baseline Y across the line from it (TurnedGlyph).
struct TPlacement {
  int X = 0, Y = 0;
  bool Turned = false;
  double Cosine = 1, Sine = 0;
  cairo_glyph_t Place(const TLaidGlyph& g) const {
    return Turned ? TurnedGlyph(g.Index, g.X, Y + g.Y, Cosine, Sine)
                  : cairo_glyph_t{g.Index, static_cast<double>(X + g.X), static_cast<double>(Y + g.Y)};
  }
};

// The drawn glyphs of glyphs[first, end) as cairo places them. A caption's glyphs fit the
// buffer on the stack; longer runs take the heap.
class TCairoGlyphs {
 public:
  TCairoGlyphs(const std::vector<TLaidGlyph>& glyphs, std::size_t first, std::size_t end, const TPlacement& at) {
    FData = FLocal.data();
    if (end - first > FLocal.size()) {
      FHeap.resize(end - first);
      FData = FHeap.data();
    }
    for (std::size_t k = first; k < end; ++k)
      if (glyphs[k].Drawn) FData[FCount++] = at.Place(glyphs[k]);
  }
  TCairoGlyphs(const TCairoGlyphs&) = delete;
  TCairoGlyphs& operator=(const TCairoGlyphs&) = delete;
  const cairo_glyph_t* Data() const { return FData; }
  int Count() const { return FCount; }

 private:
  std::array<cairo_glyph_t, 64> FLocal;
  std::vector<cairo_glyph_t> FHeap;
  cairo_glyph_t* FData = nullptr;
  int FCount = 0;
};

}  // namespace

TInkBox GlyphLineInk(const TFontResource& font, const TGlyphLine& line) {
  TInkBox box;
  bool any = false;
  ForEachFaceRun(line, [&](std::uint16_t face, std::size_t first, std::size_t end) {
    const TScaledFont scaled = FontOf(font, line, face).ScaledFont();
    if (!scaled) return;
    const TCairoGlyphs glyphs(line.Glyphs, first, end, TPlacement{0, font.Ascent()});
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(scaled.get(), glyphs.Data(), glyphs.Count(), &e);
    if (cairo_scaled_font_status(scaled.get()) != CAIRO_STATUS_SUCCESS || e.width <= 0 || e.height <= 0) return;
    // cairo gives the box from the first glyph's position.
    const double x = glyphs.Data()[0].x + e.x_bearing, y = glyphs.Data()[0].y + e.y_bearing;
    const TInkBox run{x, y, x + e.width, y + e.height};
    box = any ? TInkBox{std::min(box.Left, run.Left), std::min(box.Top, run.Top), std::max(box.Right, run.Right),
                        std::max(box.Bottom, run.Bottom)}
              : run;
    any = true;
  });
  return box;
}

namespace {

// The text each glyph's cluster covers: from its first code point to the next cluster's.
class TClusterRanges {
 public:
  TClusterRanges(const TGlyphLine& line, std::size_t length) : FLength(length) {
    FStarts.reserve(line.Glyphs.size());
    for (const TLaidGlyph& g : line.Glyphs) FStarts.push_back(g.Cluster);
    std::sort(FStarts.begin(), FStarts.end());
    FStarts.erase(std::unique(FStarts.begin(), FStarts.end()), FStarts.end());
  }
  // The end of the cluster that starts at start.
  std::size_t End(std::uint32_t start) const {
    const auto next = std::upper_bound(FStarts.begin(), FStarts.end(), start);
    return next == FStarts.end() ? FLength : *next;
  }

 private:
  std::vector<std::uint32_t> FStarts;
  std::size_t FLength;
};

// Shows glyphs[0, count) with the text of their clusters, for surfaces that keep text.
// FIXME: cairo 1.16 writes colour glyphs (emoji) into a PDF as images, which carry no text.
// The glyphs are cut into runs whose clusters go one way (a right-to-left run's go back);
// a run whose clusters do not cover one stretch of text is shown without text.
void ShowWithText(cairo_t* cr, const TGlyphLine& line, std::u32string_view text, const TClusterRanges& ranges,
                  std::size_t first, std::size_t end, const cairo_glyph_t* glyphs) {
  // The drawn glyphs of [first, end), which glyphs holds in order.
  std::vector<std::size_t> laid;
  for (std::size_t k = first; k < end; ++k)
    if (line.Glyphs[k].Drawn) laid.push_back(k);
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
  for (std::size_t i = 0; i < laid.size();) {
    // The longest run from i whose clusters only rise, or only fall.
    std::size_t j = i + 1;
    int way = 0;
    while (j < laid.size()) {
      const std::uint32_t a = line.Glyphs[laid[j - 1]].Cluster, b = line.Glyphs[laid[j]].Cluster;
      const int step = b > a ? 1 : b < a ? -1 : 0;
      if (step != 0 && way != 0 && step != way) break;
      if (step != 0) way = step;
      ++j;
    }
    const bool backward = way < 0;
    // One cairo cluster per cluster of ours, in glyph order, covering [low, high) of text.
    utf8.clear();
    clusters.clear();
    std::size_t expected = 0;
    bool contiguous = true;
    std::size_t k = i;
    while (k < j) {
      const std::uint32_t start = line.Glyphs[laid[k]].Cluster;
      std::size_t count = 0;
      while (k < j && line.Glyphs[laid[k]].Cluster == start) ++count, ++k;
      const std::size_t stop = std::min(ranges.End(start), text.size());
      if (!clusters.empty() && (backward ? stop != expected : start != expected)) contiguous = false;
      expected = backward ? start : stop;
      const std::size_t before = utf8.size();
      std::string piece;
      for (std::size_t c = start; c < stop; ++c) AppendUtf8(piece, text[c]);
      // Backward clusters hold the text from its end: their bytes are written in front.
      utf8 = backward ? piece + utf8 : utf8 + piece;
      clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), static_cast<int>(count)});
    }
    const int n = static_cast<int>(j - i);
    if (contiguous)
      cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs + i, n, clusters.data(),
                             static_cast<int>(clusters.size()),
                             backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{});
    else
      cairo_show_glyphs(cr, glyphs + i, n);
    i = j;
  }
}

// Shows glyphs as a copy on a surface that keeps text: with no text at all, so that the
// output's text holds the face alone.
void ShowWithoutText(cairo_t* cr, const cairo_glyph_t* glyphs, int count) {
  const cairo_text_cluster_t cluster{0, count};
  cairo_show_text_glyphs(cr, "", 0, glyphs, count, &cluster, 1, cairo_text_cluster_flags_t{});
}

// Shows colour glyphs as a mask in the current source: their coverage, without their colours.
void MaskColourGlyphs(cairo_t* cr, cairo_scaled_font_t* scaled, const cairo_glyph_t* glyphs, int count) {
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(scaled, glyphs, count, &e);
  if (e.width <= 0 || e.height <= 0) return;
  cairo_save(cr);
  // The group only needs the glyphs' box.
  cairo_rectangle(cr, glyphs[0].x + e.x_bearing - 1, glyphs[0].y + e.y_bearing - 1, e.width + 2, e.height + 2);
  cairo_clip(cr);
  cairo_pattern_t* source = cairo_get_source(cr);
  cairo_pattern_reference(source);
  cairo_push_group(cr);
  cairo_set_scaled_font(cr, scaled);
  cairo_show_glyphs(cr, glyphs, count);
  cairo_pattern_t* coverage = cairo_pop_group(cr);
  cairo_set_source(cr, source);
  cairo_mask(cr, coverage);
  cairo_pattern_destroy(coverage);
  cairo_pattern_destroy(source);
  cairo_restore(cr);
}

}  // namespace

int DrawGlyphLine(cairo_t* cr, const TFontResource& font, int x, int y, const TGlyphLine& line,
                  std::u32string_view text, const TGlyphPaint& paint) {
  if (!cr) return 0;
  const int cell = font.CellHeight();
  const int baseline = font.Ascent();
  // Escapement is counter-clockwise on the screen, where y grows downwards. A turned line
  // is drawn in coordinates turned about (x, y); a straight one in place, offset by (x, y),
  // which gives the same device coordinates without saving the state.
  const double angle = font.EscapementRadians();
  const bool turned = angle != 0;
  const TPlacement at{turned ? 0 : x, (turned ? 0 : y) + baseline, turned, std::cos(angle), std::sin(angle)};
  int ox = x, oy = y;
  if (turned) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -angle);
    ox = oy = 0;
  }

  if (paint.Background && line.Width > 0) {
    SetSourceColor(cr, *paint.Background);
    cairo_rectangle(cr, ox, oy, line.Width, cell);
    cairo_fill(cr);
  }

  SetSourceColor(cr, paint.Colour);
  const bool keepsText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
  std::optional<TClusterRanges> ranges;
  if (keepsText && !paint.Copy) ranges.emplace(line, text.size());
  int leftOut = 0;
  ForEachFaceRun(line, [&](std::uint16_t face, std::size_t first, std::size_t end) {
    const TFontResource& runFont = FontOf(font, line, face);
    const TScaledFont& scaled = runFont.ScaledFontFor(cr);
    if (!scaled) {
      if (runFont.Face())
        for (std::size_t k = first; k < end; ++k) leftOut += line.Glyphs[k].Drawn;
      return;
    }
    const TCairoGlyphs glyphs(line.Glyphs, first, end, at);
    if (paint.Copy && runFont.Face() && runFont.Face()->Colour()) {
      MaskColourGlyphs(cr, scaled.get(), glyphs.Data(), glyphs.Count());
      return;
    }
    // Where the surface keeps no text, the glyphs are composed past cairo's process-wide
    // glyph lock (host/graphics/glyph_masks.h); ShowGlyphs hands what it cannot compose to cairo.
    if (!keepsText) {
      ShowGlyphs(cr, scaled, glyphs.Data(), glyphs.Count());
      return;
    }
    cairo_set_scaled_font(cr, scaled.get());
    if (paint.Copy)
      ShowWithoutText(cr, glyphs.Data(), glyphs.Count());
    else
      ShowWithText(cr, line, text, *ranges, first, end, glyphs.Data());
  });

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
