#include "host/controls/custom_label.h"

#include <algorithm>

#include "host/graphics/winapi.h"

namespace host {

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque);
  FWidth = 65;
  FHeight = 17;
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (value == FShowAccelChar) return;
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (value == Transparent()) return;
  if (value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::TextChanged() {
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || (ComponentState() & csReading)) return;
  // An empty caption measures as one space, so that the label keeps one line's height.
  // Measuring needs no surface: a canvas of its own leaves the control's unmade. The font
  // last measured with stays alive on this thread, so that labels measured one after
  // another in one font (as a form is read) find its handle and layouts instead of making
  // them again.
  TCanvas canvas;
  canvas.Font()->Assign(*FFont);
  TRect rect = ClientRect();
  DrawText(canvas.DeviceContext(), FText.empty() ? std::string_view(" ") : std::string_view(FText), rect,
           TextFormat() | DT_CALCRECT);
  static thread_local HFONT lastMeasured;
  lastMeasured = canvas.Font()->Handle();
  int left = FLeft;
  if (FAlignment == taRightJustify) left += FWidth - rect.Width();
  SetBounds(left, FTop, rect.Width(), rect.Height());
}

unsigned TCustomLabel::TextFormat() const {
  // DrawText alignment bits indexed by the ordinal of TAlignment.
  static constexpr unsigned kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  unsigned format = DT_EXPANDTABS | (FAlignment <= taCenter ? kAlignments[FAlignment] : DT_LEFT);
  if (FWordWrap) format |= DT_WORDBREAK;
  if (!FShowAccelChar) format |= DT_NOPREFIX;
  return format;
}

void TCustomLabel::Paint() {
  TCanvas& canvas = *Canvas();
  if (!Transparent()) {
    canvas.Brush()->SetColor(FColor);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(ClientRect());
  }
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->Assign(*FFont);
  // A disabled label shows its caption in the system's grey text colour.
  if (!FEnabled) canvas.Font()->SetColor(clGrayText);
  TRect rect = ClientRect();
  DrawText(canvas.DeviceContext(), FText, rect, TextFormat());
}

}  // namespace host
