// The caption mode: one TReliefText on a form of its own, sized so the picture fits it.
//
// The label is built as a form description builds it: created with the form as owner and
// parent, then --caption's text and the --set values applied by host::ApplyPropertyValues,
// in the label's published order (so a later property overrides an earlier one as in a
// description: ColourScheme after ColourHighlight, Font.Color after ColourScheme). Repeated
// values of one property apply in the order given.
//
// The picture: flat, the caption's extent grown by the largest layer offset; turned, the
// bounding box of the three turned layers (TReliefText::CaptionBounds()), less anything
// left of or above the label's own origin, which the label never draws. --margin pixels
// of background go round it. The label's bounds become exactly that box (whatever --set
// gave Left, Top, Width and Height; AutoSize=True, which would refit them, is refused),
// placed on the form so that --save-form writes a description whose form draws the same
// picture.

#include <cairo.h>
#include <host/core/color.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_writer.h>
#include <relief_text/relief_text.h>

#include <algorithm>
#include <string>
#include <vector>

#include "caption_file.h"
#include "scene.h"

namespace relief_render {

using relief_text::TReliefText;

relief_text::TReliefText* NewCaptionLabel(host::TForm& form) {
  form.SetName("Form1");
  auto* label = new TReliefText(&form);
  label->SetName("ReliefText1");
  label->SetParent(&form);
  return label;
}

TScene BuildCaptionScene(const TOptions& options) {
  TScene scene;
  scene.Form = std::make_unique<host::TForm>(nullptr);
  host::TForm& form = *scene.Form;
  const std::string caption = options.Caption ? *options.Caption : ReadCaptionFile(options.CaptionFile);
  // The form is for a screen of --ppi: the label made on it takes the form font's pixels
  // per inch, and its 20-point default font its height at that screen.
  form.SetPixelsPerInch(options.PixelsPerInch);
  form.Font()->SetPixelsPerInch(options.PixelsPerInch);
  form.SetTextHeight(form.Font()->TextHeight());
  if (options.Background) form.SetColor(*options.Background);
  TReliefText* label = NewCaptionLabel(form);

  // The caption comes first, so that a --set Caption given after it wins.
  std::vector<std::string> values{"Caption = " + host::QuoteString(caption)};
  for (const TSetting& set : options.Sets) values.push_back(set.Assignment);
  try {
    host::ApplyPropertyValues(form, *label, values, "--set");
  } catch (const host::EPropertyValueError& e) {
    if (e.Index == 0)
      throw EUsage((options.Caption ? "--caption: " : "--caption-file '" + options.CaptionFile + "': ") + e.Message());
    throw EUsage(options.Sets[e.Index - 1].Where() + ": " + e.Message());
  }

  // The picture's fit sets the label's bounds; the host label's own fit, which leaves out
  // the relief, would undo it in the saved description.
  if (label->AutoSize()) throw EUsage("--set AutoSize=True: the caption's bounds are fitted to its relief already");

  const host::TRect ink = label->CaptionBounds();
  const int left = std::max(0, ink.Left), top = std::max(0, ink.Top);
  const int width = std::max(0, ink.Right - left), height = std::max(0, ink.Bottom - top);
  const int margin = options.Margin;
  label->SetBounds(margin - left, margin - top, std::max(0, ink.Right), std::max(0, ink.Bottom));
  scene.Width = width + 2 * margin;
  scene.Height = height + 2 * margin;
  form.SetClientWidth(scene.Width);
  form.SetClientHeight(scene.Height);

  scene.Alpha = !options.Background;
  const std::optional<host::TColor> background = options.Background;
  scene.Paint = [label, background](cairo_t* cr) {
    if (background) {
      host::SetSourceColor(cr, *background);
      cairo_paint(cr);
    }
    // As on a form, a label made invisible draws nothing.
    if (label->Visible()) label->PaintTo(cr, label->Left(), label->Top());
  };
  return scene;
}

}  // namespace relief_render
