#pragma once
// Bidirectional order (UAX #9) with FriBiDi, loaded on first need: the direction of a line
// and the embedding levels of its characters, from which the layout orders its runs. Text
// with no right-to-left character or bidi control (MayBeRightToLeft) is all left to right
// without asking FriBiDi. Safe from any thread.

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// True when a line runs right to left: when its first strong character outside isolates
// is a right-to-left one. A line with no strong character runs left to right.
bool IsRightToLeftLine(std::u32string_view line);

// The resolved embedding level of each character of one segment of a line (a line, or the
// part of one between tabs) at the line's direction, trailing white space at the line's
// level (rules P2 to L1): even levels run left to right, odd ones right to left. Paired
// brackets resolve together (N0); the shaper draws those at odd levels mirrored.
std::vector<std::uint8_t> BidiLevels(std::u32string_view segment, bool rightToLeft);

}  // namespace host
