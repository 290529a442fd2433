#include <host/core/utf8.h>
#include <host/graphics/winapi.h>

#include <algorithm>
#include <array>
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
// The caption as painted: at most 255 characters (code points) of it.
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

struct TLayer {
  TPoint Offset;
  TColor Colour;
};

}  // namespace

// Paints the background (unless transparent), then the shadow, highlight and face layers,
// flat through DrawText when Angle is 0, else rotated through TextOut about the centre
// (C, C). Reads state only; the canvas is left with the label's font colour and a clear
// brush.
void TReliefText::Paint() {
  TCanvas& canvas = *Canvas();

  // The common shift keeps every layer offset at 0 or more in both axes.
  const TDirectionOffset highlight = DirectionOffset(FDirectionHighlight);
  const TDirectionOffset shadow = DirectionOffset(FDirectionShadow);
  const int hx = FDepthHighlight * highlight.dx, hy = FDepthHighlight * highlight.dy;
  const int sx = FDepthShadow * shadow.dx, sy = FDepthShadow * shadow.dy;
  const int shift = std::min({hx, sx, hy, sy, 0});
  // Drawn in this order: shadow, highlight, face.
  const std::array<TLayer, 3> layers{{
      {{sx - shift, sy - shift}, FColourShadow},
      {{hx - shift, hy - shift}, FColourHighlight},
      {{-shift, -shift}, FFont->Color()},
  }};

  canvas.Font()->Assign(*FFont);
  const bool rotated = FAngle != 0;
  if (rotated) RotateCanvasFont(canvas, FAngle);

  int centre = 0, width = 0, height = 0, x0 = 0, y0 = 0;
  const double cosine = FAngleCos, sine = FAngleSin;
  if (rotated) {
    const std::string caption(Utf8CharPrefix(Caption(), kMaxCaptionChars));
    const std::string joined(Utf8CharPrefix(caption + kCentreSuffix, kMaxCaptionChars));
    centre = canvas.TextWidth(joined) / 2;
    width = canvas.TextWidth(caption);
    height = canvas.TextHeight(caption);
    x0 = centre - T(width / kHalfDivisor * cosine) - T(height / kHalfDivisor * sine);
    y0 = centre + T(width / kHalfDivisor * sine) - T(height / kHalfDivisor * cosine);
  }

  if (!Transparent()) {
    canvas.Brush()->SetColor(FColor);
    canvas.Brush()->SetStyle(bsSolid);
    if (!rotated) {
      canvas.FillRect(ClientRect());
    } else {
      const double halfW = (width + kBackgroundGrowWidth) / kHalfDivisor;
      const double halfH = (height + kBackgroundGrowHeight) / kHalfDivisor;
      const std::array<TPoint, 4> corners{{
          {centre - T(halfW * cosine) - T(halfH * sine), centre + T(halfW * sine) - T(halfH * cosine)},
          {centre + T(halfW * cosine) - T(halfH * sine), centre - T(halfW * sine) - T(halfH * cosine)},
          {centre + T(halfW * cosine) + T(halfH * sine), centre - T(halfW * sine) + T(halfH * cosine)},
          {centre - T(halfW * cosine) + T(halfH * sine), centre + T(halfW * sine) + T(halfH * cosine)},
      }};
      canvas.Polygon(corners);
    }
  }
  canvas.Brush()->SetStyle(bsClear);

  const std::string text(Utf8CharPrefix(Caption(), kMaxCaptionChars));
  const std::size_t alignment = FAlignment < kAlignmentFlags.size() ? FAlignment : taLeftJustify;
  const unsigned format = kAlignmentFlags[alignment] | kFixedFormat;

  for (const TLayer& layer : layers) {
    canvas.Font()->SetColor(layer.Colour);
    const int ox = layer.Offset.X, oy = layer.Offset.Y;
    if (!rotated) {
      TRect rect{ox, oy, FWidth + ox, FHeight + oy};
      DrawText(canvas.DeviceContext(), text.data(), static_cast<int>(text.size()), &rect, format);
    } else {
      canvas.TextOut(x0 + ox, y0 + oy, text);
    }
  }

  if (rotated) RotateCanvasFont(canvas, 0);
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
