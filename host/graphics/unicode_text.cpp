#include "host/graphics/unicode_text.h"

#include <hb.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "host/core/utf8.h"
#include "host/graphics/shared_library.h"

namespace host {
namespace {

struct TRange {
  char32_t First, Last;
};

template <std::size_t N>
bool InRanges(const TRange (&ranges)[N], char32_t c) {
  const TRange* it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                      [](char32_t v, const TRange& r) { return v < r.First; });
  return it != std::begin(ranges) && c <= std::prev(it)->Last;
}

// Sorted, disjoint ranges of code points.
constexpr TRange kPlain[] = {
    {0x0020, 0x007E}, {0x00A0, 0x02FF},  // Latin (the soft hyphen drawn as ever), IPA, spacing modifiers
    {0x0370, 0x0377}, {0x037A, 0x037F}, {0x0384, 0x038A}, {0x038C, 0x038C},
    {0x038E, 0x03A1}, {0x03A3, 0x0482}, {0x048A, 0x052F},  // Greek and Cyrillic, without their combining marks
    {0x1D00, 0x1DBF}, {0x1E00, 0x1FFE},                    // phonetic extensions, Latin and Greek extended
    {0x2000, 0x200A}, {0x2010, 0x2027}, {0x202F, 0x205F},  // spaces and punctuation, no controls
    {0x2070, 0x209F}, {0x20A0, 0x20CF}, {0x2100, 0x218B}, {0x2190, 0x2319},  // to ⌙, before ⌚
    {0x2500, 0x25FC}, {0xFB00, 0xFB06}, {0xFFFD, 0xFFFD},
};

constexpr TRange kRightToLeft[] = {
    {0x0590, 0x08FF}, {0x200E, 0x200F}, {0x202A, 0x202E},   {0x2066, 0x2069},
    {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF},
};

constexpr TRange kDefaultIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

constexpr TRange kCjk[] = {
    {0x1100, 0x11FF},     {0x2E80, 0x2FDF}, {0x2FF0, 0x2FFF},   {0x3000, 0x303F},   {0x3040, 0x30FF},
    {0x3100, 0x312F},     {0x3130, 0x318F}, {0x3190, 0x31FF},   {0x3200, 0x32FF},   {0x3300, 0x33FF},
    {0x3400, 0x4DBF},     {0x4E00, 0x9FFF}, {0xA960, 0xA97F},   {0xAC00, 0xD7FF},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},     {0xFF00, 0xFFEF}, {0x1B000, 0x1B16F}, {0x1F200, 0x1F2FF}, {0x20000, 0x3FFFF},
    {0x10FFFF, 0x10FFFF},
};

constexpr TRange kKana[] = {{0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}, {0x1B000, 0x1B16F}};

constexpr TRange kHangul[] = {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7FF}, {0xFFA0, 0xFFDC}};

constexpr TRange kIdeographic[] = {
    {0x3041, 0x3096},    // hiragana
    {0x30A1, 0x30FA},    // katakana
    {0x3400, 0x4DBF},    // ideographs, extension A
    {0x4E00, 0x9FFF},    // unified ideographs
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // compatibility ideographs
    {0x1B000, 0x1B16F},  // kana supplement and extensions
    {0x20000, 0x3FFFF},  // ideographs, supplementary planes
};

// Emoji_Presentation=Yes (Unicode emoji data).
constexpr TRange kEmojiPresentation[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Extended_Pictographic=Yes, in blocks (Unicode emoji data, unassigned code points of the
// emoji blocks included as the property includes them).
constexpr TRange kExtendedPictographic[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},   {0x231A, 0x231B},   {0x2328, 0x2328},
    {0x23CF, 0x23CF},   {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x27BF},   {0x2934, 0x2935},
    {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x3030, 0x3030},
    {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F000, 0x1F0FF}, {0x1F10D, 0x1F10F},
    {0x1F12F, 0x1F12F}, {0x1F16C, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F1AD, 0x1F1E5}, {0x1F201, 0x1F20F}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A},
    {0x1F23C, 0x1F23F}, {0x1F249, 0x1F3FA}, {0x1F400, 0x1F53D}, {0x1F546, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F774, 0x1F77F}, {0x1F7D5, 0x1F7FF}, {0x1F80C, 0x1F80F}, {0x1F848, 0x1F84F}, {0x1F85A, 0x1F85F},
    {0x1F888, 0x1F88F}, {0x1F8AE, 0x1F8FF}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1FAFF},
    {0x1FC00, 0x1FFFD},
};

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// HarfBuzz's Unicode character database, loaded on first need.
struct THarfBuzzUnicode {
  decltype(&hb_unicode_funcs_get_default) funcs_get_default = nullptr;
  decltype(&hb_unicode_general_category) general_category = nullptr;
  decltype(&hb_unicode_script) script = nullptr;
  decltype(&hb_unicode_combining_class) combining_class = nullptr;
  hb_unicode_funcs_t* Funcs = nullptr;
};

