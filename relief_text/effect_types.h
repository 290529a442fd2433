#pragma once
// The value types of the relief-text label and its two constant tables' row types.

#include <cstdint>

#include <host/core/color.h>

namespace relief_text {

// Pixels per unit step of an offset, 0 to 10 by contract (not enforced).
using TEffectDepth = std::int8_t;
// Whole degrees counter-clockwise, 0 to 359 by contract (not enforced).
using TAngleRange = std::int16_t;

enum TEffectDirection : std::uint8_t {
  edNone,
  edUp,
  edUpRight,
  edRight,
  edDownRight,
  edDown,
  edDownLeft,
  edLeft,
  edUpLeft
};

enum TEffectStyle : std::uint8_t { esNone, esCustom, esRaised, esSunken, esShadow, esFlying };

enum TColourScheme : std::uint8_t { csCustom, csText, csWindows, csEmbossed, csGold, csSteel };

// A unit step in device pixels, y growing downwards.
struct TDirectionOffset {
  std::int8_t dx = 0, dy = 0;
  bool operator==(const TDirectionOffset&) const = default;
};

// The unit offset of a direction; (0, 0) for a value outside edNone..edUpLeft.
TDirectionOffset DirectionOffset(TEffectDirection direction);

// The next direction clockwise: edUp to edUpRight and on round, edUpLeft back to edUp;
// edNone also becomes edUp.
constexpr TEffectDirection NextClockwise(TEffectDirection d) {
  return d == edUpLeft ? edUp : static_cast<TEffectDirection>(d + 1);
}

// One entry of a scheme colour table: the colours a scheme gives the highlight copy, the
// shadow copy and the face text.
struct TSchemeColours {
  host::TColor Highlight = host::clWhite;
  host::TColor Shadow = host::clBlack;
  host::TColor Text = host::clGray;
  bool operator==(const TSchemeColours&) const = default;
};

}  // namespace relief_text
