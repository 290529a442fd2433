#pragma once
// TSdlTimerService: timers over SDL's timer thread. A tick never runs a handler on that
// thread: it posts one SDL user event carrying the timer's id, and the message loop
// hands the event to HandleEvent(), which runs the timer's OnTimer on the user-interface
// thread. A tick still queued when its timer stops is dropped.

#include <cstdint>
#include <map>

#include "host/timer.h"

union SDL_Event;

namespace host {

class TSdlTimerService final : public TTimerService {
 public:
  // Needs SDL's timer subsystem initialised; registers the tick event type.
  TSdlTimerService();
  // Stops every timer still running.
  ~TSdlTimerService() override;

  // Returns this service's own id for the timer (never reused), or 0 when SDL has no
  // timer to give.
  int StartTimer(TTimer* timer, unsigned intervalMs) override;
  void StopTimer(int id) override;

  // Runs the tick that event carries; returns false when event is no tick of this service.
  bool HandleEvent(const SDL_Event& event);

 private:
  struct TRunning {
    int SdlId;
    TTimer* Timer;
  };
  std::map<int, TRunning> FTimers;
  int FLastId = 0;
};

}  // namespace host
