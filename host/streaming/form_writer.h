#pragma once
// Writing a live form as a text form description (the format
// host/streaming/form_reader.h reads).
//
// The root is written with its owned components in creation order, one level deep. Each
// object's properties are written in published order, each only when its stored condition
// holds and its value differs from the declared default
// (host/streaming/property_table.h); a sub-object (the font) is written as dotted names,
// each sub-property by its own rule.
// Strings are quoted, with '' for a quote and #n for control characters; colours and
// cursors are written by name where they have one, else as a signed integer; sets as
// [a, b].

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/component.h"
#include "host/streaming/property_table.h"

namespace host {

// Throws std::invalid_argument when a component's class is not registered, a component
// has no name, or a stored value lies outside its enumeration (as only code can set it);
// the message names the component and the property.
std::string WriteForm(const TComponent& root);
// The same text handed to sink piece by piece, an object at a time, so that a large form's
// description is never held whole; on a throw, the pieces before it have been handed over.
void WriteForm(const TComponent& root, const std::function<void(std::string_view)>& sink);
// text as a description writes a string, which reads back as exactly these bytes:
// quoted parts with '' for a quote, joined with #n for control characters ('a'#13#10'b').
std::string QuoteString(std::string_view text);

// The values the writer stores for component, in published order, each as a description
// writes it in the component's block, without the indent: "Left = 10", "Font.Style =
// [fsBold]", "Caption = 'two'#13#10'lines'". ApplyPropertyValues (form_reader.h) takes
// them back, so that another component of the class ends up as this one would when
// written and read again. Throws std::invalid_argument as WriteForm does.
std::vector<std::string> StoredValues(const TComponent& component);

// The value of row's property of object as the writer spells it (colours by name where
// they have one); throws std::invalid_argument as WriteForm does. Not for pkObject rows.
std::string FormatValue(const TPropInfo& row, const TPersistent& object);

}  // namespace host
