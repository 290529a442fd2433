#pragma once
// Where a line may break besides its blanks, for word wrap: between ideographs, kana and
// Hangul syllables (never before closing punctuation or after opening punctuation), and
// between Thai words, which libthai finds (loaded on first need). Text without any of
// these has no such break, so Latin text wraps at its blanks alone. Safe from any thread.

#include <string_view>
#include <vector>

namespace host {

// One flag per code point: true when a line may break before it.
std::vector<bool> BreakOpportunities(std::u32string_view text);

}  // namespace host
