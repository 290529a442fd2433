#pragma once
// TCustomLabel: the host's text label. A new label is visible, enabled, opaque, 65 x 17
// pixels, with AutoSize, ParentFont, ParentColor and ShowAccelChar on. AutoSize fits the
// bounds to the caption whenever the caption or the font changes.

#include "host/controls/graphic_control.h"

namespace host {

class TWinControl;

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);
  const char* ClassName() const override { return "TCustomLabel"; }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return FAutoSize; }
  // Switching it on fits the bounds at once.
  void SetAutoSize(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // True while the label is not opaque: only its text is drawn over the parent.
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value) { FFocusControl = value; }

 protected:
  // The host label's own painting: the background unless transparent, then the caption
  // through DrawText with the alignment, tabs expanded, word-wrapped when WordWrap is set,
  // and the ampersand prefix when ShowAccelChar is set.
  void Paint() override;
  // Fits the bounds once the description's values are all in place, as fitting is
  // skipped while they are read.
  void Loaded() override;
  void TextChanged() override;
  void FontChanged() override;
  // Fits the bounds to the caption when AutoSize is on and the label is not being read.
  // An empty caption measures as one space. A right-justified label keeps its right edge.
  virtual void AdjustBounds();
  // The DrawText format of the host label's caption: alignment, DT_EXPANDTABS, and
  // DT_WORDBREAK and DT_NOPREFIX as WordWrap and ShowAccelChar say.
  unsigned TextFormat() const;

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FShowAccelChar = true;
  bool FWordWrap = false;
  TWinControl* FFocusControl = nullptr;
};

}  // namespace host
