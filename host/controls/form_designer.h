#pragma once
// TFormDesigner: a designer attached to a form. It sees the form's mouse and key messages
// before the form's controls do and may consume them (a click selects a control instead of
// pressing it), and it draws marks over the form on the screen after every present. The
// marks never reach the form's surface: images and renders of the form never show them.

#include "host/controls/key_message.h"
#include "host/controls/mouse_message.h"

typedef struct _cairo cairo_t;

namespace host {

class TFormDesigner {
 public:
  // Returns true when the designer consumed the message: the form's controls never see it.
  // The designer may destroy the form in these calls; the form touches nothing of itself
  // after them.
  virtual bool IsDesignMouse(const TMouseMessage& message) = 0;
  virtual bool IsDesignKey(const TKeyMessage& message) = 0;
  // Draws over the form's client area on the screen; cr is in client coordinates and
  // clipped to the part just presented.
  virtual void PaintOverlay(cairo_t* cr) = 0;

 protected:
  ~TFormDesigner() = default;
};

}  // namespace host
