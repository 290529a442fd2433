/*
 * Holds a control's state and turns changes to its look into repaint requests. Such a setter
 * stores the new value and ends in Invalidate, which hands the control's bounds to the parent,
 * because the parent has the surface. Font and colour can also come from the parent:
 * FChangingFromParent marks such a change, so that it does not clear FParentFont or FParentColor
 * as a direct one does.
 */
#include "host/controls/control.h"

#include <cstring>

#include "host/controls/win_control.h"
#include "host/core/utf8.h"
#include "host/graphics/unicode_text.h"

namespace host {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont->OnChange = [this](TFont*) { FontChanged(); };
  // A control made on another is for the same screen: its font sizes convert alike.
  if (const auto* owner = dynamic_cast<const TControl*>(AOwner))
    FFont->SetPixelsPerInch(owner->Font()->PixelsPerInch());
}

TControl::~TControl() {
  SetParent(nullptr);
  delete FFont;
}

void TControl::SetParent(TWinControl* value) {
  if (value == FParent) return;
  if (FParent) {
    // Comes before the removal, because the request goes through FParent.
    Invalidate();
    FParent->RemoveControl(this);
  }
  if (value) {
    value->InsertControl(this);
    ParentFontChanged();
    ParentColorChanged();
    Invalidate();
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // BoundsRect reads the fields, so the old area must be invalidated before they change. It is
  // erased even for an opaque control, which may no longer cover it.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
}

void TControl::SetCaption(const std::string& value) {
  // Cut before comparing, so a long text whose kept part equals the current caption changes
  // nothing.
  const std::string_view cut = GraphemePrefix(value, kMaxCaption);
  if (cut == FText) return;
  FText.assign(cut);
  TextChanged();
}

int TControl::GetTextBuf(char* buffer, int bufferSize) const {
  if (!buffer || bufferSize <= 0) return 0;
  // One byte is kept for the NUL. A three-byte caption of "a" and a two-byte letter, with
  // bufferSize 3, copies only the "a" and returns 1.
  const std::string_view cut = Utf8Prefix(FText, static_cast<std::size_t>(bufferSize - 1));
  std::memcpy(buffer, cut.data(), cut.size());
  buffer[cut.size()] = '\0';
  return static_cast<int>(cut.size());
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  // Passes true because FVisible may still be false. When hiding, this is the request that counts:
  // the Invalidate below then does nothing.
  InvalidateControl(true, false);
  FVisible = value;
  Invalidate();
}

void TControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Invalidate();
}

void TControl::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  // Setting the colour the control already has returns earlier, so it leaves FParentColor as it
  // was.
  if (!FChangingFromParent) FParentColor = false;
  ColorChanged();
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  FChangingFromParent = true;
  SetColor(FParent->Color());
  FChangingFromParent = false;
}

void TControl::SetParentFont(bool value) {
  if (value == FParentFont) return;
  FParentFont = value;
  ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FChangingFromParent = true;
  // Assign reports the change through OnChange to FontChanged, which must find the flag set or it
  // would clear FParentFont.
  FFont->Assign(*FParent->Font());
  FChangingFromParent = false;
}

void TControl::SetShowHint(bool value) {
  FShowHint = value;
  FParentShowHint = false;
}

void TControl::TextChanged() { Invalidate(); }

void TControl::FontChanged() {
  if (!FChangingFromParent) FParentFont = false;
  Invalidate();
}

void TControl::InvalidateControl(bool wasVisible, bool opaque) {
  if (!wasVisible || !FParent || !FParent->HandleAllocated()) return;
  FParent->InvalidateRect(BoundsRect(), !opaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, CoversBounds()); }

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  if (CoversBounds()) {
    FParent->PaintControlsNow(this);
  } else {
    Invalidate();
    FParent->Update();
  }
}

// Each event runs from a copy of its handler: the handler may destroy this control.
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TMouseEvent handler = OnMouseDown) handler(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (TMouseMoveEvent handler = OnMouseMove) handler(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TMouseEvent handler = OnMouseUp) handler(this, Button, Shift, X, Y);
}

void TControl::Click() {
  if (TNotifyEvent handler = OnClick) handler(this);
}

void TControl::DblClick() {
  if (TNotifyEvent handler = OnDblClick) handler(this);
}

}  // namespace host
