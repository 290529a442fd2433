#include <host/core/utf8.h>
#include <host/graphics/glyph_run.h>
#include <host/graphics/unicode_text.h>
#include <host/graphics/winapi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "relief_text/relief_text.h"

namespace relief_text {
namespace {

using namespace host;

// DrawText format values indexed by the ordinal of TAlignment.
constexpr std::array<std::uint16_t, 3> kAlignmentFlags{
    DT_LEFT,    // taLeftJustify
    DT_RIGHT,   // taRightJustify
    DT_CENTER,  // taCenter
};
constexpr unsigned kFixedFormat = DT_EXPANDTABS | DT_WORDBREAK;
// The caption as painted: at most 255 characters (code points) of it, cut where no
// grapheme cluster is split.
constexpr std::size_t kMaxCaptionChars = 255;
// Joined to the caption for the measurement of the centre point.
constexpr const char* kCentreSuffix = "   ";
constexpr double kHalfDivisor = 2.0;
// The rotated background is the text box grown by these, in pixels.
constexpr int kBackgroundGrowWidth = 7;
constexpr int kBackgroundGrowHeight = 5;
constexpr int kTenthsPerDegree = 10;

// A real truncated toward zero.
int T(double value) { return static_cast<int>(value); }

// The measuring width of a flat caption: no line is this long.
constexpr int kUnwrappedWidth = 1 << 24;

}  // namespace

// What a paint computes before it draws. The canvas font is the label's font, turned by
// Angle when Angle is not 0; every measurement is made with it.
struct TReliefText::TGeometry {
  // Drawn in this order: shadow, highlight, face.
  std::array<TLayer, 3> Layers;
  bool Rotated = false;
  // Turned painting: the centre C (both axes), the caption's text width and height, and
  // the start point of the face layer before its offset.
  int Centre = 0, TextWidth = 0, TextHeight = 0, X0 = 0, Y0 = 0;
};

TReliefText::TGeometry TReliefText::Geometry(TCanvas& canvas) const {
  TGeometry g;
  // The common shift keeps every layer offset at 0 or more in both axes.
  const TDirectionOffset highlight = DirectionOffset(FDirectionHighlight);
  const TDirectionOffset shadow = DirectionOffset(FDirectionShadow);
  const int hx = FDepthHighlight * highlight.dx, hy = FDepthHighlight * highlight.dy;
  const int sx = FDepthShadow * shadow.dx, sy = FDepthShadow * shadow.dy;
  const int shift = std::min({hx, sx, hy, sy, 0});
  g.Layers = {{
      {{sx - shift, sy - shift}, FColourShadow, true},
      {{hx - shift, hy - shift}, FColourHighlight, true},
      {{-shift, -shift}, FFont->Color(), false},
  }};

  canvas.Font()->Assign(*FFont);
  g.Rotated = FAngle != 0;
  if (g.Rotated) {
    RotateCanvasFont(canvas, FAngle);
    const double cosine = FAngleCos, sine = FAngleSin;
    const std::string caption(GraphemePrefix(Caption(), kMaxCaptionChars));
    const std::string joined(GraphemePrefix(caption + kCentreSuffix, kMaxCaptionChars));
    g.Centre = canvas.TextWidth(joined) / 2;
    g.TextWidth = canvas.TextWidth(caption);
    g.TextHeight = canvas.TextHeight(caption);
    g.X0 = g.Centre - T(g.TextWidth / kHalfDivisor * cosine) - T(g.TextHeight / kHalfDivisor * sine);
    g.Y0 = g.Centre + T(g.TextWidth / kHalfDivisor * sine) - T(g.TextHeight / kHalfDivisor * cosine);
  }
  return g;
}

std::array<TPoint, 4> TReliefText::BackgroundCorners(const TGeometry& g) const {
  const double cosine = FAngleCos, sine = FAngleSin;
  const int centre = g.Centre;
  const double halfW = (g.TextWidth + kBackgroundGrowWidth) / kHalfDivisor;
  const double halfH = (g.TextHeight + kBackgroundGrowHeight) / kHalfDivisor;
  return {{
      {centre - T(halfW * cosine) - T(halfH * sine), centre + T(halfW * sine) - T(halfH * cosine)},
      {centre + T(halfW * cosine) - T(halfH * sine), centre - T(halfW * sine) - T(halfH * cosine)},
      {centre + T(halfW * cosine) + T(halfH * sine), centre - T(halfW * sine) + T(halfH * cosine)},
      {centre - T(halfW * cosine) + T(halfH * sine), centre + T(halfW * sine) + T(halfH * cosine)},
  }};
}

// Paints the background (unless transparent), then the shadow, highlight and face layers,
// flat through DrawText when Angle is 0, else rotated through TextOut about the centre
// (C, C). The shadow and highlight are drawn as copies of the face (TCanvas::TextCopy), so
// that colour glyphs keep the relief and a PDF carries the caption's text once. Reads state
// only; the canvas is left with the label's font colour, a clear brush and no copy.
void TReliefText::Paint() {
  TCanvas& canvas = *Canvas();
  const TGeometry g = Geometry(canvas);

  if (!Transparent()) {
    canvas.Brush()->SetColor(FColor);
    canvas.Brush()->SetStyle(bsSolid);
    if (!g.Rotated)
      canvas.FillRect(ClientRect());
    else
      canvas.Polygon(BackgroundCorners(g));
  }
  canvas.Brush()->SetStyle(bsClear);

  const std::string text(GraphemePrefix(Caption(), kMaxCaptionChars));
  const unsigned format = FlatFormat();

  for (const TLayer& layer : g.Layers) {
    canvas.Font()->SetColor(layer.Colour);
    canvas.SetTextCopy(layer.Copy);
    const int ox = layer.Offset.X, oy = layer.Offset.Y;
    if (!g.Rotated) {
      TRect rect{ox, oy, FWidth + ox, FHeight + oy};
      DrawText(canvas.DeviceContext(), text.data(), static_cast<int>(text.size()), &rect, format);
    } else {
      canvas.TextOut(g.X0 + ox, g.Y0 + oy, text);
    }
  }

  canvas.SetTextCopy(false);
  if (g.Rotated) RotateCanvasFont(canvas, 0);
}

unsigned TReliefText::FlatFormat() const {
  const std::size_t alignment = FAlignment < kAlignmentFlags.size() ? FAlignment : taLeftJustify;
  return kAlignmentFlags[alignment] | kFixedFormat;
}

TRect TReliefText::CaptionBounds() const {
  // Measured on a canvas of its own, as no surface is needed.
  TCanvas canvas;
  const TGeometry g = Geometry(canvas);
  int maxX = 0, maxY = 0;
  for (const TLayer& layer : g.Layers) {
    maxX = std::max(maxX, layer.Offset.X);
    maxY = std::max(maxY, layer.Offset.Y);
  }
  if (!g.Rotated) {
    const std::string text(GraphemePrefix(Caption(), kMaxCaptionChars));
    // Wide enough that only line breaks start new lines.
    TRect extent{0, 0, kUnwrappedWidth, 0};
    DrawText(canvas.DeviceContext(), text.data(), static_cast<int>(text.size()), &extent, FlatFormat() | DT_CALCRECT);
    return TRect{0, 0, extent.Width() + maxX, extent.Height() + maxY};
  }
  RotateCanvasFont(canvas, 0);

  // Each layer's text box, W x H with its top-left corner at the layer's start point,
  // widened to the glyphs' outlines where a glyph reaches past its cell, turned about that
  // corner as the glyphs are.
  const double cosine = FAngleCos, sine = FAngleSin;
  const std::string caption(GraphemePrefix(Caption(), kMaxCaptionChars));
  double boxLeft = 0, boxTop = 0, boxRight = g.TextWidth, boxBottom = g.TextHeight;
  if (const HFONT font = canvas.Font()->Handle()) {
    const TInkBox ink = GlyphLineInk(*font, LayoutGlyphLine(*font, DecodeUtf8Text(caption)));
    if (ink.Right > ink.Left) {
      boxLeft = std::min(boxLeft, ink.Left);
      boxTop = std::min(boxTop, ink.Top);
      boxRight = std::max(boxRight, ink.Right);
      boxBottom = std::max(boxBottom, ink.Bottom);
    }
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  auto add = [&](double x, double y) {
    left = first ? x : std::min(left, x);
    right = first ? x : std::max(right, x);
    top = first ? y : std::min(top, y);
    bottom = first ? y : std::max(bottom, y);
    first = false;
  };
  for (const TLayer& layer : g.Layers) {
    const double x = g.X0 + layer.Offset.X, y = g.Y0 + layer.Offset.Y;
    for (const double u : {boxLeft, boxRight})
      for (const double v : {boxTop, boxBottom}) add(x + u * cosine + v * sine, y - u * sine + v * cosine);
  }
  if (!Transparent()) {
    // The polygon's one-pixel outline runs through the corners' pixel centres; its mitred
    // corners reach less than a pixel further.
    for (const TPoint& p : BackgroundCorners(g)) {
      add(p.X - 1, p.Y - 1);
      add(p.X + 2, p.Y + 2);
    }
  }
  // Products within rounding error of a whole number count as that number.
  constexpr double kSnap = 1e-6;
  return TRect{static_cast<int>(std::floor(left + kSnap)), static_cast<int>(std::floor(top + kSnap)),
               static_cast<int>(std::ceil(right - kSnap)), static_cast<int>(std::ceil(bottom - kSnap))};
}

void TReliefText::RotateCanvasFont(TCanvas& canvas, int angleDegrees) const {
  std::array<std::uint8_t, kLogFontSize> packed{};
  GetObject(canvas.Font()->Handle(), static_cast<int>(packed.size()), packed.data());
  TLogFont logFont = UnpackLogFont(packed.data(), packed.size());
  logFont.lfEscapement = static_cast<std::int16_t>(angleDegrees * kTenthsPerDegree);
  logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  canvas.Font()->SetHandle(CreateFontIndirect(&logFont));
}

}  // namespace relief_text
