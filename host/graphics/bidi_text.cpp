/*
 * Finds the direction of a line and the embedding levels of its characters through FriBiDi, whose
 * functions are looked up at run time. Both entry points first scan for characters that may run
 * right to left, so that plain left-to-right text does not load the library. When the library
 * cannot be used, lines count as left to right and levels stay at the base level of the direction
 * given.
 */
#include "host/graphics/bidi_text.h"

#include <fribidi.h>

#include <algorithm>

#include "host/graphics/shared_library.h"
#include "host/graphics/unicode_text.h"

namespace host {
namespace {

struct TFriBiDi {
  decltype(&fribidi_get_bidi_types) get_bidi_types = nullptr;
  decltype(&fribidi_get_bracket_types) get_bracket_types = nullptr;
  decltype(&fribidi_get_par_direction) get_par_direction = nullptr;
  decltype(&fribidi_get_par_embedding_levels_ex) get_par_embedding_levels_ex = nullptr;
};

const TFriBiDi* FriBiDi() {
  // Set up once, on the first call; a failure is remembered as null and not tried again. A table
  // missing one function is not handed out, so callers need no check for each pointer.
  static const TFriBiDi* api = []() -> const TFriBiDi* {
    const TSharedLibrary* lib =
        TSharedLibrary::Load("libfribidi.so.0", "right-to-left text is drawn in the order it is stored");
    if (!lib) return nullptr;
    static TFriBiDi table;
    if (!lib->Resolve(table.get_bidi_types, "fribidi_get_bidi_types") ||
        !lib->Resolve(table.get_bracket_types, "fribidi_get_bracket_types") ||
        !lib->Resolve(table.get_par_direction, "fribidi_get_par_direction") ||
        !lib->Resolve(table.get_par_embedding_levels_ex, "fribidi_get_par_embedding_levels_ex"))
      return nullptr;
    return &table;
  }();
  return api;
}

bool AnyRightToLeft(std::u32string_view text) { return std::any_of(text.begin(), text.end(), MayBeRightToLeft); }

std::vector<FriBidiCharType> BidiTypes(const TFriBiDi& fb, std::u32string_view text) {
  std::vector<FriBidiCharType> types(text.size());
  fb.get_bidi_types(reinterpret_cast<const FriBidiChar*>(text.data()), static_cast<FriBidiStrIndex>(text.size()),
                    types.data());
  return types;
}

}  // namespace

bool IsRightToLeftLine(std::u32string_view line) {
  if (!AnyRightToLeft(line)) return false;
  const TFriBiDi* fb = FriBiDi();
  if (!fb) return false;
  const std::vector<FriBidiCharType> types = BidiTypes(*fb, line);
  // A line without a strong character gives a neutral direction, not FRIBIDI_PAR_RTL, and so
  // counts as left to right.
  return fb->get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size())) == FRIBIDI_PAR_RTL;
}

std::vector<std::uint8_t> BidiLevels(std::u32string_view segment, bool rightToLeft) {
  const std::uint8_t base = rightToLeft ? 1 : 0;
  std::vector<std::uint8_t> levels(segment.size(), base);
  // A right-to-left segment goes on even if it is all Latin: "abc" there needs level 2, not the
  // base level 1.
  if (segment.empty() || (!rightToLeft && !AnyRightToLeft(segment))) return levels;
  const TFriBiDi* fb = FriBiDi();
  if (!fb) return levels;
  const std::vector<FriBidiCharType> types = BidiTypes(*fb, segment);
  std::vector<FriBidiBracketType> brackets(segment.size());
  fb->get_bracket_types(reinterpret_cast<const FriBidiChar*>(segment.data()),
                        static_cast<FriBidiStrIndex>(segment.size()), types.data(), brackets.data());
  std::vector<FriBidiLevel> resolved(segment.size());
  // Passed by address because FriBiDi may write it; set from the line's direction, since a segment
  // alone may suggest another one.
  FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fb->get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(segment.size()),
                                      &direction, resolved.data()) == 0)
    return levels;
  for (std::size_t i = 0; i < segment.size(); ++i) levels[i] = static_cast<std::uint8_t>(resolved[i]);
  // L1, its last part: white space and isolate controls at the end of the line take the
  // line's level (FriBiDi leaves this part to its reordering, which is ours).
  for (std::size_t i = segment.size(); i > 0; --i) {
    // The original character types decide here, and the first other character from the end stops
    // the walk, so inner spaces keep their resolved levels.
    const FriBidiCharType t = types[i - 1];
    if (!FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(t) && !FRIBIDI_IS_ISOLATE(t)) break;
    levels[i - 1] = base;
  }
  return levels;
}

}  // namespace host
