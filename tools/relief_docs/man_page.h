#pragma once
// Manual pages from templates: the placeholders, each alone on its line, become troff
// written from the programs' tables.
//   @VERSION@     the package version (anywhere in a line)
//   @OPTIONS@     relief-render's options, section by section, as --help lists them
//   @PROPERTIES@  the label properties --set takes, as --list-properties lists them
//   @KEYS@        relief-view's keys, as its --help lists them

#include <string>
#include <string_view>

namespace relief_docs {

// text with troff's special characters escaped: a backslash, a minus sign for '-', and a
// control character ('.' or '\'') at the start of a line made plain.
std::string Troff(std::string_view text);

// The template with its placeholders filled.
std::string FillManPage(std::string_view page, std::string_view version);

}  // namespace relief_docs
