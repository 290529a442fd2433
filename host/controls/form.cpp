/*
 * Ties a form's drawing surface, kept by TWinControl, to an optional backend that puts it on the
 * screen. CreateHandle makes the surface first and the backend second; painting ends in Painted,
 * which presents the changed rectangle. Bounds, caption and visibility are passed on when a
 * backend exists, and without one the form still paints onto its surface. Key messages must get
 * past the enabled check and the designer before a hook sees them.
 */
#include "host/controls/form.h"

#include <cairo.h>

#include <algorithm>

namespace host {

int ScreenPixelsPerInchOf(const TComponent* owner) {
  const auto* forms = dynamic_cast<const TFormOwner*>(owner);
  return forms ? forms->ScreenPixelsPerInch() : kDefaultPixelsPerInch;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  FLeft = 0;
  FTop = 0;
  FWidth = 435;
  FHeight = 300;
}

TForm::~TForm() {
  // Runs while the object is still a TForm: once the base destructor starts, virtual calls no
  // longer reach the form's overrides.
  DestroyComponents();
  FBackend.reset();
}

TRect TForm::ClientRect() const {
  if (FBorderStyle == bsNone) return TRect{0, 0, FWidth, FHeight};
  // The default 435 x 300 gives 435 - 8 = 427 by 300 - 8 - 20 = 272; a form smaller than its frame
  // gets 0, not a negative size.
  return TRect{0, 0, std::max(0, FWidth - 2 * kFrameWidth), std::max(0, FHeight - 2 * kFrameWidth - kCaptionHeight)};
}

// Whatever the outer width exceeds the client width by is kept: 435 outer and 427 client with
// value 500 gives 508.
void TForm::SetClientWidth(int value) { SetBounds(FLeft, FTop, FWidth - ClientWidth() + value, FHeight); }
void TForm::SetClientHeight(int value) { SetBounds(FLeft, FTop, FWidth, FHeight - ClientHeight() + value); }

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (resized && HandleAllocated()) {
    // A new client size needs a new surface; everything on it is painted again.
    DestroyHandle();
    // The base version replaces the surface alone; the override would also make a backend for a
    // form that has none.
    TWinControl::CreateHandle();
  }
  if (FBackend) FBackend->SetBounds(FLeft, FTop, FWidth, FHeight);
  // The new surface is entirely invalid, so this repaints everything; a hidden form waits for
  // Show().
  if (resized && Showing()) Update();
}

void TForm::SetBorderIcons(TBorderIcons value) { FBorderIcons = value; }

void TForm::CreateHandle() {
  TWinControl::CreateHandle();
  // A form that took over a window keeps it.
  if (!FBackend && WindowBackendFactory()) FBackend = WindowBackendFactory()(*this);
  if (FBackend) {
    FBackend->SetCaption(FText);
    FBackend->SetBounds(FLeft, FTop, FWidth, FHeight);
  }
}

void TForm::TakeWindow(TForm& other) {
  if (&other == this || !other.FBackend) return;
  // The move leaves other without a backend and destroys the one this form may have had.
  FBackend = std::move(other.FBackend);
  FBackend->SetForm(*this);
  FVisible = other.FVisible;
  other.FVisible = false;
  FBackend->SetCaption(FText);
  FBackend->SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TForm::SetDesigner(TFormDesigner* value) {
  if (value == FDesigner) return;
  FDesigner = value;
  // The marks and the band come and go with the designer.
  DesignerChanged();
}

void TForm::DesignerChanged() {
  if (!FBackend) return;
  // Sent although the form's own bounds are the same, as the window's height also depends on the
  // band.
  FBackend->SetBounds(FLeft, FTop, FWidth, FHeight);
  if (HandleAllocated()) FBackend->Present(WindowRect());
}

TRect TForm::WindowRect() const {
  TRect r = ClientRect();
  if (FDesigner) r.Bottom += std::max(0, FDesigner->BandHeight());
  return r;
}

bool TForm::CloseQuery() { return !FDesigner || FDesigner->CloseQuery(); }

bool TForm::PreviewMouse(const TMouseMessage& message) { return FDesigner && FDesigner->IsDesignMouse(message); }

void TForm::KeyMessage(const TKeyMessage& message) {
  if (!FEnabled) return;
  // The designer may have destroyed the form in this call, so a consumed key returns without
  // reading any member.
  if (FDesigner && FDesigner->IsDesignKey(message)) return;
  // The hooks take their argument by reference, so they get copies: a handler's change is seen by
  // neither the sender nor a later message.
  std::uint16_t key = message.Key;
  char c = message.Char;
  switch (message.Kind) {
    case kmKeyDown:
      KeyDown(key, message.Shift);
      break;
    case kmKeyUp:
      KeyUp(key, message.Shift);
      break;
    case kmChar:
      // The key hook takes printable ASCII only.
      if (c != 0) KeyPress(c);
      break;
  }
}

void TForm::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  if (TKeyEvent handler = OnKeyDown) handler(this, Key, Shift);
}

void TForm::KeyUp(std::uint16_t& Key, TShiftState Shift) {
  if (TKeyEvent handler = OnKeyUp) handler(this, Key, Shift);
}

void TForm::KeyPress(char& Key) {
  if (TKeyPressEvent handler = OnKeyPress) handler(this, Key);
}

void TForm::Show() {
  HandleNeeded();
  if (!FVisible) {
    // Must be set before PaintAll(), as Update() draws nothing while Showing() is false.
    FVisible = true;
    if (FBackend) FBackend->SetVisible(true);
  }
  PaintAll();
}

void TForm::Hide() {
  if (!FVisible) return;
  FVisible = false;
  if (FBackend) FBackend->SetVisible(false);
}

void TForm::Close() {
  Hide();
  if (auto* owner = dynamic_cast<TFormOwner*>(Owner())) owner->FormClosed(this);
  // Fires last and from a local copy, so nothing of the form is read after the handler returns. An
  // already hidden form still tells its owner and fires this.
  if (TNotifyEvent handler = OnClose) handler(this);
}

void TForm::Painted(const TRect& rect) {
  if (FBackend) FBackend->Present(rect);
}

void TForm::TextChanged() {
  if (FBackend) FBackend->SetCaption(FText);
}

}  // namespace host
