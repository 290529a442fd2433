/*
 * Turns property assignments from the command line into lines of a form description, and lists the
 * properties that can be assigned. A dotted name is walked through the label's property tables to
 * a single property, and the value is then rewritten in the description's notation according to
 * that property's type. Names and values are checked here as far as a helpful message needs it;
 * the rest is left to the description reader. The flat list of settable properties is built once
 * from the same tables and serves both name lookup and the printed list.
 */
#include "label_settings.h"

#include <host/streaming/form_lexer.h>
#include <host/streaming/form_writer.h>
#include <relief_text/relief_text.h>
#include <relief_text/relief_text_properties.h>

#include <algorithm>
#include <cctype>

#include "colour_text.h"
#include "scene.h"
#include "suggest.h"

namespace relief_render {
namespace {

using host::TPropertyType;
using host::TPropInfo;

// Events are left out of the list and of the suggestions; Resolve tests for them separately to
// give them a message of their own.
bool IsSettable(const TPropInfo& row) { return row.Type->Kind != host::pkEvent; }

// Flattens nested tables into dotted leaf names: Font itself gets no entry, but Font.Color does,
// with the path {Font, Color}. Each entry keeps pointers to the table rows, so the tables must
// outlive the list. The path is copied for every row, so that siblings do not see each other's
// steps.
void AddSettable(std::vector<TSettable>& out, const host::TPropertyTable& table, const std::string& prefix,
                 std::vector<const TPropInfo*> path) {
  for (const TPropInfo& row : table.Rows()) {
    if (!IsSettable(row)) continue;
    std::vector<const TPropInfo*> rows = path;
    rows.push_back(&row);
    if (row.Type->Kind == host::pkObject)
      AddSettable(out, *row.ObjectProperties, prefix + row.Name + ".", rows);
    else
      out.push_back(TSettable{prefix + row.Name, rows});
  }
}

// Strips spaces and tabs only, and returns a view into the caller's text, which must stay alive.
// Text of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Join(const std::vector<std::string>& names, const std::string& separator = ", ") {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : separator) + n;
  return s;
}

// The names of a table's settable rows, as suggestions compare them.
std::vector<std::string> RowNames(const host::TPropertyTable& table) {
  std::vector<std::string> names;
  for (const TPropInfo& row : table.Rows())
    if (IsSettable(row)) names.push_back(row.Name);
  return names;
}

// The settable property a dotted name reaches, as the description reader walks it; the
// message of an unknown name names the class it was looked for in, as the reader's does.
const TSettable& Resolve(std::string_view name) {
  // Each turn of the loop takes one part of the name. For "Font.Color", the first finds the object
  // row Font and moves on to its table, and the second finds Color and returns. Blanks around a
  // part are dropped.
  const host::TPropertyTable* table = &relief_text::ReliefTextProperties();
  std::string className = "TReliefText", path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    const std::string part(
        Trim(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)));
    const TPropInfo* row = table->Find(part);
    if (row && row->Type->Kind == host::pkEvent)
      throw EUsage("'" + row->Name + "' is an event, and relief-render binds no handlers");
    if (!row) throw EUsage("unknown property '" + part + "' of " + className + DidYouMean(part, RowNames(*table)));
    // Built from the table's spelling rather than the user's, so it matches the names AddSettable
    // made and the lookup in Settable succeeds.
    path += (path.empty() ? "" : ".") + row->Name;
    if (row->Type->Kind != host::pkObject) {
      if (dot != std::string_view::npos) throw EUsage("'" + path + "' has no properties of its own");
      return Settable(path);
    }
    // The name stopped at an object. The separator carries the prefix, so Font alone is answered
    // with a list such as Font.Color, Font.Height.
    if (dot == std::string_view::npos)
      throw EUsage("'" + path + "' is set by its parts: " + path + "." +
                   Join(RowNames(*row->ObjectProperties), ", " + path + "."));
    className = row->Type->Name;
    table = row->ObjectProperties;
    start = dot + 1;
  }
}

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (host::SameText(names[i], name)) return static_cast<int>(i);
  return -1;
}