const THarfBuzzUnicode* HarfBuzzUnicode() {
  static const THarfBuzzUnicode* api = []() -> const THarfBuzzUnicode* {
    const TSharedLibrary* lib = TSharedLibrary::Load("libharfbuzz.so.0", "text is drawn without shaping");
    if (!lib) return nullptr;
    static THarfBuzzUnicode table;
    if (!lib->Resolve(table.funcs_get_default, "hb_unicode_funcs_get_default") ||
        !lib->Resolve(table.general_category, "hb_unicode_general_category") ||
        !lib->Resolve(table.script, "hb_unicode_script") ||
        !lib->Resolve(table.combining_class, "hb_unicode_combining_class"))
      return nullptr;
    table.Funcs = table.funcs_get_default();
    return &table;
  }();
  return api;
}

// Combining marks by block, for when HarfBuzz's tables cannot be had.
constexpr TRange kCombiningBlocks[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};

enum THangulType : std::uint8_t { htNone, htL, htV, htT, htLV, htLVT };

THangulType HangulType(char32_t c) {
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C)) return htL;
  if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6)) return htV;
  if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB)) return htT;
  if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? htLV : htLVT;
  return htNone;
}

// Where a code point's grapheme cluster break class (UAX #29) is not what its general
// category gives (Grapheme_Cluster_Break of Unicode 15.0):
// Prepend: prepended concatenation marks (Cf) and the repha and prefixed letters (Lo).
constexpr TRange kPrepend[] = {
    {0x0600, 0x0605},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x0D4E, 0x0D4E},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x111C2, 0x111C3}, {0x1193F, 0x1193F},
    {0x11941, 0x11941}, {0x11A3A, 0x11A3A}, {0x11A84, 0x11A89}, {0x11D46, 0x11D46}, {0x11F02, 0x11F02},
};
// Spacing marks (Mc) that extend as non-spacing marks do (Other_Grapheme_Extend).
constexpr TRange kExtendingSpacingMarks[] = {
    {0x09BE, 0x09BE},   {0x09D7, 0x09D7},   {0x0B3E, 0x0B3E},   {0x0B57, 0x0B57},   {0x0BBE, 0x0BBE},
    {0x0BD7, 0x0BD7},   {0x0CC2, 0x0CC2},   {0x0CD5, 0x0CD6},   {0x0D3E, 0x0D3E},   {0x0D57, 0x0D57},
    {0x0DCF, 0x0DCF},   {0x0DDF, 0x0DDF},   {0x1B35, 0x1B35},   {0x302E, 0x302F},   {0x1133E, 0x1133E},
    {0x11357, 0x11357}, {0x114B0, 0x114B0}, {0x114BD, 0x114BD}, {0x115AF, 0x115AF}, {0x11930, 0x11930},
    {0x1D165, 0x1D165}, {0x1D16E, 0x1D172},
};
// Spacing marks (Mc) that start a cluster of their own: Myanmar, Tai Tham and Ahom vowel
// signs and tones.
constexpr TRange kUnjoinedSpacingMarks[] = {
    {0x102B, 0x102C}, {0x1038, 0x1038}, {0x1062, 0x1064},   {0x1067, 0x106D}, {0x1083, 0x1083},
    {0x1087, 0x108C}, {0x108F, 0x108F}, {0x109A, 0x109C},   {0x1A61, 0x1A61}, {0x1A63, 0x1A64},
    {0xAA7B, 0xAA7B}, {0xAA7D, 0xAA7D}, {0x11720, 0x11721},
};
// Unassigned default-ignorable code points, which break as controls do.
constexpr TRange kUnassignedIgnorable[] = {
    {0x2065, 0x2065}, {0xFFF0, 0xFFF8}, {0xE0000, 0xE0000}, {0xE0002, 0xE001F}, {0xE0080, 0xE00FF}, {0xE01F0, 0xE0FFF},
};

