// The caption mode: one TReliefText on a form of its own, sized so the picture fits it.
//
// The label is built as a form description builds it: created with the form as owner and
// parent, then --caption's text and the --set values applied while it is reading, in the
// label's published order (so a later property overrides an earlier one as in a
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
#include <host/streaming/property_table.h>
#include <relief_text/relief_text.h>
#include <relief_text/relief_text_properties.h>

#include <algorithm>
#include <tuple>

#include "scene.h"

namespace relief_render {
namespace {

using relief_text::TReliefText;

// Where a --set property stands in published order: its row, then its row in the
// sub-object (Font.Height); unknown names sort last and are refused when applied.
std::vector<std::size_t> PublishedPosition(const std::string& assignment) {
  const std::size_t eq = assignment.find('=');
  std::string name = assignment.substr(0, eq);
  std::vector<std::size_t> position;
  const host::TPropertyTable* table = &relief_text::ReliefTextProperties();
  std::size_t start = 0;
  while (table) {
    const std::size_t dot = name.find('.', start);
    std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    const host::TPropInfo* row = table->Find(part);
    if (!row) break;
    position.push_back(static_cast<std::size_t>(row - table->Rows().data()));
    table = dot == std::string::npos ? nullptr : row->ObjectProperties;
    start = dot + 1;
  }
  if (position.empty()) position.push_back(relief_text::ReliefTextProperties().Rows().size());
  return position;
}

struct TValue {
  std::vector<std::size_t> Position;
  std::size_t Given;       // order on the command line
  std::string Assignment;  // --set's text; empty for --caption
};

}  // namespace

TScene BuildCaptionScene(const TOptions& options) {
  TScene scene;
  scene.Form = std::make_unique<host::TForm>(nullptr);
  host::TForm& form = *scene.Form;
  form.SetName("Form1");
  form.SetPixelsPerInch(options.PixelsPerInch);
  form.SetTextHeight(form.Font()->TextHeight());
  if (options.Background) form.SetColor(*options.Background);

  auto* label = new TReliefText(&form);
  label->SetName("ReliefText1");
  label->SetParent(&form);

  std::vector<TValue> values;
  values.push_back({PublishedPosition("Caption="), 0, {}});
  for (const std::string& set : options.Sets) values.push_back({PublishedPosition(set), values.size(), set});
  std::stable_sort(values.begin(), values.end(),
                   [](const TValue& a, const TValue& b) { return a.Position < b.Position; });
  label->SetComponentStateFlag(host::csLoading, true);
  label->SetComponentStateFlag(host::csReading, true);
  for (const TValue& v : values) {
    if (v.Assignment.empty()) {
      label->SetCaption(*options.Caption);
      continue;
    }
    try {
      host::ReadPropertyValue(form, *label, v.Assignment, "--set");
    } catch (const host::EFormError& e) {
      throw EUsage("--set '" + v.Assignment + "': " + e.Message());
    }
  }
  // Loading ends as the reader ends it, through the component's public hook.
  host::TComponent& component = *label;
  label->SetComponentStateFlag(host::csReading, false);
  component.Loaded();
  label->SetComponentStateFlag(host::csLoading, false);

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
