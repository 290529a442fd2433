#pragma once
// "Did you mean" for names mistyped on the command line: the known names nearest to what
// was given, by an edit distance that counts a swap of two neighbouring letters as one
// edit ("Angel" is one edit from "Angle"). Letter case does not count.

#include <string>
#include <string_view>
#include <vector>

namespace relief_render {

// Edits (insertions, deletions, substitutions, swaps of neighbours) that turn a into b,
// ignoring ASCII case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The names nearest to given, in the order of names, when they are near enough to be a
// slip rather than another word: at most max(2, length of given / 3) edits, and fewer
// than given has letters. Empty when none is.
std::vector<std::string> NearestNames(std::string_view given, const std::vector<std::string>& names);

// "; did you mean 'A'?" or "; did you mean 'A' or 'B'?" for the nearest names, prefix put
// before each ("--" for options); empty when none is near.
std::string DidYouMean(std::string_view given, const std::vector<std::string>& names, std::string_view prefix = "");

}  // namespace relief_render
