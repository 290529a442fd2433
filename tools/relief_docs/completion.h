#pragma once
// relief-render's bash completion from its template: the placeholders, each alone on its
// line or as the whole of a quoted word, become the option names, the options' values
// and the label's properties and their values.
//   @OPTIONS@          every option, long and short
//   @TAKES_VALUE@      a case pattern of the options whose value is the next word
//   @OPTION_VALUES@    case arms completing each option's value (FORM: a file name)
//   @PROPERTIES@       the property names --set takes
//   @PROPERTY_VALUES@  case arms completing the values of enumerated and colour properties
//   @COLOURS@          the colour names

#include <string>
#include <string_view>

namespace relief_docs {

std::string FillCompletion(std::string_view script);

}  // namespace relief_docs
