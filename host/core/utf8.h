#pragma once
// UTF-8 text: decoding, checking, encoding, and cutting by bytes or by characters. A
// well-formed sequence is the shortest form of a code point up to U+10FFFF that is not a
// surrogate.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The length of the well-formed sequence at text[pos] (1 to 4), with its code point in cp;
// 0 when the bytes there are not one.
std::size_t Utf8Sequence(std::string_view text, std::size_t pos, char32_t& cp);
// Decodes one code point at text[pos] and advances pos; a sequence that is not well formed
// gives U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
// Appends the encoding of cp (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// The longest prefix of text of at most maxBytes bytes that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);
// The longest prefix of text that holds at most maxChars characters. A character is a lead
// byte with its continuation bytes; a stray continuation byte counts as a character of its
// own, so malformed text is cut as predictably as valid text.
std::string_view Utf8CharPrefix(std::string_view text, std::size_t maxChars);

}  // namespace host
