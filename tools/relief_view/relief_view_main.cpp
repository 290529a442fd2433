// relief-view FORM: shows the form description FORM in a window, loads it again whenever
// it changes on disk, and shapes its labels with the keys (relief_view_keys.h); Ctrl+S
// writes it back. Exit codes: 0 when the window is closed, 2 for a bad command line or a
// FORM that cannot be read or loaded at start, 1 when the window system or the file watch
// cannot be had. Each with one line on standard error. SIGTERM and SIGINT end it by the
// signal, without asking (host/window/quit_signals.h).

#include <demo/form1.h>
#include <host/core/message_text.h>
#include <host/window/application.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/relief_view/relief_view.h"
#include "tools/relief_view/relief_view_file.h"
#include "tools/relief_view/relief_view_keys.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: relief-view FORM\n"
               "  Shows the form description FORM and loads it again whenever it changes.\n"
               "  Click a label to select it; then:\n");
  for (const relief_view::TKeyBinding& b : relief_view::KeyBindings())
    std::fprintf(out, "  %-12s %s\n", b.Keys, b.Help);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0' || (argv[1][0] == '-' && argv[1][1] != '\0')) {
    std::fprintf(stderr, "relief-view: expected one FORM file (relief-view --help)\n");
    return 2;
  }
  // A FORM that cannot be read is bad input, whether or not a window system is there.
  std::string text, unreadable;
  if (!relief_view::ReadWholeFile(argv[1], text, unreadable)) {
    std::fprintf(stderr, "relief-view: %s\n", host::EscapeControls(unreadable).c_str());
    return 2;
  }
  // The demonstration form's class, with its Timer1Timer, and the label's classes.
  demo::RegisterClasses();
  using host::Application;
  try {
    Application->SetTitle("relief-view");
    Application->Initialize();
  } catch (const host::EWindowSystemError& error) {
    std::fprintf(stderr, "relief-view: %s\n", host::EscapeControls(error.what()).c_str());
    return 1;
  }
  try {
    relief_view::TViewer viewer(argv[1], Application->ScreenPixelsPerInch());
    if (!viewer.Open()) return 2;
    relief_view::TFileWatcher watcher(argv[1]);
    const int watch = Application->WatchDescriptor(watcher.Descriptor(), [&] {
      if (watcher.Changed()) viewer.Reload();
    });
    Application->Run();
    Application->UnwatchDescriptor(watch);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relief-view: %s\n", host::EscapeControls(error.what()).c_str());
    return 1;
  }
  return 0;
}