// The grapheme cluster break classes the rules below tell apart. Hangul syllables and
// jamo, regional indicators and pictographs are asked for by the rules themselves.
enum TGraphemeClass : std::uint8_t { gcOther, gcControl, gcExtend, gcZwj, gcSpacingMark, gcPrepend };

TGraphemeClass GraphemeClass(char32_t c) {
  switch (CharKind(c)) {
    case ckControl:
      return gcControl;
    case ckFormat:
      return InRanges(kPrepend, c) ? gcPrepend : gcControl;
    case ckExtend:
      return gcExtend;
    case ckZwj:
      return gcZwj;
    case ckSpacingMark:
      if (InRanges(kExtendingSpacingMarks, c)) return gcExtend;
      return InRanges(kUnjoinedSpacingMarks, c) ? gcOther : gcSpacingMark;
    case ckOther:
      break;
  }
  if (c == 0x0E33 || c == 0x0EB3) return gcSpacingMark;        // Thai and Lao sara am
  if (c >= 0x0600 && InRanges(kPrepend, c)) return gcPrepend;  // the letters, and all without HarfBuzz
  if (c >= 0x2065 && InRanges(kUnassignedIgnorable, c)) return gcControl;
  return gcOther;
}

// Indic conjuncts (Indic_Conjunct_Break of Unicode 15.1): a virama between two consonants
// of Devanagari, Bengali, Gujarati, Oriya, Telugu or Malayalam joins them into one cluster,
// with marks of a non-zero combining class (nukta) and ZWJ allowed around it.
enum TConjunctClass : std::uint8_t { ccNone, ccConsonant, ccExtend, ccLinker };
constexpr TRange kConjunctConsonants[] = {
    {0x0915, 0x0939}, {0x0958, 0x095F}, {0x0978, 0x097F}, {0x0995, 0x09A8}, {0x09AA, 0x09B0}, {0x09B2, 0x09B2},
    {0x09B6, 0x09B9}, {0x09DC, 0x09DD}, {0x09DF, 0x09DF}, {0x09F0, 0x09F1}, {0x0A95, 0x0AA8}, {0x0AAA, 0x0AB0},
    {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9}, {0x0AF9, 0x0AF9}, {0x0B15, 0x0B28}, {0x0B2A, 0x0B30}, {0x0B32, 0x0B33},
    {0x0B35, 0x0B39}, {0x0B5C, 0x0B5D}, {0x0B5F, 0x0B5F}, {0x0B71, 0x0B71}, {0x0C15, 0x0C28}, {0x0C2A, 0x0C39},
    {0x0C58, 0x0C5A}, {0x0D15, 0x0D3A},
};

bool IsConjunctConsonant(char32_t c) { return c >= 0x0915 && c <= 0x0D3A && InRanges(kConjunctConsonants, c); }

TConjunctClass ConjunctClass(char32_t c) {
  if (c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D) return ccLinker;
  if (IsConjunctConsonant(c)) return ccConsonant;
  if (c == 0x200D) return ccExtend;
  if (GraphemeClass(c) != gcExtend) return ccNone;
  // Marks of combining class 0 (most vowel signs) end a conjunct; without HarfBuzz's
  // tables, every mark of the combining blocks and none other is taken to have another.
  const THarfBuzzUnicode* hb = HarfBuzzUnicode();
  if (!hb) return InRanges(kCombiningBlocks, c) ? ccExtend : ccNone;
  return hb->combining_class(hb->Funcs, c) != HB_UNICODE_COMBINING_CLASS_NOT_REORDERED ? ccExtend : ccNone;
}

