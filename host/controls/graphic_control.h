#pragma once
// TGraphicControl: a control without a window of its own. It paints on its parent's
// surface through its canvas, when the parent asks it to.

#include <memory>

#include "host/controls/control.h"
#include "host/graphics/canvas.h"

namespace host {

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  const char* ClassName() const override { return "TGraphicControl"; }
  // The control's canvas, made on first use: a control that is never painted has none.
  TCanvas* Canvas() const;

  // Draws the control onto any cairo context exactly as it draws on a form: its top-left
  // corner at (X, Y) in the context's user space (the caller's transformation applies),
  // clipped to its bounds. Nothing else is touched: where a transparent control has no
  // ink the caller's pixels stay as they were. Needs no owner, parent or form; the
  // context's state (matrix, source, clip, current path) is left as it was found.
  //
  //   cairo_t* cr = cairo_create(surface);
  //   label->PaintTo(cr, 20, 10);
  //   cairo_destroy(cr);
  void PaintTo(cairo_t* cr, int X, int Y);

 protected:
  // Draws the control with Canvas(), whose origin is the control's top-left corner and
  // whose output is clipped to the control's bounds. Paint code only reads state.
  virtual void Paint() {}

 private:
  friend class TWinControl;
  // The paint of a form and of PaintTo: clipped to the bounds placed at (X, Y), the origin
  // moved there, the canvas bound to cr for one call of Paint(). Leaves the current path
  // empty. The first paint that leaves out glyphs cairo cannot render (a font too large
  // once scaled) says so in one note naming the control; the rest is drawn as ever.
  void PaintAt(cairo_t* cr, int X, int Y);
  mutable std::unique_ptr<TCanvas> FCanvas;
  bool FUndrawnReported = false;
};

}  // namespace host
