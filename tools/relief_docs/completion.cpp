/*
 * Builds the bash text that a completion template needs and puts it in place of the template's
 * placeholders. Small helpers each walk the option table, the settable properties or the colour
 * names and return a word list, a case pattern or case arms. FillCompletion runs them all before
 * it touches the script, then substitutes one placeholder after another. The arms call
 * _relief_render_files and _relief_render_words and read $_relief_render_colours, so the script
 * around them has to provide those names.
 */
#include "tools/relief_docs/completion.h"

#include <host/core/color.h>

#include <cctype>
#include <cstring>

#include "tools/relief_render/colour_text.h"
#include "tools/relief_render/command_line.h"
#include "tools/relief_render/label_settings.h"

namespace relief_docs {
namespace {

using relief_render::TOptionSpec;

// Words are joined without quoting, so one that holds a space would read as two in the script.
std::string Words(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::vector<std::string> ColourNames() {
  std::vector<std::string> names;
  for (const std::string_view ident : host::ColorIdents()) names.emplace_back(ident);
  for (const std::string& css : relief_render::CssColourNames()) names.push_back(css);
  return names;
}

// The option's names as a case pattern: "-o|--output".
std::string Pattern(const TOptionSpec& o) {
  std::string p = o.Short ? std::string("-") + o.Short + "|" : "";
  p += "--" + o.Long;
  if (!o.Alias.empty()) p += "|--" + o.Alias;
  return p;
}

std::string Arm(const std::string& pattern, const std::string& action) {
  return "        " + pattern + ") " + action + " ;;\n";
}

std::string OptionValues() {
  std::string arms;
  for (const TOptionSpec& o : relief_render::OptionTable()) {
    switch (o.Kind) {
      case relief_render::vkFile:
        arms += Arm(Pattern(o), "_relief_render_files \"$2\"");
        break;
      case relief_render::vkChoice:
        arms += Arm(Pattern(o), "_relief_render_words \"" + Words(o.Choices) + "\" \"$2\"");
        break;
      case relief_render::vkColour:
        arms += Arm(Pattern(o), "_relief_render_words \"" + Words(o.Choices) + " $_relief_render_colours\" \"$2\"");
        break;
      default:
        break;
    }
  }
  // FORM is no option of the table, so its arm is added by hand.
  return arms + Arm("FORM", "_relief_render_files \"$2\"");
}

// Only options with a required argument count: for these the next word is the value. The closing
// parenthesis of the case arm is left to the template.
std::string TakesValue() {
  std::string pattern;
  for (const TOptionSpec& o : relief_render::OptionTable())
    if (o.Argument == relief_render::argRequired) pattern += (pattern.empty() ? "" : "|") + Pattern(o);
  return "    " + pattern;
}

std::string Options() {
  std::vector<std::string> names;
  for (const TOptionSpec& o : relief_render::OptionTable()) {
    if (o.Short) names.push_back(std::string("-") + o.Short);
    names.push_back("--" + o.Long);
    if (!o.Alias.empty()) names.push_back("--" + o.Alias);
  }
  return Words(names);
}

std::string PropertyValues() {
  std::string arms;
  for (const relief_render::TSettable& s : relief_render::SettableProperties()) {
    const host::TPropertyType& type = *s.Row().Type;
    std::string lower = s.Name;
    // The arms match lower-case names only, so the script must lower the property name before its
    // case. The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (type.Kind == host::pkEnumeration || type.Kind == host::pkBoolean)
      arms += Arm(lower, "_relief_render_words \"" + Words(type.Names) + "\" \"$2\"");
    else if (type.Kind == host::pkSet) {
      // Offers the empty set and each set of one element: names a and b give "[] [a] [b]", not
      // "[a,b]".
      std::vector<std::string> sets{"[]"};
      for (const std::string& n : type.Names) sets.push_back("[" + n + "]");
      arms += Arm(lower, "_relief_render_words \"" + Words(sets) + "\" \"$2\"");
    } else if (type.Kind == host::pkColor)
      arms += Arm(lower, "_relief_render_words \"$_relief_render_colours\" \"$2\"");
  }
  return arms;
}

std::string PropertyNames() {
  std::vector<std::string> names;
  for (const relief_render::TSettable& s : relief_render::SettableProperties()) names.push_back(s.Name);
  return Words(names);
}

}  // namespace

std::string FillCompletion(std::string_view script) {
  const std::pair<const char*, std::string> fills[] = {
      {"@OPTION_VALUES@", OptionValues()}, {"@PROPERTY_VALUES@", PropertyValues()},
      {"@TAKES_VALUE@", TakesValue()},     {"@OPTIONS@", Options()},
      {"@PROPERTIES@", PropertyNames()},   {"@COLOURS@", Words(ColourNames())},
  };
  std::string out(script);
  for (const auto& [placeholder, text] : fills) {
    // Only the first occurrence is filled, and a placeholder the template lacks is skipped without
    // an error.
    const std::size_t at = out.find(placeholder);
    if (at == std::string::npos) continue;
    // A placeholder alone on its line takes the line; one inside a line only its place.
    const bool wholeLine = (at == 0 || out[at - 1] == '\n') && out.compare(at + std::strlen(placeholder), 1, "\n") == 0;
    std::string fill = text;
    // The line's own break stays in the script, so the fill's last one would leave a blank line.
    if (wholeLine && !fill.empty() && fill.back() == '\n') fill.pop_back();
    out.replace(at, std::strlen(placeholder), fill);
  }
  return out;
}

}  // namespace relief_docs