// GB9c: whether the consonant at text[pos] continues a conjunct: consonant, then marks
// and ZWJs with at least one virama among them.
bool ContinuesConjunct(std::u32string_view text, std::size_t pos) {
  bool linked = false;
  for (std::size_t i = pos; i > 0; --i) {
    switch (ConjunctClass(text[i - 1])) {
      case ccLinker:
        linked = true;
        break;
      case ccExtend:
        break;
      case ccConsonant:
        return linked;
      case ccNone:
        return false;
    }
  }
  return false;
}

}  // namespace

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool IsPlainCodePoint(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  return InRanges(kPlain, c);
}

bool MayBeRightToLeft(char32_t c) { return c >= 0x0590 && InRanges(kRightToLeft, c); }

TCharKind CharKind(char32_t c) {
  if (c < 0x80) return IsControl(c) ? ckControl : ckOther;
  // Known without HarfBuzz's tables: no mark, format character or control among them.
  if ((IsPlainCodePoint(c) && c != 0xAD) || IsUnshapedCjk(c)) return ckOther;
  if (c == 0x200D) return ckZwj;
  if (c == 0x200C || IsEmojiModifier(c) || (c >= 0xE0020 && c <= 0xE007F) || c == 0xFF9E || c == 0xFF9F)
    return ckExtend;
  const THarfBuzzUnicode* hb = HarfBuzzUnicode();
  if (!hb) {
    if (IsControl(c) || c == 0x2028 || c == 0x2029) return ckControl;
    if (InRanges(kCombiningBlocks, c)) return ckExtend;
    return IsDefaultIgnorable(c) ? ckFormat : ckOther;
  }
  switch (hb->general_category(hb->Funcs, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
      return ckControl;
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return ckFormat;
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return ckExtend;
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
      return ckSpacingMark;
    default:
      return ckOther;
  }
}

bool IsDefaultIgnorable(char32_t c) { return c >= 0xAD && InRanges(kDefaultIgnorable, c); }

std::uint32_t ScriptOf(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? ScriptTag("Latn") : kScriptCommon;
  if (IsIdeographic(c)) {  // known without HarfBuzz's tables
    if (c >= 0x3041 && c <= 0x3096) return ScriptTag("Hira");
    if (c >= 0x30A1 && c <= 0x30FA) return ScriptTag("Kana");
    if (c >= 0xAC00 && c <= 0xD7A3) return ScriptTag("Hang");
    if (c < 0x1B000 || c >= 0x20000) return ScriptTag("Hani");
  }
  if (IsUnshapedCjk(c)) return kScriptCommon;  // the punctuation and full-width forms
  if (IsPlainCodePoint(c)) {                   // Latin, Greek, Cyrillic by block; the symbols have none
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF)) return ScriptTag("Latn");
    if ((c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) || (c >= 0x1F00 && c <= 0x1FFF))
      return ScriptTag("Grek");
    if (c >= 0x400 && c <= 0x52F) return ScriptTag("Cyrl");
    return c == 0xAA || c == 0xBA ? ScriptTag("Latn") : kScriptCommon;
  }
  const THarfBuzzUnicode* hb = HarfBuzzUnicode();
  return hb ? static_cast<std::uint32_t>(hb->script(hb->Funcs, c)) : kScriptCommon;
}

bool IsCjkScript(std::uint32_t script) {
  return script == ScriptTag("Hani") || script == ScriptTag("Hira") || script == ScriptTag("Kana") ||
         script == ScriptTag("Hang") || script == ScriptTag("Bopo");
}

bool IsPlainScript(std::uint32_t script) {
  return script == ScriptTag("Latn") || script == ScriptTag("Grek") || script == ScriptTag("Cyrl") ||
         script == kScriptCommon || script == kScriptInherited;
}

bool IsCjk(char32_t c) { return c >= 0x1100 && InRanges(kCjk, c); }
bool IsKana(char32_t c) { return c >= 0x3040 && InRanges(kKana, c); }
bool IsHangul(char32_t c) { return c >= 0x1100 && InRanges(kHangul, c); }
bool IsIdeographic(char32_t c) { return c >= 0x3041 && InRanges(kIdeographic, c); }

bool IsUnshapedCjk(char32_t c) {
  return IsIdeographic(c) || (c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x303F) ||
         (c >= 0x30FB && c <= 0x30FF) || (c >= 0xFF01 && c <= 0xFF5E);
}

