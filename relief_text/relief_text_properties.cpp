#include "relief_text/relief_text_properties.h"

#include <host/streaming/class_registry.h>
#include <host/streaming/host_properties.h>

#include "relief_text/relief_text.h"

namespace relief_text {
namespace {

using namespace host;

const TPropertyType& DirectionType() {
  static const TPropertyType t{
      "TEffectDirection",
      pkEnumeration,
      0,
      0,
      {"edNone", "edUp", "edUpRight", "edRight", "edDownRight", "edDown", "edDownLeft", "edLeft", "edUpLeft"}};
  return t;
}
const TPropertyType& StyleType() {
  static const TPropertyType t{
      "TEffectStyle", pkEnumeration, 0, 0, {"esNone", "esCustom", "esRaised", "esSunken", "esShadow", "esFlying"}};
  return t;
}
const TPropertyType& SchemeType() {
  static const TPropertyType t{
      "TColourScheme", pkEnumeration, 0, 0, {"csCustom", "csText", "csWindows", "csEmbossed", "csGold", "csSteel"}};
  return t;
}
// The two subranges: a description holds values within them; code may set any value of
// the fields' width, which paints without harm.
const TPropertyType& DepthType() {
  static const TPropertyType t{"TEffectDepth", pkInteger, 0, 10, {}};
  return t;
}
const TPropertyType& AngleType() {
  static const TPropertyType t{"TAngleRange", pkInteger, 0, 359, {}};
  return t;
}

std::vector<TPropInfo> Rows() {
  std::vector<TPropInfo> rows = LabelLeadingProperties();
  using R = TReliefText;
  std::vector<TPropInfo> own{
      OrdinalProperty("DepthHighlight", DepthType(), &R::DepthHighlight, &R::SetDepthHighlight, 1),
      OrdinalProperty("DepthShadow", DepthType(), &R::DepthShadow, &R::SetDepthShadow, 1),
      OrdinalProperty("DirectionHighlight", DirectionType(), &R::DirectionHighlight, &R::SetDirectionHighlight,
                      edUpLeft),
      OrdinalProperty("DirectionShadow", DirectionType(), &R::DirectionShadow, &R::SetDirectionShadow, edDownRight),
      OrdinalProperty("ColourHighlight", ColorType(), &R::ColourHighlight, &R::SetColourHighlight, clWhite),
      OrdinalProperty("ColourShadow", ColorType(), &R::ColourShadow, &R::SetColourShadow, clBlack),
      OrdinalProperty("EffectStyle", StyleType(), &R::EffectStyle, &R::SetEffectStyle, esRaised),
      OrdinalProperty("ColourScheme", SchemeType(), &R::ColourScheme, &R::SetColourScheme, csWindows),
      OrdinalProperty("AsButton", BooleanType(), &R::AsButton, &R::SetAsButton, false),
      OrdinalProperty("Angle", AngleType(), &R::Angle, &R::SetAngle, 0),
  };
  rows.insert(rows.end(), own.begin(), own.end());
  std::vector<TPropInfo> trailing = LabelTrailingProperties(false);
  // What a label shows survives a write and a read. The constructor leaves the label
  // transparent and off its parent's font, against the declared defaults (False, True), so
  // Transparent and ParentFont are stored whatever their values. Color is stored whenever
  // the label does not take its parent's colour, clWindow included: a form of another
  // colour would otherwise give the label its own colour on reading.
  for (TPropInfo& row : trailing)
    if (row.Name == "Transparent" || row.Name == "ParentFont" || row.Name == "Color") row.Default.reset();
  rows.insert(rows.end(), trailing.begin(), trailing.end());
  return rows;
}

}  // namespace

const TPropertyTable& ReliefTextProperties() {
  static const TPropertyTable table(Rows());
  return table;
}

void RegisterClasses() {
  // Once, whichever threads ask first.
  [[maybe_unused]] static const bool registered = [] {
    RegisterClass({"TReliefText",
                   [](TComponent* owner) -> TComponent* { return new TReliefText(owner); },
                   &ReliefTextProperties(),
                   {},
                   {}});
    return true;
  }();
}

}  // namespace relief_text
