/*
 * Keeps the settings of a label drawn with a highlight and a shadow copy of its text: a direction,
 * depth and colour for each copy, and an angle. A style and a colour scheme are presets, read from
 * constant tables and applied through the same setters that callers use. Changing one direction,
 * depth or colour directly moves the style or scheme to its custom value; two flags, raised while
 * a preset is applied, hold that switch back. In button mode the mouse handlers move the label
 * between esRaised and esSunken.
 */
#include "relief_text/relief_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace relief_text {
namespace {

using namespace host;

// Unit offsets indexed by the ordinal of TEffectDirection.
constexpr std::array<TDirectionOffset, 9> kDirectionOffsets{{
    {0, 0},    // edNone
    {0, -1},   // edUp
    {1, -1},   // edUpRight
    {1, 0},    // edRight
    {1, 1},    // edDownRight
    {0, 1},    // edDown
    {-1, 1},   // edDownLeft
    {-1, 0},   // edLeft
    {-1, -1},  // edUpLeft
}};

// The scheme table, indexed by the ordinal of TColourScheme. Only the csCustom row changes,
// and each label keeps its own (FCustomColours), which starts as a copy of csWindows; the
// csCustom row here is never read.
constexpr std::array<TSchemeColours, 6> kSchemes{{
    {clWhite, clBlack, clGray},    // csCustom
    {clWhite, clGray, clBlack},    // csText
    {clWhite, clBlack, clGray},    // csWindows
    {clWhite, clBlack, clSilver},  // csEmbossed
    {clYellow, clBlack, clOlive},  // csGold
    {clAqua, clNavy, clTeal},      // csSteel
}};

// A style's preset, applied column by column from left to right; an empty value is left
// unchanged.
struct TStylePreset {
  std::optional<TEffectDirection> DirectionHighlight, DirectionShadow;
  std::optional<TEffectDepth> DepthHighlight, DepthShadow;
  bool HighlightTakesShadowColour;
  std::optional<bool> AsButton;
};

// Indexed by the ordinal of TEffectStyle. esRaised and esSunken leave AsButton empty because a
// button moves between them with the mouse; the false in the other rows ends button mode.
constexpr std::array<TStylePreset, 6> kStylePresets{{
    {edNone, edNone, 0, 0, false, false},           // esNone
    {{}, {}, {}, {}, false, false},                 // esCustom
    {edUpLeft, edDownRight, 1, 1, false, {}},       // esRaised
    {edDownRight, edUpLeft, 1, 1, false, {}},       // esSunken
    {edNone, edDownRight, 0, 2, false, false},      // esShadow
    {edDownRight, edDownRight, 1, 5, true, false},  // esFlying
}};

}  // namespace

TDirectionOffset DirectionOffset(TEffectDirection direction) {
  const auto index = static_cast<std::size_t>(direction);
  return index < kDirectionOffsets.size() ? kDirectionOffsets[index] : TDirectionOffset{};
}

TReliefText::TReliefText(TComponent* AOwner) : TCustomLabel(AOwner) {
  // The fields are written directly, without the setters. They must agree with the esRaised preset
  // and the csWindows row, since selecting either on a new label returns early and would not
  // correct a difference.
  FCustomColours = kSchemes[csWindows];
  FDepthHighlight = 1;
  FDepthShadow = 1;
  FDirectionHighlight = edUpLeft;
  FDirectionShadow = edDownRight;
  FEffectStyle = esRaised;
  FColourScheme = csWindows;
  FColourHighlight = Entry(FColourScheme)->Highlight;
  FFont->SetColor(Entry(FColourScheme)->Text);
  FColourShadow = Entry(FColourScheme)->Shadow;
  FAsButton = false;
  FAngle = 0;
  FApplyingStyle = false;
  FApplyingColours = false;
  FDegToRad = 0.017453292519943295;
  FAngleCos = 1.0;
  FAngleSin = 0.0;
  SetAutoSize(false);
  SetTransparent(true);
  FFont->SetName("Times New Roman");
  FFont->SetSize(20);
}

// For csCustom this points at the label's own row, which the colour setters write to, so what it
// points at can change under a caller that keeps it. Null for a value outside the enumeration.
const TSchemeColours* TReliefText::Entry(TColourScheme scheme) const {
  if (scheme == csCustom) return &FCustomColours;
  const auto index = static_cast<std::size_t>(scheme);
  return index < kSchemes.size() ? &kSchemes[index] : nullptr;
}

TSchemeColours TReliefText::SchemeColours(TColourScheme scheme) const {
  const TSchemeColours* entry = Entry(scheme);
  return entry ? *entry : FCustomColours;
}

void TReliefText::SetDepthHighlight(TEffectDepth value) {
  if (value == FDepthHighlight) return;
  FDepthHighlight = value;
  // The new depth survives this call because the esCustom row has no directions or depths, but
  // that row does end button mode: depth 3 set on a raised button leaves depth 3, esCustom and
  // FAsButton false.
  if (!FApplyingStyle) SetEffectStyle(esCustom);
  Repaint();
}

void TReliefText::SetDepthShadow(TEffectDepth value) {
  if (value == FDepthShadow) return;
  FDepthShadow = value;
  if (!FApplyingStyle) SetEffectStyle(esCustom);
  Repaint();
}

