#pragma once
// TApplication: the program as a whole. It connects to the window system, creates the
// forms it owns, runs the message loop until its main form closes and then destroys the
// forms. The one instance is the global Application.
//
// Without Initialize() the application is headless: forms get no window, timers never
// fire and Run() returns at once (tests and tools use it so).

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/controls/form.h"
#include "host/core/component.h"

union SDL_Event;

namespace host {

class TQuitSignals;
class TSdlTimerService;

// The window system could not be reached; the message names the reason.
class EWindowSystemError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TApplication : public TComponent, public TFormOwner {
 public:
  TApplication();
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // Host preparation: connects to the window system, so that forms get windows and
  // timers tick, and asks the screen for its pixels per inch. Throws EWindowSystemError
  // when no window system can be reached, before any window exists. From here SIGTERM and
  // SIGINT are caught (TQuitSignals; SDL installs no handlers): until Run() they end the
  // process at once. Calling it again does nothing.
  void Initialize();
  bool Initialized() const { return FInitialized; }

  // The screen's logical pixels per inch, which the forms the application creates are
  // scaled to, as Initialize() asked the window system (TWindowSystem): on X11 the
  // desktop's Xft.dpi, on Wayland kDefaultPixelsPerInch times the outputs' largest scale
  // factor; kDefaultPixelsPerInch when nothing says otherwise or before Initialize().
  int ScreenPixelsPerInch() const override { return FScreenPixelsPerInch; }

  // The program's title: the caption of error boxes and the name the window system
  // knows the program by.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value);

  // Creates a form of class T (constructed with this application as owner) into
  // reference. The reference holds the new object before its constructor runs; if the
  // constructor throws, the reference is reset to null, the partly built form is freed
  // and the exception goes on to the caller. The first form created becomes the main
  // form; its window is created here and stays hidden until Run().
  template <class T>
  void CreateForm(T*& reference);

  TForm* MainForm() const { return FMainForm; }
  // Makes form the main form in place of the current one (a program that replaces its
  // window's form, as a viewer reloading a description does): Run() goes on with it, and
  // ends when it closes. The application does not take it over; whoever owns form tells
  // the application when it closes (TFormOwner::FormClosed) and replaces it here before
  // destroying it.
  void SetMainForm(TForm* form) { FMainForm = form; }
  // Shows the main form and handles messages (paint, mouse, keys, timer ticks, watched
  // descriptors) one at a time, sleeping while there are none, until the main form closes
  // or Terminate() is called; then destroys the forms it owns. Whenever the messages
  // waiting are done, the main form paints what they left invalid (deferred repaints).
  // SIGTERM and SIGINT end it as Terminate() does, wherever the loop is; once the forms are
  // destroyed the process then ends by that signal, and Run() does not return. Returns at
  // once without a main form or a window system.
  void Run();
  // Handles every message already waiting, without sleeping.
  void ProcessMessages();
  // Has Run() call onReadable, between messages on this thread, whenever fd is readable
  // (a file watch, a pipe). onReadable must consume what made fd readable, and fd must stay
  // open until it is unwatched. Returns an id for UnwatchDescriptor(). The loop sleeps in
  // poll() on the window system's connection, the quit signals' pipe, the descriptors and
  // the next timer tick; where the connection cannot be polled it wakes every
  // kWatchFallbackMs to look.
  int WatchDescriptor(int fd, std::function<void()> onReadable);
  void UnwatchDescriptor(int id);
  static constexpr int kWatchFallbackMs = 50;
  // Ends Run() once the message being handled is done.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }

  // Reports an error that ends the program: one line on standard error, then a modal
  // error box captioned with Title(), when a window system is connected.
  void ShowException(const std::exception& error);
  // Asks a question in a modal box captioned with Title(): text above one button per
  // label, left to right; Enter chooses defaultButton and Escape cancelButton. Returns the
  // index of the button chosen, or cancelButton when no box can be shown (no window
  // system). While the box is open the loop handles nothing else, and SIGTERM or SIGINT
  // end the process at once, the box with it (as while ShowException's box is open).
  int Ask(const std::string& text, const std::vector<std::string>& buttons, int defaultButton, int cancelButton);

  // Called by a form when it closes; closing the main form ends Run().
  void FormClosed(TForm* form) override;

 private:
  void FormCreated(TForm* form);
  void Dispatch(const SDL_Event& event);
  // Waits for one window event, the next timer tick or a watched descriptor, and handles
  // what came.
  void WaitAndDispatch();
  void WaitOnDescriptors(int sleepMs);

  struct TWatch {
    int Fd;
    std::function<void()> OnReadable;
  };
  std::map<int, TWatch> FWatches;
  int FLastWatchId = 0;

  std::string FTitle;
  TForm* FMainForm = nullptr;
  int FScreenPixelsPerInch = kDefaultPixelsPerInch;
  bool FInitialized = false;
  bool FTerminated = false;
  TSdlTimerService* FTimers = nullptr;
  std::unique_ptr<TQuitSignals> FQuitSignals;
};

extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  // Allocate, publish, then construct: the form's own code may already use reference.
  void* memory = ::operator new(sizeof(T));
  reference = static_cast<T*>(memory);
  try {
    ::new (memory) T(this);
  } catch (...) {
    // The constructed parts are already destroyed; only the memory is left.
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  FormCreated(reference);
}

}  // namespace host
