#pragma once
// The label properties that --set and its shortcuts take, and how a value written on the
// command line becomes the text a form description would hold.
//
// Settable are the published properties of TReliefText but its events (relief-render binds
// no handlers), the font's by dotted names (Font.Name), in published order. Names compare
// without regard to ASCII case, as in descriptions. A value is taken as a description
// writes it, and also:
//   - a string unquoted: Font.Name=Arial, Caption=Hi there (the spaces around it dropped);
//     a value that reads whole as a description string ('Hi', 'a'#13#10'b') is read so;
//   - a colour in any form colour_text.h takes: #ff0000, #f00, red, as well as clRed;
//   - enumerators, Booleans and set elements in any letter case.
// A name or value that is not known gets the nearest known ones suggested.

#include <host/streaming/property_table.h>

#include <string>
#include <string_view>
#include <vector>

#include "usage_error.h"

namespace relief_render {

// One settable property: its dotted name and the rows from the label's table down to its own.
struct TSettable {
  std::string Name;                          // "Angle", "Font.Name"
  std::vector<const host::TPropInfo*> Path;  // {Font row, Name row}; the last is the property's own
  const host::TPropInfo& Row() const { return *Path.back(); }
};

// Every settable property, in published order.
const std::vector<TSettable>& SettableProperties();

// One value for the label, ready to apply. Option and Given name it in messages; Assignment
// is what a description would hold, "Name = value", with the property's published name.
struct TSetting {
  std::string Option;      // "--set", "--font"
  std::string Given;       // as given: "Angle=30" for --set, "30" for --angle
  std::string Assignment;  // "Angle = 30"
  // "--set 'Angle=30'", as messages quote it.
  std::string Where() const { return Option + " '" + Given + "'"; }
};

// --set's "PROP=VALUE". Throws EUsage, naming the option and its text, for an unknown
// property or a value that cannot be one of it.
TSetting ParseSetting(std::string_view given);
// The property name (published or not, any case) set to value as the command line writes
// it, for the shortcut option that gave it. Throws EUsage as ParseSetting does.
TSetting MakeSetting(std::string_view option, std::string_view given, std::string_view name, std::string_view value);

// A settable property as --list-properties and the manual describe it.
struct TPropertyLine {
  std::string Name;     // "Angle"
  std::string Type;     // "TAngleRange"
  std::string Values;   // "0 to 359", "esNone, esCustom, ..."
  std::string Default;  // the value of a label no --set has changed, as a description writes it
};
std::vector<TPropertyLine> PropertyLines();
// What --list-properties prints: one line per settable property, in published order, with
// its type, the values or range it takes and its default.
std::string PropertyListText();

// An enumerator's or set element's short name, as the shortcut options take it: the name
// without its lower-case prefix, lower-cased ("raised" for esRaised, "bold" for fsBold).
std::string ShortName(std::string_view name);
// The short names of a type's values, in order.
std::vector<std::string> ShortNames(const host::TPropertyType& type);
// The settable property of that published name; the program's own tables hold it.
const TSettable& Settable(std::string_view name);

}  // namespace relief_render
