// Mouse dispatch of TWinControl: capture, click order and double-clicks.

#include "host/controls/win_control.h"

#include <algorithm>

namespace host {

TControl* TWinControl::ControlAtPos(int X, int Y) const {
  // Children are painted from the front of the list, so the last one lies on top and is tried
  // first. Hidden and disabled children let the message through to whatever is beneath.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || !c->Enabled()) continue;
    const TRect b = c->BoundsRect();
    if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) return c;
  }
  return nullptr;
}

bool TWinControl::Holds(const TControl* control) const {
  // Compares pointers without following them, so it can be asked about a control that a handler
  // has just freed.
  return control == this || std::find(FControls.begin(), FControls.end(), control) != FControls.end();
}

void TWinControl::MouseMessage(const TMouseMessage& message) {
  if (PreviewMouse(message)) return;
  TControl* target = FCapture ? FCapture : ControlAtPos(message.X, message.Y);
  if (!target) target = this;
  // A child at Left 100 gets x = 30 for message.X 130, and -10 for 90 while it holds the capture.
  const int x = target == this ? message.X : message.X - target->Left();
  const int y = target == this ? message.Y : message.Y - target->Top();
  TShiftState shift = message.Shift;
  const TControlStyle style = target->ControlStyle();

  switch (message.Kind) {
    case mmMove:
      target->MouseMove(shift, x, y);
      break;

    case mmButtonDown:
      if (message.Button == mbLeft) {
        if (style.Contains(csCaptureMouse)) FCapture = target == this ? nullptr : target;
        // The second press of a double-click clears FClicked, so its release fires no Click: the
        // full order is MouseDown, Click, MouseUp, DblClick, MouseDown, MouseUp.
        FClicked = (!message.DoubleClick && style.Contains(csClickEvents)) ? target : nullptr;
      }
      if (message.DoubleClick) {
        shift |= ssDouble;
        // Only the left button's double-click is a double-click event; the other buttons'
        // second presses are plain presses that carry ssDouble.
        if (message.Button == mbLeft && style.Contains(csDoubleClicks)) {
          target->DblClick();
          if (!Holds(target)) return;
        }
      }
      target->MouseDown(message.Button, shift, x, y);
      break;

    case mmButtonUp:
      if (message.Button == mbLeft) {
        // Capture and click state are cleared before any handler runs; target was already chosen
        // with the capture in force.
        FCapture = nullptr;
        const bool clicked = FClicked == target;
        FClicked = nullptr;
        const TRect client = target->ClientRect();
        // A captured control also gets releases outside itself, and this test keeps those from
        // counting as clicks.
        if (clicked && x >= client.Left && x < client.Right && y >= client.Top && y < client.Bottom) {
          target->Click();
          if (!Holds(target)) return;
        }
      }
      target->MouseUp(message.Button, shift, x, y);
      break;
  }
}

}  // namespace host
