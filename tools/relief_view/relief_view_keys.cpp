/*
 * Holds the viewer's key bindings as one table and finds the row a key message asks for. Small
 * functions that change a label through its setters are stored in the kcShape rows as plain
 * function pointers, so a caller can run a row on whichever label it passes. Rows of other
 * commands carry only the command, which the caller must act on. The help texts sit in the same
 * rows, so matching, the usage text and the key table drawn over the form share one source.
 */
#include "tools/relief_view/relief_view_keys.h"

#include <algorithm>

namespace relief_view {
namespace {

using host::kmChar;
using host::kmKeyDown;
using relief_text::TReliefText;

// The modifier bits that count for a named key; FindKeyBinding masks a message's Shift with them,
// so other bits cannot stop a match.
constexpr host::TShiftState kModifiers = host::ssShift | host::ssCtrl | host::ssAlt;

// The enumerator by steps from value, wrapping within the Count values of E.
template <class E, int Count>
E Step(E value, int by) {
  // In C++ the remainder takes the sign of the dividend, so a step below 0 needs Count added and a
  // second remainder. With Count 5, stepping 0 by -1 gives -1, then 4.
  return static_cast<E>(((static_cast<int>(value) + by) % Count + Count) % Count);
}

// By is a template argument so that each direction is a function of its own, with the plain
// signature a row's Shape needs. The count is esFlying plus 1, so stepping never lands on an
// enumerator after esFlying.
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
  // Wraps both ways, as Step does: 350 plus 15 gives 5, and 5 minus 15 gives 350.
  l.SetAngle(static_cast<relief_text::TAngleRange>(((l.Angle() + ByDegrees) % 360 + 360) % 360));
}

// A depth by one step, kept within 0 to 10.
relief_text::TEffectDepth StepDepth(relief_text::TEffectDepth depth, int by) {
  // Worked out as int, so that a step below 0 is caught before the cast. The ends hold instead of
  // wrapping: 10 plus 1 stays 10.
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

// Width and height by steps, at least 1 pixel each.
template <int DW, int DH>
void Resize(TReliefText& l) {
  // The origin stays put; only the right and bottom edges move. A size held at 1 loses the rest of
  // the step: 5 wide less 8 becomes 1, and 8 wider then gives 9, so the opposite key does not
  // always restore it.
  l.SetBounds(l.Left(), l.Top(), std::max(1, l.Width() + DW), std::max(1, l.Height() + DH));
}

// One row; the line of the key table it starts, if any.
struct TLine {
  const char* Keys = nullptr;
  const char* Help = nullptr;
};

TKeyBinding Char(const char* keys, char c, TKeyCommand command, void (*shape)(TReliefText&), const char* help,
                 TLine line = {}) {
  return TKeyBinding{keys, kmChar, c, 0, 0, command, shape, help, line.Keys, line.Help};
}

// shift must be made of kModifiers bits only; with another bit in it the row could never equal the
// masked Shift of a message.
TKeyBinding Key(const char* keys, std::uint16_t key, host::TShiftState shift, TKeyCommand command,
                void (*shape)(TReliefText&), const char* help, TLine line = {}) {
  return TKeyBinding{keys, kmKeyDown, 0, key, shift, command, shape, help, line.Keys, line.Help};
}

}  // namespace

void FitToCaption(TReliefText& label) {
  // What lies left of or above the label's origin is never drawn: the bounds start there.
  const host::TRect ink = label.CaptionBounds();
  // The box is relative to the label's origin, so its right and bottom edges are the size needed.
  // A box from -3 to 40 gives width 40, not 43, and a right edge of 0 gives width 1.
  label.SetBounds(label.Left(), label.Top(), std::max(1, ink.Right), std::max(1, ink.Bottom));
}

// Built on the first call and const from then on, so pointers to its rows, such as FindKeyBinding
// returns, stay valid between calls.
const std::vector<TKeyBinding>& KeyBindings() {
  using host::ssCtrl;
  using host::ssShift;
  constexpr host::TShiftState ssCtrlShift = ssCtrl | ssShift;
  // Order matters: a row without line texts falls under the line begun above it, so a new row
  // belongs next to its partner. Matching takes the first row that fits, so a repeated key further
  // down would never be found. Rows of kcShape need a function; the others pass nullptr.
  static const std::vector<TKeyBinding> bindings{
      Char("e", 'e', kcShape, StepStyle<1>, "next EffectStyle", {"e / E", "next / previous EffectStyle"}),
      Char("E", 'E', kcShape, StepStyle<-1>, "previous EffectStyle"),
      Char("c", 'c', kcShape, StepScheme<1>, "next ColourScheme", {"c / C", "next / previous ColourScheme"}),
      Char("C", 'C', kcShape, StepScheme<-1>, "previous ColourScheme"),
      Char("r", 'r', kcShape, TurnAngle<15>, "Angle plus 15 degrees, wrapping within 0 to 359",
           {"r / R", "Angle plus / minus 15, wrapping within 0 to 359"}),
      Char("R", 'R', kcShape, TurnAngle<-15>, "Angle minus 15 degrees, wrapping within 0 to 359"),
      Char("]", ']', kcShape, StepDepthShadow<1>, "DepthShadow plus 1, at most 10",
           {"] / [", "DepthShadow plus / minus 1, within 0 to 10"}),
      Char("[", '[', kcShape, StepDepthShadow<-1>, "DepthShadow minus 1, at least 0"),
      Char("}", '}', kcShape, StepDepthHighlight<1>, "DepthHighlight plus 1, at most 10",
           {"} / {", "DepthHighlight plus / minus 1, within 0 to 10"}),
      Char("{", '{', kcShape, StepDepthHighlight<-1>, "DepthHighlight minus 1, at least 0"),
      Char("d", 'd', kcShape, TurnShadow, "DirectionShadow one step clockwise",
           {"d / D", "DirectionShadow / DirectionHighlight one step clockwise"}),
      Char("D", 'D', kcShape, TurnHighlight, "DirectionHighlight one step clockwise"),
      Char("b", 'b', kcShape, ToggleButton, "toggle AsButton", {"b", "toggle AsButton"}),
      Key("Left", host::VK_LEFT, 0, kcShape, Move<-1, 0>, "move 1 file pixel left",
          {"arrows, Shift+arrows", "move the label 1 file pixel, 8 file pixels"}),
      Key("Right", host::VK_RIGHT, 0, kcShape, Move<1, 0>, "move 1 file pixel right"),
      Key("Up", host::VK_UP, 0, kcShape, Move<0, -1>, "move 1 file pixel up"),
      Key("Down", host::VK_DOWN, 0, kcShape, Move<0, 1>, "move 1 file pixel down"),
      Key("Shift+Left", host::VK_LEFT, ssShift, kcShape, Move<-8, 0>, "move 8 file pixels left"),
      Key("Shift+Right", host::VK_RIGHT, ssShift, kcShape, Move<8, 0>, "move 8 file pixels right"),
      Key("Shift+Up", host::VK_UP, ssShift, kcShape, Move<0, -8>, "move 8 file pixels up"),
      Key("Shift+Down", host::VK_DOWN, ssShift, kcShape, Move<0, 8>, "move 8 file pixels down"),
      Key("Ctrl+Left", host::VK_LEFT, ssCtrl, kcShape, Resize<-1, 0>, "1 file pixel narrower",
          {"Ctrl+arrows, Ctrl+Shift+arrows", "resize the label by 1 file pixel, 8 file pixels (Right, Down: larger)"}),
      Key("Ctrl+Right", host::VK_RIGHT, ssCtrl, kcShape, Resize<1, 0>, "1 file pixel wider"),
      Key("Ctrl+Up", host::VK_UP, ssCtrl, kcShape, Resize<0, -1>, "1 file pixel shorter"),
      Key("Ctrl+Down", host::VK_DOWN, ssCtrl, kcShape, Resize<0, 1>, "1 file pixel taller"),
      Key("Ctrl+Shift+Left", host::VK_LEFT, ssCtrlShift, kcShape, Resize<-8, 0>, "8 file pixels narrower"),
      Key("Ctrl+Shift+Right", host::VK_RIGHT, ssCtrlShift, kcShape, Resize<8, 0>, "8 file pixels wider"),
      Key("Ctrl+Shift+Up", host::VK_UP, ssCtrlShift, kcShape, Resize<0, -8>, "8 file pixels shorter"),
      Key("Ctrl+Shift+Down", host::VK_DOWN, ssCtrlShift, kcShape, Resize<0, 8>, "8 file pixels taller"),
      Char("f", 'f', kcShape, FitToCaption, "fit the bounds to the caption and its relief, turned or not",
           {"f", "fit the bounds to the caption and its relief, turned or not"}),
      Key("Enter", host::VK_RETURN, 0, kcEditCaption, nullptr,
          "edit the caption: Enter commits, Shift+Enter breaks the line, Escape cancels",
          {"Enter / F2", "edit the caption (Enter commits, Shift+Enter breaks the line, Escape cancels)"}),
      Key("F2", host::VK_F1 + 1, 0, kcEditCaption, nullptr, "edit the caption, as Enter"),
      Char("n", 'n', kcNewLabel, nullptr, "a new label at the pointer, selected", {"n", "a new label at the pointer"}),
      Key("Ctrl+D", 'D', ssCtrl, kcDuplicate, nullptr, "a copy of the label 8 file pixels down and right",
          {"Ctrl+D", "a copy of the label 8 file pixels down and right"}),
      Key("Delete", host::VK_DELETE, 0, kcDelete, nullptr, "remove the label", {"Delete", "remove the label"}),
      Key("Tab", host::VK_TAB, 0, kcSelectNext, nullptr, "select the next label in creation order",
          {"Tab / Shift+Tab", "select the next / previous label"}),
      Key("Shift+Tab", host::VK_TAB, ssShift, kcSelectPrevious, nullptr, "select the previous label"),
      Key("Escape", host::VK_ESCAPE, 0, kcClearSelection, nullptr, "select no label", {"Escape", "select no label"}),
      Key("Ctrl+Z", 'Z', ssCtrl, kcUndo, nullptr, "undo the last change",
          {"Ctrl+Z / Ctrl+Shift+Z, Ctrl+Y", "undo / redo"}),
      Key("Ctrl+Shift+Z", 'Z', ssCtrlShift, kcRedo, nullptr, "redo the change undone"),
      Key("Ctrl+Y", 'Y', ssCtrl, kcRedo, nullptr, "redo the change undone"),
      Key("Ctrl+S", 'S', ssCtrl, kcSave, nullptr, "write the form back to FORM",
          {"Ctrl+S", "write the form back to FORM"}),
      Key("Ctrl+R", 'R', ssCtrl, kcReload, nullptr, "load FORM again, dropping the changes not saved",
          {"Ctrl+R", "load FORM again, dropping the changes not saved"}),
      Key("Ctrl+Q", 'Q', ssCtrl, kcQuit, nullptr, "close the window (asks first when changes are not saved)",
          {"Ctrl+Q", "close, asking first when changes are not saved"}),
      Char("?", '?', kcHelp, nullptr, "show these keys over the form until any key", {"? / F1", "show these keys"}),
      Key("F1", host::VK_F1, 0, kcHelp, nullptr, "show these keys, as ?"),
  };
  return bindings;
}

const TKeyBinding* FindKeyBinding(const host::TKeyMessage& message) {
  for (const TKeyBinding& b : KeyBindings()) {
    if (b.Kind != message.Kind) continue;
    // Shift is ignored because the character already shows its effect: Shift with e arrives as 'E'
    // and finds that row.
    if (b.Kind == kmChar && b.Char == message.Char && !(message.Shift & (host::ssCtrl | host::ssAlt))) return &b;
    // The modifiers must be equal, not merely present: Ctrl+Shift+Z passes over the Ctrl+Z row and
    // finds the redo row.
    if (b.Kind == kmKeyDown && b.Key == message.Key && (message.Shift & kModifiers) == b.Shift) return &b;
  }
  return nullptr;
}

}  // namespace relief_view
