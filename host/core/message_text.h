#pragma once
// Text from outside (form descriptions, file names, font names, the command line) on its
// way into a message for a person: nothing in it may act on the terminal or break the
// message's one line.

#include <string>
#include <string_view>

namespace host {

// text with every character that would act rather than print written as an escape:
// \n, \r and \t; other C0 controls and DEL as \xHH; C1 controls, line and paragraph
// separators and bidirectional overrides as \uHHHH; bytes that are not UTF-8 as \xHH.
// Everything else, the backslash included, is kept, so escaping twice changes nothing.
std::string EscapeControls(std::string_view text);

}  // namespace host
