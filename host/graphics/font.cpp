/*
 * Keeps a font's properties and its lazily made handle in step, in both directions. Setters that
 * alter the logical font drop the handle, and Handle() builds a new one from the properties when
 * next asked; SetHandle instead reads the properties back from a given handle. Changed() comes
 * last, so an OnChange callback sees the new state.
 */
#include "host/graphics/font.h"

#include <cmath>

namespace host {

TFont::TFont() = default;

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

// Colour is no part of the logical font, so the handle stays.
void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TFont::SetName(const std::string& value) {
  if (value == FName || value.empty()) return;
  FName = value;
  FHandle.reset();
  Changed();
}

void TFont::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  FHandle.reset();
  Changed();
}

int TFont::HeightToPoints(int height, int pixelsPerInch) {
  // Height -13 at 96 pixels per inch gives 9.75, so 10 points; a positive cell height gives a
  // negative size.
  return static_cast<int>(std::lround(-height * 72.0 / pixelsPerInch));
}

std::int64_t TFont::PointsToHeight(std::int64_t points, int pixelsPerInch) {
  return -std::llround(static_cast<double>(points) * pixelsPerInch / 72.0);
}

int TFont::Size() const { return HeightToPoints(FHeight, FPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(static_cast<int>(PointsToHeight(points, FPixelsPerInch))); }

void TFont::SetPixelsPerInch(int value) {
  if (value > 0) FPixelsPerInch = value;
}

void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  FHandle.reset();
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == FPitch) return;
  FPitch = value;
  FHandle.reset();
  Changed();
}

TLogFont TFont::MakeLogFont() const {
  TLogFont lf;
  lf.lfHeight = static_cast<std::int16_t>(FHeight);
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic);
  lf.lfUnderline = FStyle.Contains(fsUnderline);
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  lf.SetFaceName(FName);
  return lf;
}

const HFONT& TFont::Handle() const {
  if (!FHandle) FHandle = TFontResource::Create(MakeLogFont());
  return FHandle;
}

void TFont::SetHandle(HFONT value) {
  if (value == FHandle || !value) return;
  const TLogFont& lf = value->LogFont();
  // lf still reads validly after the move, since FHandle now holds the resource it came from.
  FHandle = std::move(value);
  FHeight = lf.lfHeight;
  FName = lf.FaceName();
  TFontStyles style;
  // Weight 600 counts as bold, though the adopted handle keeps 600 until a setter drops it.
  if (lf.lfWeight >= 600) style.Include(fsBold);
  if (lf.lfItalic) style.Include(fsItalic);
  if (lf.lfUnderline) style.Include(fsUnderline);
  if (lf.lfStrikeOut) style.Include(fsStrikeOut);
  FStyle = style;
  // The low two bits hold the pitch; the family bits above them are not kept.
  const int pitch = lf.lfPitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  FName = source.FName;
  FHeight = source.FHeight;
  FStyle = source.FStyle;
  FPitch = source.FPitch;
  // The handle is shared, or null when the source has not needed one yet.
  FHandle = source.FHandle;
  FColor = source.FColor;
  FPixelsPerInch = source.FPixelsPerInch;
  Changed();
}

}  // namespace host
