#pragma once
// TReliefText: a label that paints its caption three times, a shadow copy, a highlight
// copy and the face, the copies moved by a depth in one of eight directions, so that the
// text looks raised, sunken, shadowed, flying or engraved. It can turn its caption by
// whole degrees and can behave as a push button.
//
// Property coupling. Every setter compares first and returns at once for an equal value:
// nothing is stored, coupled or repainted. A changed value is stored and then
// - a depth or direction switches EffectStyle to esCustom (unless a style is being
//   applied) and repaints at once;
// - a highlight or shadow colour is written into the custom entry of the scheme table,
//   switches ColourScheme to csCustom (unless colours are being applied) and repaints at
//   once;
// - EffectStyle sets the scheme's highlight colour, then its preset of directions, depths
//   (and, for some styles, highlight colour and AsButton) through their setters;
// - ColourScheme sets the highlight, font and shadow colours of its entry and, for a
//   scheme other than csCustom, copies that entry into the custom entry;
// - AsButton True applies esRaised;
// - Angle recomputes AngleCos and AngleSin, forces left alignment when not 0, and asks
//   for a deferred repaint.
// EffectStyle, ColourScheme and AsButton ask for no repaint of their own; the values they
// change ask for theirs. Repaints follow the host contract (host/controls/control.h):
// nothing happens while the label has no parent surface.
//
// With AsButton set, the mouse hooks switch between esRaised and esSunken:
//   raised --left press, enabled--------------------> sunk
//   raised --move, only left held, pointer inside---> sunk
//   sunk   --move, only left held, pointer outside--> raised
//   sunk   --release of any button, pointer inside--> raised
// Everything else leaves the style alone. "Inside" includes the column X = Width and the
// row Y = Height. Without AsButton the hooks fire OnMouseDown, OnMouseMove, OnMouseUp.
//
// Painting. Flat (Angle 0), each layer is the caption word-wrapped by DrawText in the
// client rectangle moved by the layer's offset. Turned, each layer is one line of text
// turned by Angle about the point (C, C) of the label's own space, where C is half the
// width of the caption followed by three spaces; Width, Height and Alignment do not move
// it, so a turned label wants a square of about 2C a side. The layer offsets are 0 or more
// in both axes. CaptionBounds() gives the area the layers cover.
//
// Threads: a label belongs to one thread at a time, as its form does; different labels
// (on different forms or none) may be painted on different threads at once, in parallel,
// with the fonts and caches behind them shared (host/host.h states the host's contract).
//
// Any cairo program can draw a label (host::TGraphicControl::PaintTo); no form is needed:
//
//   relief_text::TReliefText label(nullptr);
//   label.SetCaption("Hello");
//   label.SetColourScheme(relief_text::csGold);
//   label.FitToCaption();       // bounds from CaptionBounds(), Left and Top kept
//   label.PaintTo(cr, 20, 10);  // top-left corner at (20, 10) in cr's user space

#include <host/host.h>

#include <array>
#include <string>

#include "relief_text/effect_types.h"

namespace relief_text {

class TReliefText : public host::TCustomLabel {
 public:
  explicit TReliefText(host::TComponent* AOwner);
  const char* ClassName() const override { return "TReliefText"; }

  TEffectDepth DepthHighlight() const { return FDepthHighlight; }
  void SetDepthHighlight(TEffectDepth value);
  TEffectDepth DepthShadow() const { return FDepthShadow; }
  void SetDepthShadow(TEffectDepth value);
  TEffectDirection DirectionHighlight() const { return FDirectionHighlight; }
  void SetDirectionHighlight(TEffectDirection value);
  TEffectDirection DirectionShadow() const { return FDirectionShadow; }
  void SetDirectionShadow(TEffectDirection value);
  host::TColor ColourHighlight() const { return FColourHighlight; }
  void SetColourHighlight(host::TColor value);
  host::TColor ColourShadow() const { return FColourShadow; }
  void SetColourShadow(host::TColor value);
  TEffectStyle EffectStyle() const { return FEffectStyle; }
  void SetEffectStyle(TEffectStyle value);
  TColourScheme ColourScheme() const { return FColourScheme; }
  void SetColourScheme(TColourScheme value);
  bool AsButton() const { return FAsButton; }
  void SetAsButton(bool value);
  TAngleRange Angle() const { return FAngle; }
  void SetAngle(TAngleRange value);

