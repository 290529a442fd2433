#pragma once
// A mouse message as the window backend (or a test) delivers it to a form.

#include "host/core/types.h"

namespace host {

enum TMouseMessageKind : std::uint8_t { mmButtonDown, mmButtonUp, mmMove };

struct TMouseMessage {
  TMouseMessageKind Kind = mmMove;
  // The button pressed or released; ignored for a move.
  TMouseButton Button = mbLeft;
  // Key and button flags held at the time of the message (ssShift, ssAlt, ssCtrl, ssLeft,
  // ssRight, ssMiddle); ssDouble is added by the dispatch for the second press of a
  // double-click.
  TShiftState Shift = 0;
  // Pointer position in the receiving window's client coordinates; may lie outside it
  // while a control holds the capture.
  int X = 0, Y = 0;
  // True for the second press of a double-click.
  bool DoubleClick = false;
};

}  // namespace host
