#pragma once
// TSdlTimerService: timers kept by the message loop itself, on SDL's millisecond clock.
// No other thread is involved: the loop asks how long it may sleep (until the next tick
// is due), waits that long for window events, and then runs every tick that has come
// due, each as one message, on the user-interface thread. A timer that falls behind by
// more than one interval skips the missed ticks rather than firing them in a burst.

#include <cstdint>
#include <map>

#include "host/controls/timer.h"

namespace host {

class TSdlTimerService final : public TTimerService {
 public:
  // Returns this service's own id for the timer (never reused).
  int StartTimer(TTimer* timer, unsigned intervalMs) override;
  void StopTimer(int id) override;

  // Milliseconds until the next tick is due (0 when one is due now), or -1 without timers.
  int MsUntilNextTick() const;
  // Runs OnTimer of every timer that is due, once each, in the order they come due. A
  // handler may start or stop timers, its own included.
  void RunDueTicks();

 private:
  struct TRunning {
    TTimer* Timer;
    std::uint64_t IntervalMs;
    std::uint64_t DueMs;  // on SDL_GetTicks64's clock
  };
  std::map<int, TRunning> FTimers;
  int FLastId = 0;
};

}  // namespace host
