#pragma once
// Character properties and boundaries for laying out text in any script: which code points
// the plain layout draws without shaping, the general category and script of a code point
// (HarfBuzz's Unicode tables, loaded on first need), grapheme clusters, emoji sequences,
// and the scripts whose regional forms depend on a language. Safe from any thread.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

// A control character: C0, DEL or C1. The layout draws it as its font's glyph for it (a
// missing-glyph box in most faces), as it always has, and never looks for another face.
bool IsControl(char32_t c);

// True for a code point that the plain layout may draw as one glyph of the line's own
// face without shaping: printable Latin, Greek and Cyrillic letters, digits, common
// punctuation and symbols. Never a mark, a format character, a bidi control, an emoji or
// a letter of a script that joins, reorders or runs right to left.
bool IsPlainCodePoint(char32_t c);

// True for a code point that may take part in right-to-left ordering: a letter or number
// of a right-to-left script, or a bidi control. Text without any is all left to right.
bool MayBeRightToLeft(char32_t c);

// What grapheme segmentation and the face choice need of a code point's general category.
enum TCharKind : std::uint8_t {
  ckOther,
  ckControl,      // Cc, Zl, Zp: a grapheme of its own
  ckFormat,       // Cf other than the joiners: a grapheme of its own, drawn as nothing
  ckExtend,       // Mn, Me, ZWNJ, emoji modifiers, tags: belongs to the character before it
  ckZwj,          // U+200D ZERO WIDTH JOINER
  ckSpacingMark,  // Mc: belongs to the character before it
};
TCharKind CharKind(char32_t c);
// True for a code point drawn as nothing whatever the face: joiners, variation selectors,
// bidi and other format controls, tags.
bool IsDefaultIgnorable(char32_t c);

// The script of a code point as an ISO 15924 tag in HarfBuzz's form ('Latn' as
// 0x4C61746E); kScriptCommon and kScriptInherited for characters of no script of their own.
std::uint32_t ScriptOf(char32_t c);
constexpr std::uint32_t ScriptTag(const char (&tag)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3]));
}
constexpr std::uint32_t kScriptCommon = ScriptTag("Zyyy");
constexpr std::uint32_t kScriptInherited = ScriptTag("Zinh");
constexpr std::uint32_t kScriptUnknown = ScriptTag("Zzzz");
// Latin, Greek, Cyrillic and characters of no script: shaped with the plain layout's
// rules (no kerning, no ligatures), so that they measure as the plain layout measures.
bool IsPlainScript(std::uint32_t script);
// Han, hiragana, katakana, Hangul and bopomofo.
bool IsCjkScript(std::uint32_t script);

// Chinese, Japanese and Korean characters (ideographs, kana, Hangul, bopomofo and their
// punctuation and symbols), whose regional forms depend on the text's language.
bool IsCjk(char32_t c);
bool IsKana(char32_t c);
bool IsHangul(char32_t c);
// Ideographs, kana and Hangul syllables: a line may break before and after each.
bool IsIdeographic(char32_t c);
// Ideographs, kana and Hangul syllables, and the Chinese, Japanese and Korean punctuation
// and full-width forms that are neither marks nor format characters: runs of them need no
// shaping (one glyph per code point at its advance, as HarfBuzz gives them), so their
// layout, like the plain one's, loads nothing.
bool IsUnshapedCjk(char32_t c);

// Emoji: a code point shown as an emoji by default, and one that an emoji sequence may
// join with a ZWJ (Extended_Pictographic).
bool IsEmojiPresentation(char32_t c);
bool IsExtendedPictographic(char32_t c);
// True when a grapheme cluster is shown as an emoji: an emoji-presentation character not
// asked for as text (U+FE0E), or any sequence with U+FE0F, a skin tone, a keycap, a ZWJ
// between pictographs, tags or a flag.
bool IsEmojiCluster(std::u32string_view cluster);

// True when text may be cut before text[pos] without splitting a grapheme cluster (an
// extended grapheme cluster of UAX #29: CR LF, a base with its marks, prepended marks with
// what follows them, Hangul syllable sequences, Indic conjuncts, emoji sequences, flags),
// by the rules and classes of Unicode 15.0 and the conjunct rule of 15.1 (GB9c, for the six
// scripts it names). 0 and text.size() are boundaries.
bool IsGraphemeBoundary(std::u32string_view text, std::size_t pos);
// The end of the grapheme cluster that starts at pos (< text.size()).
std::size_t GraphemeEnd(std::u32string_view text, std::size_t pos);
// The grapheme boundary before pos (0 < pos <= text.size()): the start of the cluster that
// ends at pos, or that holds text[pos - 1] when pos is inside one.
std::size_t GraphemeStart(std::u32string_view text, std::size_t pos);

// The longest prefix of UTF-8 text that holds at most maxChars code points and ends on a
// grapheme boundary; when the first cluster alone is longer, the first maxChars code
// points (Utf8CharPrefix). Invalid bytes count as one character each, as in Utf8CharPrefix.
std::string_view GraphemePrefix(std::string_view utf8, std::size_t maxChars);

}  // namespace host
