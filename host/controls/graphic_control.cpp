#include "host/controls/graphic_control.h"

namespace host {

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TCanvas()) {}

TGraphicControl::~TGraphicControl() { delete FCanvas; }

void TGraphicControl::PaintOn(cairo_t* cr) {
  FCanvas->SetHandle(cr);
  Paint();
  FCanvas->SetHandle(nullptr);
}

}  // namespace host
