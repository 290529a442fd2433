#pragma once
// TFont: the font of a control or a canvas. Every change of a property (and Assign, and
// SetHandle) calls OnChange once; the font's handle is created on first use and kept
// until a property changes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/core/color.h"
#include "host/core/component.h"
#include "host/core/types.h"
#include "host/graphics/font_handle.h"

namespace host {

// The pixels per inch taken where nothing says otherwise: of a new font, and of a screen
// or a reading of a form that names none.
constexpr int kDefaultPixelsPerInch = 96;

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

class TFont : public TPersistent {
 public:
  // The host's default font: "System", height -13 (10 points), clWindowText.
  TFont();
  const char* ClassName() const override { return "TFont"; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& value);
  // Height in pixels: negative for the em height, positive for the cell height.
  int Height() const { return FHeight; }
  void SetHeight(int value);
  // Size in points at the font's pixels per inch: a size of p points is a height of
  // -(p * PixelsPerInch() / 72) pixels, rounded, and Size() is that rule read back.
  int Size() const;
  void SetSize(int points);
  // The pixels per inch of the screen the font is made for, which Size converts with:
  // kDefaultPixelsPerInch for a new font; a control's font takes its owner's, and a form
  // scaled to a screen gives its fonts the screen's. Setting it changes no height and draws
  // nothing differently, so it calls no OnChange; a value below 1 is ignored.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value);
  // The Size rule at any pixels per inch: the size in points of a height, and the height of
  // a size (wide enough for sizes scaled past a font's range, which callers then check).
  static int HeightToPoints(int height, int pixelsPerInch);
  static std::int64_t PointsToHeight(std::int64_t points, int pixelsPerInch);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);

  // The font's handle, created from the properties on first use.
  const HFONT& Handle() const;
  // Takes over a handle: the properties follow its logical font, and the old handle is
  // freed once no font holds it.
  void SetHandle(HFONT value);
  // Copies face, height, style, pitch, handle, colour and pixels per inch from another font.
  void Assign(const TFont& source);

  // Called after every change, with this font; set by the owner of the font.
  std::function<void(TFont*)> OnChange;

  // Text measured in this font: see TFontResource.
  int TextWidth(std::string_view utf8) const { return Handle()->TextWidth(utf8); }
  int TextHeight() const { return Handle()->CellHeight(); }

 private:
  void Changed();
  TLogFont MakeLogFont() const;

  TColor FColor = clWindowText;
  std::string FName = "System";
  int FHeight = -13;
  TFontStyles FStyle;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = kDefaultPixelsPerInch;
  mutable HFONT FHandle;
};

}  // namespace host
