/*
 * Draws rectangles, polygons and single lines of text on a bound cairo context with the canvas's
 * font, brush and pen. Each drawing call first reports to the active paint trace and only then
 * checks whether there is anything to draw, so calls on an unbound canvas are traced as well.
 * Glyphs that could not be drawn add up in one counter, which text calls made through the device
 * context share.
 */
#include "host/graphics/canvas.h"

#include <cairo.h>

#include <algorithm>

#include "host/core/utf8.h"
#include "host/graphics/glyph_run.h"
#include "host/graphics/paint_trace.h"
#include "host/graphics/unicode_text.h"

namespace host {

void TBrush::SetColor(TColor value) {
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
}

// Writes FColor directly, as SetColor would make the brush solid again. The order of calls
// matters: clear then red leaves a solid red brush, red then clear a clear white one.
void TBrush::SetStyle(TBrushStyle value) {
  FStyle = value;
  if (value == bsClear) FColor = clWhite;
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::SetHandle(cairo_t* value) {
  FHandle = value;
  // Releasing the canvas keeps the count, so it can still be read after the paint.
  if (value) FUndrawnGlyphs = 0;
  if (TPaintTrace* trace = TPaintTrace::Active()) trace->CanvasBound(this, value != nullptr);
}

HDC TCanvas::DeviceContext() {
  // The same record is refilled on every call, so a handle obtained earlier shows the new state
  // too.
  TDeviceContext& dc = FDeviceContext;
  dc.Canvas = this;
  dc.Cairo = FHandle;
  // Handles are shared by every thread's fonts: copy one only when it changed.
  if (const HFONT& font = FFont.Handle(); dc.Font != font) dc.Font = font;
  dc.TextColor = FFont.Color();
  dc.Opaque = FBrush.Style() == bsSolid;
  dc.BackColor = FBrush.Color();
  dc.PenColor = FPen.Color();
  dc.PenWidth = FPen.Width();
  dc.PenStyle = FPen.Style();
  dc.BrushColor = FBrush.Color();
  dc.BrushStyle = FBrush.Style();
  dc.UndrawnGlyphs = &FUndrawnGlyphs;
  dc.TextCopy = FTextCopy;
  return &dc;
}

void TCanvas::FillRect(const TRect& rect) {
  if (TPaintTrace* trace = TPaintTrace::Active()) {
    TTraceRecord r;
    r.Op = opFillRect;
    r.Rect = rect;
    r.Colour = FBrush.Color();
    trace->Add(this, std::move(r));
  }
  if (!FHandle || FBrush.Style() == bsClear || rect.IsEmpty()) return;
  SetSourceColor(FHandle, FBrush.Color());
  cairo_rectangle(FHandle, rect.Left, rect.Top, rect.Width(), rect.Height());
  cairo_fill(FHandle);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (TPaintTrace* trace = TPaintTrace::Active()) {
    TTraceRecord r;
    r.Op = opPolygon;
    r.Points.assign(points.begin(), points.end());
    r.Brush = FBrush.Color();
    r.Pen = FPen.Color();
    trace->Add(this, std::move(r));
  }
  if (!FHandle || points.empty()) return;
  // Keeps the fill rule, line width, join and source colour set below from reaching later drawing.
  cairo_save(FHandle);
  // The path is not part of what cairo_save keeps, so leftovers are dropped here; the first
  // cairo_line_to then acts as a move.
  cairo_new_path(FHandle);
  // Pixel centres: a one-pixel outline through integer points covers whole pixels.
  for (const TPoint& p : points) cairo_line_to(FHandle, p.X + 0.5, p.Y + 0.5);
  cairo_close_path(FHandle);
  if (FBrush.Style() == bsSolid) {
    SetSourceColor(FHandle, FBrush.Color());
    cairo_set_fill_rule(FHandle, CAIRO_FILL_RULE_EVEN_ODD);
    // Keeps the path, which the outline below strokes; the pen comes second and so covers the edge
    // of the fill.
    cairo_fill_preserve(FHandle);
  }
  if (FPen.Style() == psSolid) {
    SetSourceColor(FHandle, FPen.Color());
    // A pen width of 0 or less still draws a one-pixel outline.
    cairo_set_line_width(FHandle, std::max(1, FPen.Width()));
    cairo_set_line_join(FHandle, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(FHandle);
  }
  cairo_restore(FHandle);
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  const std::string_view shown = GraphemePrefix(text, kMaxTextOut);
  if (TPaintTrace* trace = TPaintTrace::Active()) {
    TTraceRecord r;
    r.Op = opTextOut;
    r.X = x;
    r.Y = y;
    r.Colour = FFont.Color();
    r.Text.assign(shown);
    trace->Add(this, std::move(r));
  }
  if (!FHandle || shown.empty()) return;
  const HFONT& font = FFont.Handle();
  const std::u32string points = DecodeUtf8Text(shown);
  const TGlyphLine line = LayoutGlyphLine(*font, points);
  // No background means that only the glyphs are painted; a solid brush fills the cells behind
  // them.
  TGlyphPaint paint{FFont.Color(), std::nullopt, FTextCopy};
  if (FBrush.Style() == bsSolid) paint.Background = FBrush.Color();
  FUndrawnGlyphs += DrawGlyphLine(FHandle, *font, x, y, line, points, paint);
}

int TCanvas::TextWidth(std::string_view text) { return FFont.Handle()->TextWidth(text); }

// The height belongs to the font alone, so empty text has the full cell height.
int TCanvas::TextHeight(std::string_view) { return FFont.Handle()->CellHeight(); }

}  // namespace host
