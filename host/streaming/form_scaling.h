#pragma once
// Scaling a form read from a description to the screen it is shown on.
//
// A description records the pixels per inch (PixelsPerInch) and the text height of the
// form font (TextHeight) it was designed with. When the form is Scaled:
// 1. if the screen's pixels per inch differ from PixelsPerInch, the form font's height is
//    rescaled by screen / PixelsPerInch, and PixelsPerInch becomes the screen's;
// 2. if the form font then measures a text height other than TextHeight, every child's
//    position and size, the font height of every child that does not take its parent's
//    font, and the form's client width and height, are scaled by measured / TextHeight, and
//    TextHeight becomes the measured height.
// The form's position is not scaled. Results are rounded to the nearest pixel.

namespace host {

class TForm;

// The screen's pixels per inch that form reading scales to; 96 unless set.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int value);

// Applies the rule above for a screen of screenPixelsPerInch.
void ScaleFormToScreen(TForm& form, int screenPixelsPerInch);

}  // namespace host
