#include "tools/relief_view/relief_view_keys.h"

namespace relief_view {
namespace {

using host::kmChar;
using host::kmKeyDown;
using relief_text::TReliefText;

constexpr host::TShiftState kModifiers = host::ssShift | host::ssCtrl | host::ssAlt;

// The enumerator by steps from value, wrapping within the Count values of E.
template <class E, int Count>
E Step(E value, int by) {
  return static_cast<E>(((static_cast<int>(value) + by) % Count + Count) % Count);
}

template <int By>
void StepStyle(TReliefText& l) {
  l.SetEffectStyle(Step<relief_text::TEffectStyle, relief_text::esFlying + 1>(l.EffectStyle(), By));
}

template <int By>
void StepScheme(TReliefText& l) {
  l.SetColourScheme(Step<relief_text::TColourScheme, relief_text::csSteel + 1>(l.ColourScheme(), By));
}

template <int ByDegrees>
void TurnAngle(TReliefText& l) {
  l.SetAngle(static_cast<relief_text::TAngleRange>(((l.Angle() + ByDegrees) % 360 + 360) % 360));
}

// A depth by one step, kept within 0 to 10.
relief_text::TEffectDepth StepDepth(relief_text::TEffectDepth depth, int by) {
  const int stepped = depth + by;
  return static_cast<relief_text::TEffectDepth>(stepped < 0 ? 0 : stepped > 10 ? 10 : stepped);
}

template <int By>
void StepDepthShadow(TReliefText& l) {
  l.SetDepthShadow(StepDepth(l.DepthShadow(), By));
}

template <int By>
void StepDepthHighlight(TReliefText& l) {
  l.SetDepthHighlight(StepDepth(l.DepthHighlight(), By));
}

void TurnShadow(TReliefText& l) { l.SetDirectionShadow(relief_text::NextClockwise(l.DirectionShadow())); }
void TurnHighlight(TReliefText& l) { l.SetDirectionHighlight(relief_text::NextClockwise(l.DirectionHighlight())); }
void ToggleButton(TReliefText& l) { l.SetAsButton(!l.AsButton()); }

template <int DX, int DY>
void Move(TReliefText& l) {
  l.SetBounds(l.Left() + DX, l.Top() + DY, l.Width(), l.Height());
}

TKeyBinding Char(const char* keys, char c, void (*shape)(TReliefText&), const char* help) {
  return TKeyBinding{keys, kmChar, c, 0, 0, kcShape, shape, help};
}

TKeyBinding Key(const char* keys, std::uint16_t key, host::TShiftState shift, TKeyCommand command,
                void (*shape)(TReliefText&), const char* help) {
  return TKeyBinding{keys, kmKeyDown, 0, key, shift, command, shape, help};
}

}  // namespace

const std::vector<TKeyBinding>& KeyBindings() {
  using host::ssShift;
  static const std::vector<TKeyBinding> bindings{
      Char("e", 'e', StepStyle<1>, "next EffectStyle"),
      Char("E", 'E', StepStyle<-1>, "previous EffectStyle"),
      Char("c", 'c', StepScheme<1>, "next ColourScheme"),
      Char("C", 'C', StepScheme<-1>, "previous ColourScheme"),
      Char("r", 'r', TurnAngle<15>, "Angle plus 15 degrees, wrapping within 0 to 359"),
      Char("R", 'R', TurnAngle<-15>, "Angle minus 15 degrees, wrapping within 0 to 359"),
      Char("]", ']', StepDepthShadow<1>, "DepthShadow plus 1, at most 10"),
      Char("[", '[', StepDepthShadow<-1>, "DepthShadow minus 1, at least 0"),
      Char("}", '}', StepDepthHighlight<1>, "DepthHighlight plus 1, at most 10"),
      Char("{", '{', StepDepthHighlight<-1>, "DepthHighlight minus 1, at least 0"),
      Char("d", 'd', TurnShadow, "DirectionShadow one step clockwise"),
      Char("D", 'D', TurnHighlight, "DirectionHighlight one step clockwise"),
      Char("b", 'b', ToggleButton, "toggle AsButton"),
      Key("Left", host::VK_LEFT, 0, kcShape, Move<-1, 0>, "move 1 pixel left"),
      Key("Right", host::VK_RIGHT, 0, kcShape, Move<1, 0>, "move 1 pixel right"),
      Key("Up", host::VK_UP, 0, kcShape, Move<0, -1>, "move 1 pixel up"),
      Key("Down", host::VK_DOWN, 0, kcShape, Move<0, 1>, "move 1 pixel down"),
      Key("Shift+Left", host::VK_LEFT, ssShift, kcShape, Move<-8, 0>, "move 8 pixels left"),
      Key("Shift+Right", host::VK_RIGHT, ssShift, kcShape, Move<8, 0>, "move 8 pixels right"),
      Key("Shift+Up", host::VK_UP, ssShift, kcShape, Move<0, -8>, "move 8 pixels up"),
      Key("Shift+Down", host::VK_DOWN, ssShift, kcShape, Move<0, 8>, "move 8 pixels down"),
      Key("Escape", host::VK_ESCAPE, 0, kcClearSelection, nullptr, "select no label"),
      Key("Ctrl+S", 'S', host::ssCtrl, kcSave, nullptr, "write the form back to FORM"),
  };
  return bindings;
}

const TKeyBinding* FindKeyBinding(const host::TKeyMessage& message) {
  for (const TKeyBinding& b : KeyBindings()) {
    if (b.Kind != message.Kind) continue;
    if (b.Kind == kmChar && b.Char == message.Char && !(message.Shift & (host::ssCtrl | host::ssAlt))) return &b;
    if (b.Kind == kmKeyDown && b.Key == message.Key && (message.Shift & kModifiers) == b.Shift) return &b;
  }
  return nullptr;
}

}  // namespace relief_view
