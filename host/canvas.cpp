/*
 * Couples a brush's colour and style: whichever of SetColor and SetStyle(bsClear) comes last wins.
 */
#include "host/canvas.h"

namespace host {

void TBrush::SetColor(TColor value) {
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
}

void TBrush::SetStyle(TBrushStyle value) {
  FStyle = value;
  if (value == bsClear) FColor = clWhite;
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

}  // namespace host
