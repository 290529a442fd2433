#include "host/streaming/form_scaling.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/controls/form.h"

namespace host {
namespace {

constexpr std::int64_t kSmallIntMin = -32768, kSmallIntMax = 32767;

// value * M / D rounded to the nearest integer, halves away from zero; wide enough for any
// 32-bit operands.
std::int64_t MulDiv(std::int64_t value, std::int64_t M, std::int64_t D) {
  return std::llround(static_cast<double>(value) * static_cast<double>(M) / static_cast<double>(D));
}

// A font height scaled in points at pixelsPerInch: the size it was designed at, scaled
// by M / D and rounded, turned back into a height.
std::int64_t ScaledFontHeight(int height, int M, int D, int pixelsPerInch) {
  return TFont::PointsToHeight(MulDiv(TFont::HeightToPoints(height, pixelsPerInch), M, D), pixelsPerInch);
}

// Checks one scaled value against the signed 16-bit type of its property.
int Fit(const TComponent& c, const char* property, std::int64_t value, const std::string& why) {
  if (value < kSmallIntMin || value > kSmallIntMax)
    throw EScalingError(c, why + " makes " + c.Name() + "." + property + " " + std::to_string(value) +
                               ", outside SmallInt (-32768 to 32767)");
  return static_cast<int>(value);
}

// A child's scaled bounds and font height, computed before anything changes.
struct TScaledControl {
  TControl* Control;
  int Left, Top, Width, Height;
  bool ScalesFont;
  int FontHeight;
};

// Steps 1 and 2.
void ScaleContents(TForm& form, int screenPixelsPerInch) {
  const int designedPixelsPerInch = form.PixelsPerInch();
  // Step 1 on a copy of the form font, so that nothing changes before every value is known.
  TFont font;
  font.Assign(*form.Font());
  const bool rescaled =
      screenPixelsPerInch > 0 && designedPixelsPerInch > 0 && screenPixelsPerInch != designedPixelsPerInch;
  if (rescaled)
    font.SetHeight(Fit(form, "Font.Height", MulDiv(font.Height(), screenPixelsPerInch, designedPixelsPerInch),
                       "scaling from " + std::to_string(designedPixelsPerInch) + " to " +
                           std::to_string(screenPixelsPerInch) + " pixels per inch"));
  const int designed = form.TextHeight();
  const int measured = font.TextHeight();
  const bool resized = designed > 0 && measured > 0 && measured != designed;
  if (!resized) {
    if (rescaled) {
      form.Font()->SetHeight(font.Height());
      form.SetPixelsPerInch(screenPixelsPerInch);
    }
    return;
  }
  const std::string why = "scaling by " + std::to_string(measured) + "/" + std::to_string(designed);
  // Font sizes are in the points the description was designed in.
  const int fontPixelsPerInch = designedPixelsPerInch > 0 ? designedPixelsPerInch : screenPixelsPerInch;

  std::vector<TScaledControl> scaled;
  // Children that take the form's font follow it when it changes; their bounds are
  // scaled all the same.
  for (int i = 0; i < form.ControlCount(); ++i) {
    TControl* c = form.Controls(i);
    TScaledControl s{c,
                     Fit(*c, "Left", MulDiv(c->Left(), measured, designed), why),
                     Fit(*c, "Top", MulDiv(c->Top(), measured, designed), why),
                     Fit(*c, "Width", MulDiv(c->Width(), measured, designed), why),
                     Fit(*c, "Height", MulDiv(c->Height(), measured, designed), why),
                     !c->ParentFont(),
                     0};
    if (s.ScalesFont && fontPixelsPerInch > 0)
      s.FontHeight =
          Fit(*c, "Font.Height", ScaledFontHeight(c->Font()->Height(), measured, designed, fontPixelsPerInch), why);
    else
      s.ScalesFont = false;
    scaled.push_back(s);
  }
  // The client area scales with its contents; the window frame keeps its size.
  const int width =
      Fit(form, "Width", form.Width() - form.ClientWidth() + MulDiv(form.ClientWidth(), measured, designed), why);
  const int height =
      Fit(form, "Height", form.Height() - form.ClientHeight() + MulDiv(form.ClientHeight(), measured, designed), why);

  if (rescaled) {
    form.Font()->SetHeight(font.Height());
    form.SetPixelsPerInch(screenPixelsPerInch);
  }
  for (const TScaledControl& s : scaled) {
    s.Control->SetBounds(s.Left, s.Top, s.Width, s.Height);
    if (s.ScalesFont) s.Control->Font()->SetHeight(s.FontHeight);
  }
  form.SetBounds(form.Left(), form.Top(), width, height);
  form.SetTextHeight(measured);
}

}  // namespace

void SetFontsPixelsPerInch(TForm& form, int pixelsPerInch) {
  form.Font()->SetPixelsPerInch(pixelsPerInch);
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(form.Components(i))) c->Font()->SetPixelsPerInch(pixelsPerInch);
}

void ScaleFormToScreen(TForm& form, int screenPixelsPerInch) {
  if (form.Scaled()) {
    ScaleContents(form, screenPixelsPerInch);
    if (screenPixelsPerInch > 0) SetFontsPixelsPerInch(form, screenPixelsPerInch);
  }
  if (form.TextHeight() <= 0) form.SetTextHeight(form.Font()->TextHeight());
}

}  // namespace host
