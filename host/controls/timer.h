#pragma once
// TTimer: fires OnTimer every Interval milliseconds while Enabled, on the user-interface
// thread. The system timer behind it runs while Enabled is set, Interval is not 0 and an
// OnTimer handler is assigned; any change of the three restarts it.

#include <memory>
#include <stdexcept>

#include "host/core/component.h"
#include "host/core/types.h"

namespace host {

// The host ran out of a system resource; for timers: "Not enough timers available".
class EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where timers come from. The window backend provides real ones; the default service
// keeps the timers it was asked for and never fires them (headless programs fire a
// timer's handler themselves).
class TTimerService {
 public:
  virtual ~TTimerService();
  // Starts a periodic timer for the given timer object; returns an id, or 0 when no timer
  // is available.
  virtual int StartTimer(class TTimer* timer, unsigned intervalMs) = 0;
  virtual void StopTimer(int id) = 0;
};
// The service in use; never null. Setting null brings back the default.
TTimerService* TimerService();
void SetTimerService(TTimerService* service);

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  const char* ClassName() const override { return "TTimer"; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  unsigned Interval() const { return FIntervalMs; }
  void SetInterval(unsigned valueMs);
  // Assigning a handler (re)starts the timer; throws EOutOfResources when none is free.
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent handler);

  // One tick: runs OnTimer once if the timer is running (Enabled, a positive Interval and
  // a handler), as the system timer would; a stopped timer ignores it.
  void Timer();
  bool Running() const { return FTimerId != 0; }

 private:
  void UpdateTimer();
  bool FEnabled = true;
  unsigned FIntervalMs = 1000;
  TNotifyEvent FOnTimer;
  int FTimerId = 0;
};

}  // namespace host
