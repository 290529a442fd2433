#pragma once
// TQuitSignals: how a program of the window library ends on SIGTERM and SIGINT: promptly,
// whatever it is doing when they come, and by the signal itself, so that its parent sees it
// terminated by SIGTERM or SIGINT (a shell's 143 or 130, which also stops a script on
// Ctrl+C). TApplication makes the one instance when it connects to the window system and
// tells SDL to install no handlers of its own; programs need do nothing.
//
// While the application loop runs, the handler writes the signal to a pipe the loop
// watches. That wakes the loop wherever it sleeps, and a signal cannot slip in between the
// loop's last look and its sleep as one kept in a flag can (SDL's own handlers keep one,
// which only SDL's event calls read). The loop ends after the message being handled (a
// file being written is finished), the forms are destroyed and the signal is raised again
// with its default action. Where no loop can take the signal (start-up, and a modal box,
// which runs a loop of its own), the handler ends the process at once by the signal's
// default action.
//
// A signal that is ignored when the program starts (SIGINT for a background job of a
// shell script) stays ignored, as SDL's handlers also leave it. Used on the user-interface
// thread; the handler itself may run on any thread.

namespace host {

class TQuitSignals {
 public:
  // Catches SIGTERM and SIGINT from now on; until SetLoopTakesThem(true) they end the
  // process at once. Made once. When no pipe can be had, catches nothing (a note says so):
  // the signals keep their default action, which ends the process at once.
  TQuitSignals();
  // Puts the handlers found back.
  ~TQuitSignals();
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

  // Readable once a signal came while the loop takes them; read by Take(). -1 when the
  // signals are not caught.
  int Descriptor() const { return FReadEnd; }
  // Whether a signal goes to Descriptor() (true) or ends the process at once (false).
  void SetLoopTakesThem(bool value);
  // Empties Descriptor(); returns the signal that came (SIGTERM or SIGINT), or 0.
  int Take();

  // The signal that came, or 0.
  static int Received();
  // When a signal came, ends the process by it, with its default action; else returns.
  static void EndIfReceived();

  // While one lives, the loop cannot run (a modal box is open): a signal ends the process
  // at once, and one that came before it, not yet taken by the loop, ends it now. A child
  // process forked meanwhile (SDL shows its X11 box from one) is ended with the program.
  // Without a TQuitSignals no signal is caught, and it only does the last.
  class TModal {
   public:
    TModal();
    ~TModal();
    TModal(const TModal&) = delete;
    TModal& operator=(const TModal&) = delete;

   private:
    bool FLoopTookThem;
    int FModalParent;
  };

 private:
  int FReadEnd = -1;
};

}  // namespace host
