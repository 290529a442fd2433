// late_poll: a library the window tests preload into a program under test to send it a
// signal at the worst moment, between its loop's last look at its events and its sleep.
// At the first poll() that may sleep (a finite timeout, or several descriptors and none:
// an event loop's wait, not xcb's wait for one reply) once the file named by
// RELIEF_LATE_POLL_GO exists, it raises the signal RELIEF_LATE_POLL_SIGNAL in the calling
// thread, then sleeps in poll() as the program asked and appends "poll returned N" to the
// file RELIEF_LATE_POLL_LOG. A loop that the signal wakes returns at once with N > 0; one
// that keeps the signal in a flag sleeps out its timeout (N = 0) or for good.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

extern "C" int poll(pollfd* fds, nfds_t count, int timeoutMs) {
  using TPoll = int (*)(pollfd*, nfds_t, int);
  static const TPoll real = reinterpret_cast<TPoll>(dlsym(RTLD_NEXT, "poll"));
  static std::atomic<bool> raised{false};
  const bool sleeps = timeoutMs > 0 || (timeoutMs < 0 && count >= 2);
  const char* go = std::getenv("RELIEF_LATE_POLL_GO");
  if (!sleeps || raised.load() || !go || access(go, F_OK) != 0 || raised.exchange(true))
    return real(fds, count, timeoutMs);
  const char* signal = std::getenv("RELIEF_LATE_POLL_SIGNAL");
  std::raise(signal ? std::atoi(signal) : SIGTERM);
  const int result = real(fds, count, timeoutMs);
  if (const char* log = std::getenv("RELIEF_LATE_POLL_LOG")) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "poll returned %d\n", result);
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(length));
      close(fd);
    }
  }
  return result;
}
