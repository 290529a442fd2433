/*
 * Resolves colour values to RGB and translates between colours and their identifiers. Drawing goes
 * through SetSourceColor, which takes its bytes from ColorToRgbBytes, which in turn has ColorToRGB
 * replace a system colour by its entry in the fixed scheme. The identifier functions search the
 * name table with the unresolved value, so a system colour keeps its own name.
 */
#include "host/core/color.h"

#include <cairo.h>

#include <array>

#include "host/core/ident_table.h"

namespace host {
namespace {

struct NamedColor {
  TColor Value;
  std::string_view Name;
};

// ColorIdents hands the names out in row order, so the RGB colours must stay ahead of the system
// ones. The size is written out and has to change with the rows: too many rows do not compile, too
// few leave blank entries at the end.
constexpr std::array<NamedColor, 37> kNamedColors{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
}};

// The default scheme of the classic desktop, indexed by system colour number n.
constexpr std::array<TColor, 21> kDefaultScheme{{
    clSilver,  // scroll bar
    clTeal,    // desktop background
    clNavy,    // active caption
    clWhite,   // inactive caption
    clWhite,   // menu
    clWhite,   // window
    clBlack,   // window frame
    clBlack,   // menu text
    clBlack,   // window text
    clWhite,   // caption text
    clSilver,  // active border
    clSilver,  // inactive border
    clWhite,   // application workspace
    clNavy,    // highlight
    clWhite,   // highlight text
    clSilver,  // button face
    clGray,    // button shadow
    clGray,    // grayed text
    clBlack,   // button text
    clBlack,   // inactive caption text
    clWhite,   // button highlight
}};

}  // namespace

TColor ColorToRGB(TColor color) {
  // The mask drops the top byte, so 0x010000FF gives clRed.
  if (color >= 0) return color & 0x00FFFFFF;
  // Maps -1 to index 0 and clBtnFace, -16, to index 15, which holds clSilver. Widening to 64 bits
  // first keeps the negation from overflowing for the lowest 32-bit value.
  const std::int64_t n = -static_cast<std::int64_t>(color) - 1;
  if (n < static_cast<std::int64_t>(kDefaultScheme.size())) return kDefaultScheme[static_cast<std::size_t>(n)];
  return clBlack;
}

TRgb ColorToRgbBytes(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // Red sits in the low byte: clNavy, 0x800000, gives R 0, G 0 and B 128.
  return TRgb{static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
              static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
}

void SetSourceColor(cairo_t* cr, TColor color) {
  const TRgb rgb = ColorToRgbBytes(color);
  // Cairo takes components from 0 to 1, and the floating-point divisor avoids an integer division.
  cairo_set_source_rgb(cr, rgb.R / 255.0, rgb.G / 255.0, rgb.B / 255.0);
}

std::optional<std::string_view> ColorToIdent(TColor color) { return IdentOfValue(kNamedColors, color); }

std::optional<TColor> IdentToColor(std::string_view ident) { return ValueOfIdent(kNamedColors, ident); }

std::vector<std::string_view> ColorIdents() {
  std::vector<std::string_view> names;
  for (const auto& entry : kNamedColors) names.push_back(entry.Name);
  return names;
}

}  // namespace host
