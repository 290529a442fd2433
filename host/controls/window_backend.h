#pragma once
// The window-system side of a form. A form without a backend is headless: it still has
// a surface and paints into it (tests, relief-render). The form tells its backend what
// to show; the backend never paints controls itself.

#include <functional>
#include <memory>
#include <string>

#include "host/core/types.h"

namespace host {

class TForm;

class TWindowBackend {
 public:
  virtual ~TWindowBackend();
  // Copies the given client rectangle of the form's surface to the screen.
  virtual void Present(const TRect& clientRect) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Outer bounds of the window in screen pixels, frame and caption included.
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  // Makes the window another form's (a form taking over the window of one it replaces):
  // it shows that form's surface and sends its messages there from now on.
  virtual void SetForm(TForm& form) = 0;
};

// Makes the backend for a form whose handle is being created; set by the application
// when a window system is available. Without one, forms are headless.
using TWindowBackendFactory = std::function<std::unique_ptr<TWindowBackend>(TForm& form)>;
void SetWindowBackendFactory(TWindowBackendFactory factory);
const TWindowBackendFactory& WindowBackendFactory();

}  // namespace host
