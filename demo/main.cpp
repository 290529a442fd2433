// relief-demo: the demonstration program. It takes no command line and ends with exit
// code 0 when its window is closed, 1 when the window cannot be created (the error is
// shown in an error box and on standard error) and 255 when no window system can be
// reached (one line on standard error, before any window exists). When the connection to
// the X server is lost while it runs, the backend writes one line and ends it with 1.
// SIGTERM and SIGINT end it by the signal (the window library's, host/window/quit_signals.h).

#include <host/window/application.h>

#include <cstdio>
#include <exception>

#include "demo/form1.h"

namespace demo {
// The demonstration window; null until the application creates it.
TForm1* Form1 = nullptr;
}  // namespace demo

int main() {
  using host::Application;
  try {
    Application->Initialize();
  } catch (const host::EWindowSystemError& error) {
    std::fprintf(stderr, "relief-demo: %s\n", error.what());
    return 255;
  }
  try {
    Application->SetTitle("TReliefText");
    Application->CreateForm(demo::Form1);
  } catch (const std::exception& error) {
    Application->ShowException(error);
    return 1;
  }
  Application->Run();
  return 0;
}
