#pragma once
// TControl: a visible element of a form, placed in its parent's client space.
//
// Repaint contract (the two requests every setter uses):
// - Invalidate() is the deferred repaint: it marks the control's bounds invalid in its
//   parent (asking for the background to be erased when the control is not opaque), and
//   the parent paints them on its next Update().
// - Repaint() is the immediate repaint: the control is drawn before it returns. A
//   transparent control invalidates itself and has its parent update at once; an opaque
//   one paints straight into the parent's surface, clipped to its bounds.
// Both do nothing while the control is hidden or its parent has no handle (no surface),
// as while a form description is being read. A control whose paint does not cover its
// whole bounds (CoversBounds() false, as for a transparent one) is always repainted over
// an erased background, so nothing of an earlier paint stays outside the new one.
//
// Setters compare first and return at once for an equal value; a changed value is
// stored, coupled to what depends on it and followed by the repaint it needs.

#include <string>

#include "host/core/color.h"
#include "host/core/component.h"
#include "host/core/cursor.h"
#include "host/core/types.h"
#include "host/graphics/font.h"

namespace host {

class TWinControl;

enum TControlStyleFlag : std::uint8_t { csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csSetCaption };
using TControlStyle = TSet<TControlStyleFlag>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return FParent; }
  // Moves the control to another parent (or none); it takes the parent's font and colour
  // where ParentFont and ParentColor say so.
  virtual void SetParent(TWinControl* value);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  // Invalidates the old and the new area when anything changes.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  // (0, 0, Width, Height) for a graphic control.
  virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  // The caption, UTF-8, at most kMaxCaption characters (code points, whatever bytes they
  // take): a longer text is cut after its kMaxCaption-th character, or before it where that
  // cut would split a grapheme cluster (a letter from its accent, an emoji sequence).
  static constexpr std::size_t kMaxCaption = 255;
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& value);
  // The caption copied into a buffer of bufferSize bytes: at most bufferSize - 1 bytes,
  // cut at a character boundary, then a NUL. Returns the count copied.
  int GetTextBuf(char* buffer, int bufferSize) const;

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  // The control's own font, made for the pixels per inch of the control that owns this
  // one (a form's labels convert sizes as the form does), the default otherwise.
  TFont* Font() const { return FFont; }
  void SetFont(const TFont& value) { FFont->Assign(value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value) { FAlign = value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value) { FCursor = value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor value) { FDragCursor = value; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle value) { FControlStyle = value; }

  // Deferred and immediate repaint: see the class comment.
  void Invalidate();
  virtual void Repaint();
  // Whether a paint of the control covers every pixel of its bounds: true for an opaque
  // control unless a subclass paints only part of them.
  virtual bool CoversBounds() const { return FControlStyle.Contains(csOpaque); }

  // Events, fired by the host's mouse handling; a handler runs last in each dispatch step.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;

 protected:
  // Mouse hooks: the base versions fire OnMouseDown, OnMouseMove and OnMouseUp.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Click();
  virtual void DblClick();

  // Called after the caption changed; the base invalidates.
  virtual void TextChanged();
  // Called after the font changed: clears ParentFont and invalidates.
  virtual void FontChanged();
  // Called after the colour changed; the base invalidates.
  virtual void ColorChanged();

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  std::string FText;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont* FFont;
  bool FParentFont = true;
  TAlign FAlign = alNone;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  TControlStyle FControlStyle;

 private:
  friend class TWinControl;
  void InvalidateControl(bool wasVisible, bool opaque);
  void ParentFontChanged();
  void ParentColorChanged();
  bool FChangingFromParent = false;
};

}  // namespace host