// Whether text reads whole as one string of a description ('Hi', 'a'#13#10'b').
bool IsDescriptionString(std::string_view text) {
  // Exactly one string token and then the end: 'a'#13#10'b' qualifies, while plain Hi does not.
  // Text the lexer rejects counts as not a string, and is quoted by the caller instead of being
  // reported.
  try {
    host::TFormLexer lexer(text, "");
    return lexer.Next().Kind == host::tkString && lexer.Next().Kind == host::tkEnd;
  } catch (const host::EFormError&) {
    return false;
  }
}

// The value as a description writes it for the property. Values the command line takes no
// differently from a description (integers, component names, malformed sets) pass as they
// are, for the reader to check.
std::string DescriptionValue(const TSettable& property, std::string_view given) {
  const TPropertyType& type = *property.Row().Type;
  const std::string expected = " for " + property.Name + " (" + type.Name + ")";
  const std::string_view value = Trim(given);
  // Both Hi and 'Hi' end up as 'Hi'. Outer blanks have been trimmed by now, so a caption that
  // needs them must be given in quotes.
  if (type.Kind == host::pkString)
    return IsDescriptionString(value) ? std::string(value) : host::QuoteString(std::string(value));
  switch (type.Kind) {
    case host::pkColor:
      // Written as a number, so the reader need not know the notations the command line adds, such
      // as #f00 or CSS names.
      return std::to_string(ParseColourText(value));
    case host::pkEnumeration:
    case host::pkBoolean: {
      const int index = IndexOf(type.Names, value);
      if (index < 0) throw EUsage("expected one of " + Join(type.Names) + expected + DidYouMean(value, type.Names));
      // The table's own spelling is returned, not the one given.
      return type.Names[static_cast<std::size_t>(index)];
    }
    case host::pkSet: {
      // Without both brackets the value is passed on unchanged, and the reader reports it.
      if (value.size() < 2 || value.front() != '[' || value.back() != ']') break;
      std::vector<std::string> elements;
      std::string_view inside = value.substr(1, value.size() - 2);
      // For "[fsBold, fsItalic]" the first turn takes fsBold and cuts through the comma, and the
      // second finds no comma and ends after fsItalic. A trailing comma is accepted because only
      // blanks remain; an empty element before a comma is an error. "[]" stays an empty set.
      while (!Trim(inside).empty()) {
        const std::size_t comma = inside.find(',');
        const std::string_view element = Trim(inside.substr(0, comma));
        const int index = IndexOf(type.Names, element);
        if (index < 0)
          throw EUsage("'" + std::string(element) + "' is not an element of " + type.Name +
                       DidYouMean(element, type.Names));
        elements.push_back(type.Names[static_cast<std::size_t>(index)]);
        if (comma == std::string_view::npos) break;
        inside.remove_prefix(comma + 1);
      }
      return "[" + Join(elements) + "]";
    }
    default:
      break;
  }
  return std::string(value);
}

// The bounds the caption mode fits to the caption, whatever --set gives them.
bool IsFittedBound(std::string_view name) {
  // Compared exactly, which suffices because the names come from SettableProperties and not from
  // the user.
  for (const char* bound : {"Left", "Top", "Width", "Height"})
    if (name == bound) return true;
  return false;
}

// What a type's values are, for the list.
std::string ValuesOf(const TPropertyType& type) {
  switch (type.Kind) {
    case host::pkInteger:
      return std::to_string(type.Min) + " to " + std::to_string(type.Max);
    case host::pkEnumeration:
    case host::pkBoolean:
      return Join(type.Names);
    case host::pkSet:
      return "a set of " + Join(type.Names) + " in brackets";
    case host::pkColor:
      return "a colour: clRed, $000000FF, 255, #ff0000, #f00 or a CSS name";
    case host::pkString:
      return "text, quoted as in a description or not";
    case host::pkComponent:
      return "a component's name";
    default:
      return {};
  }
}

}  // namespace

const std::vector<TSettable>& SettableProperties() {
  // Built on first use and never changed afterwards, so references into it stay valid, and the
  // language makes the initialisation happen once even when batch jobs on several threads get here
  // together.
  static const std::vector<TSettable> properties = [] {
    std::vector<TSettable> out;
    AddSettable(out, relief_text::ReliefTextProperties(), "", {});
    return out;
  }();
  return properties;
}

