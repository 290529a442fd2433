/*
 * Writes a loaded form as text, reads that text back and compares the two forms, then checks that
 * further writing and reading changes nothing. State is compared as lines of name=value and
 * drawing as a recorded trace of paint calls, so both reduce to comparing strings and share one
 * routine for showing differences. An empty result means success; otherwise it holds the message
 * along with the text that was written. A description the reader refuses at the start counts as a
 * pass.
 */
#include "round_trip.h"

#include <cairo.h>
#include <host/graphics/paint_trace.h>
#include <host/host.h>
#include <host/streaming/class_registry.h>
#include <host/streaming/form_lexer.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_writer.h>
#include <relief_text/relief_text.h>

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace relief_test {
namespace {

using namespace host;

// Descriptions naming one of these skip the comparison of state and drawing, because the label's
// setters act on each other: DepthHighlight = 5 followed by EffectStyle = esSunken loads with a
// depth of 1.
constexpr std::array<std::string_view, 10> kOwnLabelProperties{
    "DepthHighlight", "DepthShadow", "DirectionHighlight", "DirectionShadow", "ColourHighlight",
    "ColourShadow",   "EffectStyle", "ColourScheme",       "AsButton",        "Angle"};

// Emits a line for each published value without asking whether the writer would store it, so
// defaults are compared too. Nested objects extend the prefix, as in L.Font.Height=-27. A null
// nested object adds no lines, which shows as a difference if the other form has one.
void AddValues(std::ostringstream& out, const std::string& prefix, const TPersistent& object,
               const TPropertyTable& table) {
  for (const TPropInfo& row : table.Rows()) {
    switch (row.Type->Kind) {
      case pkObject:
        if (const TPersistent* sub = row.Object(object))
          AddValues(out, prefix + row.Name + ".", *sub, *row.ObjectProperties);
        break;
      case pkEvent:
        out << prefix << row.Name << "=" << row.HandlerName(object) << "\n";
        break;
      case pkString:
      case pkComponent:
        out << prefix << row.Name << "='" << row.Get(object).Text << "'\n";
        break;
      default:
        out << prefix << row.Name << "=" << row.Get(object).Ordinal << "\n";
    }
  }
}

void AddComponent(std::ostringstream& out, const TComponent& c) {
  const std::string prefix = c.Name() + ".";
  out << prefix << "class=" << c.ClassName() << "\n";
  if (const TComponentClass* cls = FindClass(c.ClassName())) AddValues(out, prefix, c, *cls->Properties);
  if (const auto* label = dynamic_cast<const relief_text::TReliefText*>(&c)) {
    // Seventeen significant digits tell any two different doubles apart; the stream's default of
    // six would hide small changes in the angle's sine and cosine.
    out.precision(17);
    out << prefix << "AngleCos=" << label->AngleCos() << "\n" << prefix << "AngleSin=" << label->AngleSin() << "\n";
    for (int s = relief_text::csCustom; s <= relief_text::csSteel; ++s) {
      const relief_text::TSchemeColours e = label->SchemeColours(static_cast<relief_text::TColourScheme>(s));
      out << prefix << "Scheme" << s << "=" << e.Highlight << "," << e.Shadow << "," << e.Text << "\n";
    }
  }
  if (const auto* timer = dynamic_cast<const TTimer*>(&c)) out << prefix << "Running=" << timer->Running() << "\n";
}

// The lines of a that b lacks, and those of b that a lacks, for a failure message.
std::string LineDifference(const std::string& a, const std::string& b) {
  // Lines are matched by presence, not by position or count. The lines a, b, c against a, x, c
  // give "- b" and "+ x", while the same lines in another order give nothing, so callers compare
  // the whole strings first.
  auto lines = [](const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> la = lines(a), lb = lines(b);
  std::string out;
  for (const std::string& l : la)
    if (std::find(lb.begin(), lb.end(), l) == lb.end()) out += "- " + l + "\n";
  for (const std::string& l : lb)
    if (std::find(la.begin(), la.end(), l) == la.end()) out += "+ " + l + "\n";
  return out;
}

// The form is replaced only when loading succeeds. Text passed here came from the writer, so a
// refusal is a failure and the message carries that text.
std::string Loads(std::unique_ptr<TForm>& form, const std::string& text, const char* source) {
  try {
    form = LoadForm(text, source);
    return {};
  } catch (const EFormError& e) {
    return std::string("the written description does not load: ") + e.what() + "\n--- written\n" + text;
  }
}

}  // namespace

std::string FormState(const TForm& form) {
  std::ostringstream out;
  AddComponent(out, form);
  // Components are listed in index order, so a changed order alone makes two states differ.
  for (int i = 0; i < form.ComponentCount(); ++i) AddComponent(out, *form.Components(i));
  return out.str();
}

std::string FormTrace(TForm& form) {
  // The paint covers the client rectangle whatever the surface holds, so the calls do not
  // depend on its size: one pixel takes the trace of a form of any size.
  TPaintTrace trace;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  {
    // Recording is confined to this block: the scope ends before the context is destroyed and
    // before the trace is written out.
    TPaintTraceScope scope(trace, CanvasNamesUnder(form));
    form.PaintTo(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  std::ostringstream out;
  trace.WriteJson(out);
  return out.str();
}

bool NamesOwnLabelProperties(std::string_view text) {
  TFormLexer lexer(text, "check");
  // Only whole identifier tokens are compared, wherever they stand. An object merely named Angle
  // also counts, which costs the state comparison but causes no false failure. The callers here
  // load the text first, so the reader has already accepted it.
  for (TToken t = lexer.Next(); t.Kind != tkEnd; t = lexer.Next())
    if (t.Kind == tkIdent)
      for (std::string_view own : kOwnLabelProperties)
        if (SameText(t.Text, own)) return true;
  return false;
}

std::string CheckRoundTrip(TForm& loaded, bool compareState) {
  std::string first;
  try {
    first = WriteForm(loaded);
  } catch (const std::invalid_argument& e) {
    return std::string("the writer refuses the loaded form: ") + e.what();
  }
  std::unique_ptr<TForm> reread;
  if (std::string failure = Loads(reread, first, "written"); !failure.empty()) return failure;
  if (compareState) {
    const std::string before = FormState(loaded), after = FormState(*reread);
    if (before != after)
      return "the state differs after a write and a read (- loaded, + read back)\n" + LineDifference(before, after) +
             "--- written\n" + first;
    const std::string drawn = FormTrace(loaded), redrawn = FormTrace(*reread);
    if (drawn != redrawn)
      return "the drawing differs after a write and a read (- loaded, + read back)\n" + LineDifference(drawn, redrawn) +
             "--- written\n" + first;
  }
  // The second and third texts are compared, not the first and second, since reading the first may
  // still change values when one setter overrides another. From the second write on, the text must
  // stay the same even when the state comparison was skipped.
  const std::string second = WriteForm(*reread);
  std::unique_ptr<TForm> again;
  if (std::string failure = Loads(again, second, "written again"); !failure.empty()) return failure;
  const std::string third = WriteForm(*again);
  if (third != second)
    return "writing does not settle (- second write, + third)\n" + LineDifference(second, third) +
           "--- second write\n" + second;
  return {};
}

std::string CheckDescription(std::string_view text) {
  std::unique_ptr<TForm> form;
  try {
    form = LoadForm(text, "input");
  } catch (const EFormError&) {
    return {};
  }
  return CheckRoundTrip(*form, !NamesOwnLabelProperties(text));
}

}  // namespace relief_test
