#pragma once
// Colours as the command line takes them (--background, --colour, --set of a colour
// property), each turned into the TColor a form description would store:
//   - a description's colour: a name (clRed, clBtnFace), a number (255, -16) or '$'
//     hexadecimal ($000000FF), within TColor's range as the description reader has it;
//   - #rrggbb or #rgb, red first as on the web (#ff0000 and #f00 are clRed's value);
//   - a CSS named colour (red, navy, rebeccapurple).
// Names are compared without regard to ASCII case. A CSS name that is also a description
// colour's (red, silver, teal) gives that colour's value, as #rrggbb does.

#include <host/core/color.h>

#include <string>
#include <string_view>
#include <vector>

#include "usage_error.h"

namespace relief_render {

// The colour text names. Throws EUsage saying why not (an unknown name suggests the
// nearest ones); the caller puts the option before the message.
host::TColor ParseColourText(std::string_view text);

// The 148 CSS named colours, lower case, in alphabetical order.
std::vector<std::string> CssColourNames();

}  // namespace relief_render