  // Read-only views of the inner state.
  bool ApplyingStyle() const { return FApplyingStyle; }
  bool ApplyingColours() const { return FApplyingColours; }
  double DegToRad() const { return FDegToRad; }
  double AngleCos() const { return FAngleCos; }
  double AngleSin() const { return FAngleSin; }
  // An opaque label paints its whole bounds only flat; turned, it fills just the polygon
  // around its text, so its repaints erase first, as a transparent label's do.
  bool CoversBounds() const override { return !Transparent() && FAngle == 0; }
  // This label's entry for a scheme; csCustom gives the custom entry. A value outside the
  // enumeration gives the custom entry too.
  TSchemeColours SchemeColours(TColourScheme scheme) const;

  // The area the caption's three layers cover, in the label's own pixels, whatever the
  // label's Width and Height. Flat: from (0, 0), the caption's extent as DrawText
  // measures it (lines broken only at line breaks) grown by the largest layer offset in
  // each axis. Turned: the bounding box of the three turned text boxes (and, unless
  // Transparent, of the background polygon); its left or top may be negative, and what
  // lies there is clipped away by the label's own bounds, as on a form.
  host::TRect CaptionBounds() const;
  // Sizes the label to its caption: Left and Top stay, Width and Height become the right
  // and bottom edges of CaptionBounds() (0 where an edge lies left of or above the
  // origin), so the label shows every layer. A turned box that starts left of or above the
  // origin keeps that part out of sight, as CaptionBounds() says. Repaints as SetBounds
  // does; call it again after a change of caption, font or relief.
  void FitToCaption();

 protected:
  void Paint() override;
  void MouseDown(host::TMouseButton Button, host::TShiftState Shift, int X, int Y) override;
  void MouseMove(host::TShiftState Shift, int X, int Y) override;
  void MouseUp(host::TMouseButton Button, host::TShiftState Shift, int X, int Y) override;

 private:
  struct TLayer {
    host::TPoint Offset;
    host::TColor Colour;
    bool Copy;  // the shadow and the highlight copy the face (TCanvas::TextCopy)
  };
  struct TGeometry;
  // The layers and the turned geometry of one paint, measured on canvas, whose font it
  // sets to the label's font (turned by Angle when Angle is not 0).
  TGeometry Geometry(host::TCanvas& canvas) const;
  // The corners of the turned background: the text box grown by 7 x 5 about (C, C).
  std::array<host::TPoint, 4> BackgroundCorners(const TGeometry& g) const;
  // The DrawText format of flat painting: the alignment, DT_EXPANDTABS and DT_WORDBREAK.
  unsigned FlatFormat() const;
  // Replaces the canvas font's handle by a copy turned by angleDegrees, output
  // precision OUT_TT_ONLY_PRECIS, every other field as read. The font colour stays.
  void RotateCanvasFont(host::TCanvas& canvas, int angleDegrees) const;
  // Inclusive at both ends: X = ClientWidth and Y = ClientHeight count as inside.
  bool PointerInside(int X, int Y) const;
  // The scheme table entry for a scheme (csCustom: this label's own), or null for a value
  // outside the enumeration.
  const TSchemeColours* Entry(TColourScheme scheme) const;

  TEffectDepth FDepthHighlight;
  TEffectDepth FDepthShadow;
  TEffectDirection FDirectionHighlight;
  TEffectDirection FDirectionShadow;
  host::TColor FColourHighlight;
  host::TColor FColourShadow;
  TEffectStyle FEffectStyle;
  TColourScheme FColourScheme;
  bool FAsButton;
  TAngleRange FAngle;
  bool FApplyingStyle;
  bool FApplyingColours;
  TSchemeColours FCustomColours;  // the custom entry of the scheme table
  double FDegToRad;
  double FAngleCos;
  double FAngleSin;
};

}  // namespace relief_text