// Takes a full dotted name. A miss is a logic_error and not EUsage, since user input is expected
// to pass through Resolve first.
const TSettable& Settable(std::string_view name) {
  for (const TSettable& s : SettableProperties())
    if (host::SameText(s.Name, name)) return s;
  throw std::logic_error("no settable property " + std::string(name));
}

TSetting ParseSetting(std::string_view given) {
  // The first '=' splits the text, so a value may contain more of them: Caption=a=b sets Caption
  // to a=b.
  const std::size_t eq = given.find('=');
  // Made before anything is checked, so that every error below can use Where to say which option
  // it concerns. Assignment is filled in last, once name and value have both passed.
  TSetting setting{"--set", std::string(given), {}};
  if (eq == std::string_view::npos) throw EUsage(setting.Where() + ": expected PROP=VALUE");
  try {
    const TSettable& property = Resolve(given.substr(0, eq));
    setting.Assignment = property.Name + " = " + DescriptionValue(property, given.substr(eq + 1));
  } catch (const EUsage& e) {
    throw EUsage(setting.Where() + ": " + e.what());
  }
  return setting;
}

// The same path as ParseSetting for options that stand for one property. The option and the text
// given serve the messages, while name and value make the assignment.
TSetting MakeSetting(std::string_view option, std::string_view given, std::string_view name, std::string_view value) {
  TSetting setting{std::string(option), std::string(given), {}};
  try {
    const TSettable& property = Resolve(name);
    setting.Assignment = property.Name + " = " + DescriptionValue(property, value);
  } catch (const EUsage& e) {
    throw EUsage(setting.Where() + ": " + e.what());
  }
  return setting;
}

std::vector<TPropertyLine> PropertyLines() {
  // A label as --caption makes it, before any --set.
  host::TForm form(nullptr);
  const relief_text::TReliefText& label = *NewCaptionLabel(form);
  std::vector<TPropertyLine> lines;
  for (const TSettable& s : SettableProperties()) {
    const host::TPersistent* object = &label;
    // Stops one step short of the end, at the object that holds the property: for Font.Color it
    // moves from the label to its font, and for Caption it does not move at all.
    for (std::size_t i = 0; i + 1 < s.Path.size(); ++i) object = s.Path[i]->Object(*object);
    const TPropertyType& type = *s.Row().Type;
    std::string value = host::FormatValue(s.Row(), *object);
    // The bounds come first because the label's current numbers would mislead: the caption mode
    // replaces them.
    if (IsFittedBound(s.Name))
      value = "fitted to the caption";
    else if (value.empty())
      value = "none";
    lines.push_back(TPropertyLine{s.Name, type.Name, ValuesOf(type), value});
  }
  return lines;
}

std::string PropertyListText() {
  const std::vector<TPropertyLine> lines = PropertyLines();
  // The widths need a pass of their own before any line is written. As they are the maxima, the
  // padding below cannot go negative: with a longest name of 18, a name of 7 gets 13 spaces.
  std::size_t nameWidth = 0, typeWidth = 0;
  for (const TPropertyLine& l : lines) {
    nameWidth = std::max(nameWidth, l.Name.size());
    typeWidth = std::max(typeWidth, l.Type.size());
  }
  std::string text;
  for (const TPropertyLine& l : lines)
    text += l.Name + std::string(nameWidth + 2 - l.Name.size(), ' ') + l.Type +
            std::string(typeWidth + 2 - l.Type.size(), ' ') + l.Values + "; default " + l.Default + "\n";
  return text;
}

// Drops the leading lower-case letters and lowers the rest: fsBold becomes bold, and False becomes
// false. A name wholly in lower case is kept whole rather than reduced to nothing.
std::string ShortName(std::string_view name) {
  std::size_t start = 0;
  while (start < name.size() && std::islower(static_cast<unsigned char>(name[start]))) ++start;
  std::string out(start < name.size() ? name.substr(start) : name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Keeps the order of type.Names, so an index into one list fits the other.
std::vector<std::string> ShortNames(const TPropertyType& type) {
  std::vector<std::string> names;
  for (const std::string& n : type.Names) names.push_back(ShortName(n));
  return names;
}

}  // namespace relief_render
