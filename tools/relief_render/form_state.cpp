/*
 * Turns a live form into JSON text by reading its properties and passing the text to a sink in
 * order. The form's own fields go first, then each component is built as a complete object and
 * handed over before the next is begun. A small builder takes care of braces, commas and quoting,
 * while enumeration values are named through the label's property table, so the output spells them
 * as that table does. Nothing is held between calls, and the pieces make valid JSON only when
 * joined in the order they were sent.
 */
#include "form_state.h"

#include <host/controls/timer.h>
#include <host/core/json_text.h>
#include <host/streaming/property_table.h>
#include <relief_text/relief_text.h>
#include <relief_text/relief_text_properties.h>

#include <cstdio>
#include <string_view>

namespace relief_render {
namespace {

using relief_text::TReliefText;

// Seventeen significant digits are enough to read back exactly the same double; 0.1 comes out as
// 0.10000000000000001. The longest finite result has 24 characters, so the buffer has room to
// spare.
std::string JsonDouble(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// One JSON object, written key by key.
class TJsonObject {
 public:
  // The value goes in as it stands, so it must already be valid JSON; Str does the quoting for
  // plain text. Empty FText marks the first key, which gets the brace instead of a comma. Repeated
  // keys are not detected.
  TJsonObject& Raw(std::string_view key, const std::string& json) {
    FText += (FText.empty() ? "{" : ", ") + host::JsonQuote(key) + ": " + json;
    return *this;
  }
  TJsonObject& Int(std::string_view key, long long v) { return Raw(key, std::to_string(v)); }
  TJsonObject& Bool(std::string_view key, bool v) { return Raw(key, v ? "true" : "false"); }
  TJsonObject& Str(std::string_view key, std::string_view v) { return Raw(key, host::JsonQuote(v)); }
  // The closing brace is added to the returned copy only, so FText stays open and more keys could
  // still follow.
  std::string Text() const { return FText.empty() ? "{}" : FText + "}"; }

 private:
  std::string FText;
};

// The name of an enumerator of a published property's type.
std::string EnumName(const host::TPropertyTable& table, std::string_view property, long long ordinal) {
  // The property must be in the table and have an enumerated type, since the row is used without a
  // check. An ordinal outside the names is written as its number: 9 in a type of five names gives
  // "9".
  const host::TPropInfo* row = table.Find(property);
  const auto& names = row->Type->Names;
  return ordinal >= 0 && static_cast<std::size_t>(ordinal) < names.size() ? names[static_cast<std::size_t>(ordinal)]
                                                                          : std::to_string(ordinal);
}

void AddLabelState(TJsonObject& j, const TReliefText& l) {
  const host::TPropertyTable& t = relief_text::ReliefTextProperties();
  j.Int("DepthHighlight", l.DepthHighlight())
      .Int("DepthShadow", l.DepthShadow())
      .Str("DirectionHighlight", EnumName(t, "DirectionHighlight", l.DirectionHighlight()))
      .Str("DirectionShadow", EnumName(t, "DirectionShadow", l.DirectionShadow()))
      .Int("ColourHighlight", l.ColourHighlight())
      .Int("ColourShadow", l.ColourShadow())
      .Str("EffectStyle", EnumName(t, "EffectStyle", l.EffectStyle()))
      .Str("ColourScheme", EnumName(t, "ColourScheme", l.ColourScheme()))
      .Bool("AsButton", l.AsButton())
      .Int("Angle", l.Angle())
      .Str("Caption", l.Caption())
      .Int("Font.Color", l.Font()->Color())
      .Int("Font.Height", l.Font()->Height())
      .Str("Font.Name", l.Font()->Name());
  // A length above 1 means an element already follows the bracket, so a comma is due. Bold with
  // underline gives ["fsBold", "fsUnderline"], and no style gives [].
  std::string styles = "[";
  // The position in this array is cast to host::TFontStyle below, so the order must follow that
  // enumeration.
  const char* styleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  for (int s = 0; s < 4; ++s)
    if (l.Font()->Style().Contains(static_cast<host::TFontStyle>(s)))
      styles += (styles.size() > 1 ? ", " : "") + host::JsonQuote(styleNames[s]);
  j.Raw("Font.Style", styles + "]")
      .Str("Alignment", EnumName(t, "Alignment", l.Alignment()))
      .Bool("AutoSize", l.AutoSize())
      .Bool("Transparent", l.Transparent())
      .Bool("ParentFont", l.ParentFont())
      .Raw("AngleCos", JsonDouble(l.AngleCos()))
      .Raw("AngleSin", JsonDouble(l.AngleSin()));
  TJsonObject schemes;
  // The whole scheme table is written, whichever scheme the label uses. The loop relies on
  // csCustom and csSteel being the first and last of consecutive values.
  for (int s = relief_text::csCustom; s <= relief_text::csSteel; ++s) {
    const auto scheme = static_cast<relief_text::TColourScheme>(s);
    const relief_text::TSchemeColours c = l.SchemeColours(scheme);
    schemes.Raw(EnumName(t, "ColourScheme", s),
                TJsonObject().Int("Highlight", c.Highlight).Int("Shadow", c.Shadow).Int("Text", c.Text).Text());
  }
  j.Raw("SchemeColours", schemes.Text());
}

// The casts are independent and add to one another: a label gets the bounds of a control and then
// its own properties, while a component of no type tested here has just its name and class.
std::string ComponentState(const host::TComponent& c) {
  TJsonObject j;
  j.Str("name", c.Name()).Str("class", c.ClassName());
  if (const auto* control = dynamic_cast<const host::TControl*>(&c)) {
    j.Int("Left", control->Left()).Int("Top", control->Top()).Int("Width", control->Width());
    j.Int("Height", control->Height());
  }
  if (const auto* label = dynamic_cast<const TReliefText*>(&c)) AddLabelState(j, *label);
  if (const auto* timer = dynamic_cast<const host::TTimer*>(&c)) {
    j.Int("Interval", timer->Interval()).Bool("Enabled", timer->Enabled());
  }
  return j.Text();
}

}  // namespace

void WriteFormState(const host::TForm& form, const std::function<void(std::string_view)>& sink) {
  // The chain works on a temporary that lives until the end of the statement; Text returns a
  // string of its own, so head outlives it.
  std::string head = TJsonObject()
                         .Str("name", form.Name())
                         .Str("class", form.ClassName())
                         .Int("Left", form.Left())
                         .Int("Top", form.Top())
                         .Int("Width", form.Width())
                         .Int("Height", form.Height())
                         .Int("PixelsPerInch", form.PixelsPerInch())
                         .Int("TextHeight", form.TextHeight())
                         .Text();
  head.pop_back();  // the closing brace; the components follow
  sink(head + ", " + host::JsonQuote("components") + ": [");
  for (int i = 0; i < form.ComponentCount(); ++i) {
    // The separator goes before each component but the first, so no comma is left after the last
    // one.
    sink(i ? ",\n  " : "\n  ");
    sink(ComponentState(*form.Components(i)));
  }
  // An empty form closes the array on the same line, as "components": []}, with the brace taken
  // off head put back here.
  sink(form.ComponentCount() ? "\n]}\n" : "]}\n");
}

}  // namespace relief_render
