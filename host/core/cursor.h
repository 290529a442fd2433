#pragma once
// Cursors of the host: a signed 16-bit number. The host's own cursors are the negative
// numbers below and crDefault; a form description names them as their constants do.

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

using TCursor = std::int16_t;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -5;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;

// The name of one of the cursors above ("crHandPoint"), or nothing.
std::optional<std::string_view> CursorToIdent(TCursor cursor);
// The cursor a name stands for ("crHandPoint"), or nothing for an unknown name.
std::optional<TCursor> IdentToCursor(std::string_view ident);

}  // namespace host
