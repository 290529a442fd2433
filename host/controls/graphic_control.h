#pragma once
// TGraphicControl: a control without a window of its own. It paints on its parent's
// surface through its canvas, when the parent asks it to.

#include "host/graphics/canvas.h"
#include "host/controls/control.h"

namespace host {

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  const char* ClassName() const override { return "TGraphicControl"; }
  TCanvas* Canvas() const { return FCanvas; }

 protected:
  // Draws the control with Canvas(), whose origin is the control's top-left corner and
  // whose output is clipped to the control's bounds. Paint code only reads state.
  virtual void Paint() {}

 private:
  friend class TWinControl;
  // Binds the canvas to cr for one call of Paint().
  void PaintOn(cairo_t* cr);
  TCanvas* FCanvas;
};

}  // namespace host
