#pragma once
// What relief-render works on: a form (loaded from a description, or built around one
// caption) and how its picture is painted.

#include <host/controls/form.h>

#include <functional>
#include <memory>

#include "command_line.h"

typedef struct _cairo cairo_t;

namespace relief_text {
class TReliefText;
}

namespace relief_render {

struct TScene {
  std::unique_ptr<host::TForm> Form;
  // The picture, in pixels before --scale, and whether it keeps an alpha channel.
  int Width = 0, Height = 0;
  bool Alpha = false;
  // Draws the picture with its top-left corner at (0, 0) of cr's user space.
  std::function<void(cairo_t*)> Paint;
  // Draws the rows top to bottom of that picture alone, when it may be painted in bands
  // cut at the form's RowsBetweenChildren() (host::TBandPaint); empty otherwise.
  std::function<void(cairo_t*, int top, int bottom)> PaintRows;
};

// The form of a description (FORM, standard input or the built-in one) and its client
// area. Throws EFailure when FORM cannot be read, host::EFormError when it is malformed.
TScene LoadFormScene(const TOptions& options);
// Fires the form's timers ticks times through their OnTimer handlers.
void Tick(host::TForm& form, long ticks);

// One TReliefText with the caption (--caption's text, or --caption-file's) and the --set
// values, on a form of its own that a picture fits: see caption_scene.cpp. Throws EUsage
// for a bad --set, EFailure when the caption file cannot be read.
TScene BuildCaptionScene(const TOptions& options);
// The label of the caption mode on form, which it names Form1, before any value is applied:
// what --set starts from.
relief_text::TReliefText* NewCaptionLabel(host::TForm& form);

}  // namespace relief_render