void TReliefText::SetDirectionHighlight(TEffectDirection value) {
  if (value == FDirectionHighlight) return;
  FDirectionHighlight = value;
  if (!FApplyingStyle) SetEffectStyle(esCustom);
  Repaint();
}

void TReliefText::SetDirectionShadow(TEffectDirection value) {
  if (value == FDirectionShadow) return;
  FDirectionShadow = value;
  if (!FApplyingStyle) SetEffectStyle(esCustom);
  Repaint();
}

void TReliefText::SetColourHighlight(TColor value) {
  if (value == FColourHighlight) return;
  FColourHighlight = value;
  FCustomColours.Highlight = value;
  // The custom row still holds the last scheme's other colours, so a clWhite highlight set under
  // csGold gives clWhite, clBlack and clOlive.
  if (!FApplyingColours) SetColourScheme(csCustom);
  Repaint();
}

void TReliefText::SetColourShadow(TColor value) {
  if (value == FColourShadow) return;
  FColourShadow = value;
  FCustomColours.Shadow = value;
  if (!FApplyingColours) SetColourScheme(csCustom);
  Repaint();
}

void TReliefText::SetEffectStyle(TEffectStyle value) {
  if (value == FEffectStyle) return;
  // Without the flags the first setter below that changes a value would switch to esCustom or
  // csCustom halfway through the preset.
  FApplyingStyle = true;
  FApplyingColours = true;
  FEffectStyle = value;
  // Under a table scheme this takes back the shadow colour that esFlying gave the highlight.
  if (const TSchemeColours* entry = Entry(FColourScheme)) SetColourHighlight(entry->Highlight);
  const auto index = static_cast<std::size_t>(value);
  if (index < kStylePresets.size()) {
    const TStylePreset& preset = kStylePresets[index];
    if (preset.DirectionHighlight) SetDirectionHighlight(*preset.DirectionHighlight);
    if (preset.DirectionShadow) SetDirectionShadow(*preset.DirectionShadow);
    if (preset.DepthHighlight) SetDepthHighlight(*preset.DepthHighlight);
    if (preset.DepthShadow) SetDepthShadow(*preset.DepthShadow);
    if (preset.HighlightTakesShadowColour)
      if (const TSchemeColours* entry = Entry(FColourScheme)) SetColourHighlight(entry->Shadow);
    // No row holds true here, so SetAsButton does not call back into this method and clear the
    // flags early.
    if (preset.AsButton) SetAsButton(*preset.AsButton);
  }
  FApplyingStyle = false;
  FApplyingColours = false;
}

void TReliefText::SetColourScheme(TColourScheme value) {
  if (value == FColourScheme) return;
  FApplyingColours = true;
  FColourScheme = value;
  // A value outside the enumeration has no entry: it is stored and changes no colour.
  if (const TSchemeColours* entry = Entry(value)) {
    // Copied because for csCustom the entry is FCustomColours itself, which the setters below
    // write to.
    const TSchemeColours colours = *entry;
    SetColourHighlight(colours.Highlight);
    FFont->SetColor(colours.Text);
    SetColourShadow(colours.Shadow);
    if (value != csCustom) FCustomColours = colours;
  }
  FApplyingColours = false;
}

void TReliefText::SetAsButton(bool value) {
  if (value == FAsButton) return;
  FAsButton = value;
  // FAsButton stays true through this call, as the esRaised row leaves it alone. Turning button
  // mode off keeps the current style.
  if (value) SetEffectStyle(esRaised);
}

void TReliefText::SetAngle(TAngleRange value) {
  if (value == FAngle) return;
  FAngle = value;
  FAngleCos = std::cos(static_cast<double>(FAngle) * FDegToRad);
  FAngleSin = std::sin(static_cast<double>(FAngle) * FDegToRad);
  // A return to angle 0 does not bring the earlier alignment back.
  if (FAngle != 0) SetAlignment(taLeftJustify);
  Invalidate();
}

void TReliefText::FitToCaption() {
  const TRect box = CaptionBounds();
  // Uses the right and bottom edges, not the box's own width and height: a box from 2 to 50 gives
  // width 50.
  SetBounds(Left(), Top(), std::max(0, box.Right), std::max(0, box.Bottom));
}

bool TReliefText::PointerInside(int X, int Y) const {
  return X >= 0 && X <= ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

void TReliefText::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FAsButton) {
    TCustomLabel::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft && FEffectStyle != esSunken && Enabled()) SetEffectStyle(esSunken);
}

void TReliefText::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FAsButton) {
    TCustomLabel::MouseMove(Shift, X, Y);
    return;
  }
  // Dragging off the label raises it and dragging back sinks it again; moves that leave the style
  // unchanged return early in SetEffectStyle without a repaint.
  if (Shift == ssLeft) SetEffectStyle(PointerInside(X, Y) ? esSunken : esRaised);
}

void TReliefText::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FAsButton) {
    TCustomLabel::MouseUp(Button, Shift, X, Y);
    return;
  }
  if (PointerInside(X, Y)) SetEffectStyle(esRaised);
}

}  // namespace relief_text
