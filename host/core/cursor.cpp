/*
 * Translates between cursor numbers and their identifiers by searching one constant table from its
 * first row, so both directions agree; a number or name without a row gives nothing.
 */
#include "host/core/cursor.h"

#include "host/core/ident_table.h"

namespace host {
namespace {

struct TNamedCursor {
  TCursor Value;
  std::string_view Name;
};

// A new cursor constant needs a row here, or neither lookup knows it. The array takes its size
// from the rows.
constexpr TNamedCursor kNamedCursors[] = {
    {crDefault, "crDefault"},
    {crNone, "crNone"},
    {crArrow, "crArrow"},
    {crCross, "crCross"},
    {crIBeam, "crIBeam"},
    {crSize, "crSize"},
    {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},
    {crNo, "crNo"},
    {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"},
};

}  // namespace

std::optional<std::string_view> CursorToIdent(TCursor cursor) { return IdentOfValue(kNamedCursors, cursor); }

std::optional<TCursor> IdentToCursor(std::string_view ident) { return ValueOfIdent(kNamedCursors, ident); }

}  // namespace host
