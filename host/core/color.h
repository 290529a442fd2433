#pragma once
// Colours of the host: a signed 32-bit value. Zero or more is an RGB colour laid out
// 0x00BBGGRR; a negative value -(n + 1) names system colour n, resolved through the
// host's colour scheme when drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace host {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours, in the order of the classic system colour table.
constexpr TColor clScrollBar = -1;
constexpr TColor clBackground = -2;
constexpr TColor clActiveCaption = -3;
constexpr TColor clInactiveCaption = -4;
constexpr TColor clMenu = -5;
constexpr TColor clWindow = -6;
constexpr TColor clWindowFrame = -7;
constexpr TColor clMenuText = -8;
constexpr TColor clWindowText = -9;
constexpr TColor clCaptionText = -10;
constexpr TColor clActiveBorder = -11;
constexpr TColor clInactiveBorder = -12;
constexpr TColor clAppWorkSpace = -13;
constexpr TColor clHighlight = -14;
constexpr TColor clHighlightText = -15;
constexpr TColor clBtnFace = -16;
constexpr TColor clBtnShadow = -17;
constexpr TColor clGrayText = -18;
constexpr TColor clBtnText = -19;
constexpr TColor clInactiveCaptionText = -20;
constexpr TColor clBtnHighlight = -21;

// The colour of red, green and blue, 0 to 255 each (a value outside is clamped to that
// range): RgbToColor(255, 0, 0) is clRed, 0x0000FF in the 0x00BBGGRR layout.
constexpr TColor RgbToColor(int r, int g, int b) {
  auto byte = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  return static_cast<TColor>(byte(r) | (byte(g) << 8) | (byte(b) << 16));
}

// The RGB value (0x00BBGGRR) of a colour: system colours through the default scheme
// (window white, window text black, button face silver, ...). An unknown system colour
// resolves to black.
TColor ColorToRGB(TColor color);

// Red, green and blue of a resolved colour, 0 to 255 each.
struct TRgb {
  std::uint8_t R, G, B;
};
TRgb ColorToRgbBytes(TColor color);
// Makes a resolved colour the cairo context's source.
void SetSourceColor(cairo_t* cr, TColor color);

// The name of a named or system colour ("clGray", "clBtnFace"), or nothing.
std::optional<std::string_view> ColorToIdent(TColor color);
// The colour a name stands for ("clGray"), or nothing for an unknown name.
std::optional<TColor> IdentToColor(std::string_view ident);
// Every name ColorToIdent gives: the sixteen named colours, then the system colours.
std::vector<std::string_view> ColorIdents();

}  // namespace host
