#include "host/streaming/form_scaling.h"

#include <cmath>

#include "host/controls/form.h"

namespace host {
namespace {

int gScreenPixelsPerInch = 96;

int MulDiv(int value, int M, int D) { return static_cast<int>(std::lround(static_cast<double>(value) * M / D)); }

}  // namespace

int ScreenPixelsPerInch() { return gScreenPixelsPerInch; }
void SetScreenPixelsPerInch(int value) { gScreenPixelsPerInch = value; }

void ScaleFormToScreen(TForm& form, int screenPixelsPerInch) {
  if (!form.Scaled()) return;
  if (screenPixelsPerInch > 0 && form.PixelsPerInch() > 0 && screenPixelsPerInch != form.PixelsPerInch()) {
    form.Font()->SetHeight(MulDiv(form.Font()->Height(), screenPixelsPerInch, form.PixelsPerInch()));
    form.SetPixelsPerInch(screenPixelsPerInch);
  }
  const int designed = form.TextHeight();
  const int measured = form.Font()->TextHeight();
  if (designed <= 0 || measured <= 0 || measured == designed) return;
  form.ScaleControls(measured, designed);
  // The client area scales with its contents; the window frame keeps its size.
  form.SetClientWidth(MulDiv(form.ClientWidth(), measured, designed));
  form.SetClientHeight(MulDiv(form.ClientHeight(), measured, designed));
  form.SetTextHeight(measured);
}

}  // namespace host
