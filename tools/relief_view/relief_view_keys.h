#pragma once
// The keys of relief-view, as one table. A character key ("e", "}") is matched by the
// character typed, so the keyboard layout decides where it is; Ctrl or Alt held with it
// binds nothing. A named key ("Left", "Ctrl+S") is matched by its virtual key code and
// exactly the Shift, Ctrl and Alt keys the row names.
//
// Shaping rows change the selected label only through its setters, so every coupling rule
// of the label applies as it does in code: a depth or direction key makes the style
// esCustom, a scheme key sets the colours, AsButton on forces esRaised.
//
// Places and sizes are in file pixels: the form's pixels as its file holds them, at the
// pixels per inch it was designed for. The viewer applies the rows to the form as designed
// and shows the result as loading scales it, so on a screen the form is scaled for a step
// of one file pixel is as many screen pixels as the scale (2 at 192 pixels per inch for a
// form designed at 96), and every place shown is one the file can hold.

#include <host/controls/key_message.h>
#include <relief_text/relief_text.h>

#include <vector>

namespace relief_view {

enum TKeyCommand : std::uint8_t {
  kcShape,           // change the selected label (Shape)
  kcClearSelection,  // select no label
  kcSelectNext,      // select the next label in creation order
  kcSelectPrevious,  // select the previous one
  kcEditCaption,     // edit the selected label's caption in place
  kcNewLabel,        // a new label at the pointer
  kcDelete,          // remove the selected label
  kcDuplicate,       // a copy of the selected label, 8 file pixels down and right
  kcUndo,            // undo the last change
  kcRedo,            // redo the last change undone
  kcSave,            // write the form back to its file
  kcReload,          // load the file again, dropping the changes not saved
  kcHelp,            // show the keys over the form
  kcQuit,            // close the window, asking first when changes are not saved
};

struct TKeyBinding {
  const char* Keys;            // as --help names it: "e", "Shift+Left"
  host::TKeyMessageKind Kind;  // kmChar: matched by Char; kmKeyDown: by Key and Shift
  char Char;
  std::uint16_t Key;
  host::TShiftState Shift;  // of ssShift, ssCtrl, ssAlt
  TKeyCommand Command;
  void (*Shape)(relief_text::TReliefText& label);  // kcShape only
  const char* Help;
  // The line of the key table shown over the form (and in the README) that this row
  // starts, keys and meaning ("e / E", "next / previous EffectStyle"); null for a row on
  // the line of the row before it.
  const char* LineKeys;
  const char* LineHelp;
};

const std::vector<TKeyBinding>& KeyBindings();
// Sets the label's bounds to the box its caption's layers cover (CaptionBounds()), from
// its own origin: a turned caption is then seen whole. Width and Height stay at least 1.
void FitToCaption(relief_text::TReliefText& label);
// The row a key message asks for, or null.
const TKeyBinding* FindKeyBinding(const host::TKeyMessage& message);

}  // namespace relief_view
