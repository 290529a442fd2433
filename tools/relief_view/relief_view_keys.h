#pragma once
// The keys of relief-view, as one table. A character key ("e", "}") is matched by the
// character typed, so the keyboard layout decides where it is; Ctrl or Alt held with it
// binds nothing. A named key ("Left", "Ctrl+S") is matched by its virtual key code and
// exactly the Shift, Ctrl and Alt keys the row names.
//
// Shaping rows change the selected label only through its setters, so every coupling rule
// of the label applies as it does in code: a depth or direction key makes the style
// esCustom, a scheme key sets the colours, AsButton on forces esRaised.

#include <host/controls/key_message.h>
#include <relief_text/relief_text.h>

#include <vector>

namespace relief_view {

enum TKeyCommand : std::uint8_t {
  kcShape,           // change the selected label
  kcClearSelection,  // select no label
  kcSave,            // write the form back to its file
};

struct TKeyBinding {
  const char* Keys;            // as the help and the README name it: "e", "Shift+Left"
  host::TKeyMessageKind Kind;  // kmChar: matched by Char; kmKeyDown: by Key and Shift
  char Char;
  std::uint16_t Key;
  host::TShiftState Shift;  // of ssShift, ssCtrl, ssAlt
  TKeyCommand Command;
  void (*Shape)(relief_text::TReliefText& label);  // kcShape only
  const char* Help;
};

const std::vector<TKeyBinding>& KeyBindings();
// The row a key message asks for, or null.
const TKeyBinding* FindKeyBinding(const host::TKeyMessage& message);

}  // namespace relief_view
