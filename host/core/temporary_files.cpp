#include "host/core/temporary_files.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

namespace host {
namespace {

constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};

// The listed names; a handler reads them while the program may be listing others, so
// every slot is an atomic pointer, which a signal handler may read.
std::array<std::atomic<const char*>, kMaxTemporaryFiles> gListed{};
static_assert(std::atomic<const char*>::is_always_lock_free, "a signal handler reads the list");

// Removes every listed file, then ends the process with the signal as the default action
// would have: the signal is unblocked in the handler and raised again under SIG_DFL.
void RemoveListedAndReraise(int signal) {
  for (std::atomic<const char*>& slot : gListed)
    if (const char* path = slot.load()) ::unlink(path);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(signal, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

// Takes over the signals left at their default action, once.
void TakeOverDefaultSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal : kSignals) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = RemoveListedAndReraise;
      sigemptyset(&ours.sa_mask);
      for (const int other : kSignals) sigaddset(&ours.sa_mask, other);
      ours.sa_flags = 0;
      ::sigaction(signal, &ours, nullptr);
    }
  });
}

}  // namespace

TTemporarySignalBlock::TTemporarySignalBlock() {
  sigset_t block;
  sigemptyset(&block);
  for (const int signal : kSignals) sigaddset(&block, signal);
  ::pthread_sigmask(SIG_BLOCK, &block, &FSaved);
}

TTemporarySignalBlock::~TTemporarySignalBlock() { ::pthread_sigmask(SIG_SETMASK, &FSaved, nullptr); }

int ListTemporaryFile(const char* path) {
  TakeOverDefaultSignals();
  for (std::size_t i = 0; i < gListed.size(); ++i) {
    const char* empty = nullptr;
    if (gListed[i].compare_exchange_strong(empty, path)) return static_cast<int>(i);
  }
  return -1;
}

void UnlistTemporaryFile(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < gListed.size())
    gListed[static_cast<std::size_t>(slot)].store(nullptr);
}

}  // namespace host
