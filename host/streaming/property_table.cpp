/*
 * Supplies the shared property types, the rule for what gets stored, lookup by name and the table
 * of TFont. Property rows point at the types, which are therefore statics, or entries of a map
 * that is never emptied, and keep their addresses. IsStored first asks the row's own condition and
 * then judges the value by the kind of its type.
 */
#include "host/streaming/property_table.h"

#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "host/core/color.h"
#include "host/graphics/font.h"
#include "host/streaming/form_lexer.h"

namespace host {
namespace {

TPropertyType IntegerType(std::string name, std::int64_t min, std::int64_t max) {
  return TPropertyType{std::move(name), pkInteger, min, max, {}};
}

}  // namespace

const TPropertyType& ShortIntType() {
  static const TPropertyType t = IntegerType("ShortInt", -128, 127);
  return t;
}
const TPropertyType& SmallIntType() {
  static const TPropertyType t = IntegerType("SmallInt", -32768, 32767);
  return t;
}
const TPropertyType& LongintType() {
  static const TPropertyType t =
      IntegerType("Longint", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  return t;
}
const TPropertyType& CardinalType() {
  // The upper bound, 4294967295, does not fit a signed 32-bit integer; ordinals travel as int64,
  // so it is held exactly.
  static const TPropertyType t = IntegerType("Cardinal", 0, std::numeric_limits<std::uint32_t>::max());
  return t;
}
const TPropertyType& BooleanType() {
  static const TPropertyType t{"Boolean", pkBoolean, 0, 1, {"False", "True"}};
  return t;
}
const TPropertyType& ColorType() {
  static const TPropertyType t{
      "TColor",
      pkColor,
      std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max(),
      {},
      [](std::string_view ident) -> std::optional<std::int64_t> { return IdentToColor(ident); },
      [](std::int64_t value) { return ColorToIdent(static_cast<TColor>(value)); }};
  return t;
}
const TPropertyType& StringType() {
  static const TPropertyType t{"string", pkString, 0, 0, {}};
  return t;
}
const TPropertyType& NotifyEventType() {
  static const TPropertyType t{"TNotifyEvent", pkEvent, 0, 0, {}};
  return t;
}
const TPropertyType& ObjectType(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TPropertyType>> types;
  // The map grows on demand, so lookup and insertion happen under the lock. The same name gives
  // the same object each time.
  std::lock_guard hold(lock);
  auto& t = types[name];
  if (!t) t = std::make_unique<TPropertyType>(TPropertyType{name, pkObject, 0, 0, {}});
  return *t;
}

bool TPropInfo::IsStored(const TPersistent& object) const {
  if (!StoredCondition(object)) return false;
  // Rows made by ObjectProperty and EventProperty have no Get, so their kinds must be decided
  // before the cases that call it. For an object, each sub-property then follows its own rule.
  switch (Type->Kind) {
    case pkObject:
      return true;
    case pkEvent:
      // A handler assigned by code has no name to write, so it is not stored.
      return !HandlerName(object).empty();
    case pkString:
    case pkComponent:
      return !Get(object).Text.empty();
    default:
      // Tag, with default 0, is skipped at 0 and written at 5; Left, without a default, is written
      // even at 0.
      return !Default || Get(object).Ordinal != *Default;
  }
}

const TPropInfo* TPropertyTable::Find(std::string_view name) const {
  // The first match wins, and the pointer returned is valid only as long as the table.
  for (const TPropInfo& row : FRows)
    if (SameText(row.Name, name)) return &row;
  return nullptr;
}

namespace {

// Size: the height in points at the font's pixels per inch, by TFont's Size rule. Never
// stored: the writer keeps Font.Height, which says the same. A size whose height would
// leave Height's range is refused.
TPropInfo SizeProperty() {
  TPropInfo p = OrdinalProperty("Size", SmallIntType(), &TFont::Size, &TFont::SetSize);
  p.Set = [](TPersistent& o, const TPropValue& v) {
    auto& font = static_cast<TFont&>(o);
    // The height is checked before it is narrowed to int, and the throw comes before SetHeight, so
    // a refused size leaves the font as it was.
    const std::int64_t height = TFont::PointsToHeight(v.Ordinal, font.PixelsPerInch());
    const TPropertyType& range = SmallIntType();
    if (height < range.Min || height > range.Max)
      throw EComponentError("a size of " + std::to_string(v.Ordinal) + " points is a height of " +
                            std::to_string(height) + " pixels at " + std::to_string(font.PixelsPerInch()) +
                            " pixels per inch, outside " + std::to_string(range.Min) + " to " +
                            std::to_string(range.Max));
    font.SetHeight(static_cast<int>(height));
  };
  // Without this condition Size, which has no default, would be written beside Height each time.
  p.Stored = [](const TPersistent&) { return false; };
  return p;
}

}  // namespace

const TPropertyTable& FontProperties() {
  static const TPropertyType styles{"TFontStyles", pkSet, 0, 0, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  static const TPropertyType pitch{"TFontPitch", pkEnumeration, 0, 0, {"fpDefault", "fpVariable", "fpFixed"}};
  static const TPropertyTable table({
      OrdinalProperty("Color", ColorType(), &TFont::Color, &TFont::SetColor),
      OrdinalProperty("Height", SmallIntType(), &TFont::Height, &TFont::SetHeight),
      StringProperty("Name", &TFont::Name, &TFont::SetName),
      OrdinalProperty("Pitch", pitch, &TFont::Pitch, &TFont::SetPitch, fpDefault),
      SizeProperty(),
      OrdinalProperty("Style", styles, &TFont::Style, &TFont::SetStyle),
  });
  return table;
}

}  // namespace host