bool IsEmojiPresentation(char32_t c) { return c >= 0x231A && InRanges(kEmojiPresentation, c); }

bool IsExtendedPictographic(char32_t c) {
  return c >= 0xA9 && !IsEmojiModifier(c) && InRanges(kExtendedPictographic, c);
}

bool IsEmojiCluster(std::u32string_view cluster) {
  if (cluster.empty()) return false;
  if (IsRegionalIndicator(cluster[0])) return true;
  bool text = false, emoji = IsEmojiPresentation(cluster[0]);
  for (std::size_t i = 1; i < cluster.size(); ++i) {
    const char32_t c = cluster[i];
    if (c == 0xFE0E) text = true;
    if (c == 0xFE0F || c == 0x20E3 || IsEmojiModifier(c) || (c >= 0xE0020 && c <= 0xE007F)) emoji = true;
    if (c == 0x200D && i + 1 < cluster.size() && IsExtendedPictographic(cluster[i + 1])) emoji = true;
  }
  return emoji && !text;
}

bool IsGraphemeBoundary(std::u32string_view text, std::size_t pos) {
  if (pos == 0 || pos >= text.size()) return true;
  const char32_t p = text[pos - 1], c = text[pos];
  if (p < 0x80 && c < 0x80) return !(p == U'\r' && c == U'\n');  // GB3; ASCII is never joined otherwise
  if (p == U'\r' && c == U'\n') return false;
  const TGraphemeClass gp = GraphemeClass(p), gc = GraphemeClass(c);
  if (gp == gcControl || gc == gcControl) return true;  // GB4, GB5
  const THangulType hp = HangulType(p), hc = HangulType(c);
  if (hp == htL && (hc == htL || hc == htV || hc == htLV || hc == htLVT)) return false;  // GB6
  if ((hp == htLV || hp == htV) && (hc == htV || hc == htT)) return false;               // GB7
  if ((hp == htLVT || hp == htT) && hc == htT) return false;                             // GB8
  if (gc == gcExtend || gc == gcZwj || gc == gcSpacingMark) return false;                // GB9, GB9a
  if (gp == gcPrepend) return false;                                                     // GB9b
  if (IsConjunctConsonant(c) && ContinuesConjunct(text, pos)) return false;              // GB9c
  if (p == 0x200D && IsExtendedPictographic(c)) {                                        // GB11
    std::size_t i = pos - 1;
    while (i > 0 && GraphemeClass(text[i - 1]) == gcExtend) --i;
    if (i > 0 && IsExtendedPictographic(text[i - 1])) return false;
  }
  if (IsRegionalIndicator(p) && IsRegionalIndicator(c)) {  // GB12, GB13: flags pair up
    std::size_t count = 0;
    for (std::size_t i = pos; i > 0 && IsRegionalIndicator(text[i - 1]); --i) ++count;
    return count % 2 == 0;
  }
  return true;
}

std::size_t GraphemeEnd(std::u32string_view text, std::size_t pos) {
  std::size_t end = pos + 1;
  while (end < text.size() && !IsGraphemeBoundary(text, end)) ++end;
  return end;
}

std::size_t GraphemeStart(std::u32string_view text, std::size_t pos) {
  std::size_t start = pos - 1;
  while (start > 0 && !IsGraphemeBoundary(text, start)) --start;
  return start;
}

std::string_view GraphemePrefix(std::string_view utf8, std::size_t maxChars) {
  const std::string_view cut = Utf8CharPrefix(utf8, maxChars);
  if (cut.size() == utf8.size() || maxChars == 0) return cut;
  // The code points of the cut and the first one after it, when all are well formed;
  // malformed text is cut by characters alone.
  std::u32string points;
  for (std::size_t pos = 0; pos <= cut.size();) {
    char32_t cp = 0;
    const std::size_t n = Utf8Sequence(utf8, pos, cp);
    if (n == 0) return cut;
    points += cp;
    if (pos == cut.size()) break;
    pos += n;
  }
  std::size_t boundary = points.size() - 1;
  while (boundary > 0 && !IsGraphemeBoundary(points, boundary)) --boundary;
  return boundary == 0 ? cut : Utf8CharPrefix(utf8, boundary);
}

}  // namespace host
