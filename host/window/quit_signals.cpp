#include "host/window/quit_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/core/notes.h"

namespace host {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// What the handler reads and writes: only values of sig_atomic_t and one descriptor.
volatile std::sig_atomic_t gReceived = 0;   // the first signal that came
volatile std::sig_atomic_t gLoopTakes = 0;  // whether the loop reads the pipe
int gWriteEnd = -1;                         // the pipe's write end while an instance lives

// While a modal box is open, this process's id, else 0. SDL shows its X11 box from a
// child process it forks and waits for: a child forked then dies with this process, so
// that no box outlives the program.
volatile pid_t gModalParent = 0;

void OnForkedChild() {
  if (gModalParent == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != gModalParent) _exit(1);  // the program ended before the line above
}

struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled[std::size(kSignals)] = {};

void SetDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Only async-signal-safe calls.
void OnQuitSignal(int signal) {
  if (!gReceived) gReceived = signal;
  if (!gLoopTakes) {
    // The signal is blocked while its handler runs: raised again, it is delivered with its
    // default action as the handler returns.
    SetDefaultAction(signal);
    raise(signal);
    return;
  }
  const int saved = errno;
  const char byte = 1;
  // A full pipe holds a byte already, which is all the loop needs.
  [[maybe_unused]] const ssize_t written = write(gWriteEnd, &byte, 1);
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals() {
  if (gWriteEnd >= 0) throw std::logic_error("the quit signals are caught once");
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    Note(std::string("relief-text: cannot make a pipe for SIGTERM and SIGINT (") + std::strerror(errno) +
         "); they end the program at once");
    return;
  }
  FReadEnd = ends[0];
  gWriteEnd = ends[1];
  gReceived = 0;
  gLoopTakes = 0;
  static const bool forkHandled = pthread_atfork(nullptr, nullptr, OnForkedChild) == 0;
  (void)forkHandled;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction current {};
    sigaction(kSignals[i], nullptr, &current);
    // Ignored (or taken by someone else) at start: left as it is.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    // One handler at a time; interrupted calls (a file's writes) go on.
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    gInstalled[i] = sigaction(kSignals[i], &action, &gPrevious[i]) == 0;
  }
}

TQuitSignals::~TQuitSignals() {
  if (FReadEnd < 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (gInstalled[i]) {
      sigaction(kSignals[i], &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
  gLoopTakes = 0;
  close(gWriteEnd);
  close(FReadEnd);
  gWriteEnd = -1;
}

void TQuitSignals::SetLoopTakesThem(bool value) { gLoopTakes = value ? 1 : 0; }

int TQuitSignals::Take() {
  if (FReadEnd < 0) return gReceived;
  char bytes[64];
  while (read(FReadEnd, bytes, sizeof bytes) > 0) {
  }
  return gReceived;
}

int TQuitSignals::Received() { return gReceived; }

void TQuitSignals::EndIfReceived() {
  const int signal = gReceived;
  if (!signal) return;
  std::fflush(nullptr);
  SetDefaultAction(signal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action of both signals ends the process
}

TQuitSignals::TModal::TModal() : FLoopTookThem(gLoopTakes != 0), FModalParent(gModalParent) {
  // From here a signal ends the process; one that came before, not yet taken, ends it now.
  gLoopTakes = 0;
  gModalParent = getpid();
  EndIfReceived();
}

TQuitSignals::TModal::~TModal() {
  gModalParent = FModalParent;
  gLoopTakes = FLoopTookThem ? 1 : 0;
}

}  // namespace host
