#pragma once
// Scaling a form read from a description to the screen it is shown on.
//
// A description records the pixels per inch (PixelsPerInch) and the text height of the
// form font (TextHeight) it was designed with. When the form is Scaled:
// 1. if the screen's pixels per inch differ from PixelsPerInch, the form font's height is
//    rescaled by screen / PixelsPerInch, and PixelsPerInch becomes the screen's;
// 2. if the form has a TextHeight (above 0; a form read from a description that stores
//    none has 0) and its font then measures a text height other than it, every child's
//    position and size and the form's client width and height are scaled by
//    measured / TextHeight, and TextHeight becomes the measured height. The font of every
//    child that does not take its parent's font is scaled in points: its size as
//    designed (its height at the description's PixelsPerInch) is scaled by the same
//    ratio, rounded, and turned back into a height at that pixels per inch (a -27 label
//    font, 20 points, at 192 pixels per inch: 40 points, height -53).
// The form's position is not scaled. Results are rounded to the nearest pixel. Once
// scaled, the fonts of the form and of every control it owns are for the screen's pixels
// per inch (TFont::PixelsPerInch), so their sizes in points read as the screen shows them.
// A form without a TextHeight, scaled or not, then takes its font's measured height as
// its TextHeight: the reference its layout holds from now on, which a description written
// from it stores.
//
// Every scaled value must stay inside its property's type (signed 16-bit positions,
// sizes and font heights): the whole scaling is computed first and nothing changes when
// one value would not fit.

#include <stdexcept>
#include <string>

namespace host {

class TComponent;
class TForm;

// A value that scaling would push outside its type. what() names the component, the
// property and the value; Component is the form or the child it belongs to.
class EScalingError : public std::runtime_error {
 public:
  EScalingError(const TComponent& component, const std::string& message)
      : std::runtime_error(message), Component(&component) {}
  const TComponent* Component;
};

// Applies the rule above for a screen of screenPixelsPerInch; 0 leaves the pixels per inch
// as designed (step 1 is skipped). Throws EScalingError, with the form unchanged, when a
// scaled value would not fit its type.
void ScaleFormToScreen(TForm& form, int screenPixelsPerInch);
// The fonts of the form and of every control it owns convert sizes in points at
// pixelsPerInch from now on (TFont::PixelsPerInch); no height changes.
void SetFontsPixelsPerInch(TForm& form, int pixelsPerInch);

}  // namespace host
