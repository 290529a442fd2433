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
  // Draws over the form's client area on the screen, and on the band below it; cr is in
  // client coordinates and clipped to the part just presented.
  virtual void PaintOverlay(cairo_t* cr) = 0;
  // The height in pixels of a band the designer draws below the form's client area (a
  // status bar): the window is that much taller than the client area, and the band is
  // never part of the form or its surface. 0: none. When it changes, the designer calls
  // TForm::DesignerChanged().
  virtual int BandHeight() const { return 0; }
  // Asked when the user closes the window: false keeps it open. The designer may replace
  // the form in this call (a save that reloads it); the window then closes the new one.
  virtual bool CloseQuery() { return true; }

 protected:
  ~TFormDesigner() = default;
};

}  // namespace host
