#pragma once
// Counting UTF-8 text in characters (code points) rather than bytes.

#include <cstddef>
#include <string_view>

namespace host {

// The longest prefix of text that holds at most maxChars characters. A character is a lead
// byte with its continuation bytes; a stray continuation byte counts as a character of its
// own, so malformed text is cut as predictably as valid text.
std::string_view Utf8CharPrefix(std::string_view text, std::size_t maxChars);

}  // namespace host
