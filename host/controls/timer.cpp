#include "host/controls/timer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// Timers that fire only when a program fires them (relief-render's --ticks); forms on any
// number of threads may start them at once.
class THeadlessTimerService final : public TTimerService {
 public:
  int StartTimer(TTimer*, unsigned) override { return FNextId.fetch_add(1, std::memory_order_relaxed) + 1; }
  void StopTimer(int) override {}

 private:
  std::atomic<int> FNextId = 0;
};

std::atomic<TTimerService*>& CurrentService() {
  static std::atomic<TTimerService*> service = nullptr;
  return service;
}

THeadlessTimerService& DefaultService() {
  static THeadlessTimerService service;
  return service;
}

// RELIEF_NO_TIMERS=1 makes every timer start fail, as on a host whose timers are used up.
bool TimersWithheld() {
  const char* value = std::getenv("RELIEF_NO_TIMERS");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

TTimerService::~TTimerService() = default;

TTimerService* TimerService() {
  TTimerService* s = CurrentService().load();
  return s ? s : &DefaultService();
}

void SetTimerService(TTimerService* service) { CurrentService().store(service); }

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  FEnabled = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned valueMs) {
  if (valueMs == FIntervalMs) return;
  FIntervalMs = valueMs;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (FTimerId != 0) TimerService()->StopTimer(FTimerId);
  FTimerId = 0;
  if (FIntervalMs != 0 && FEnabled && FOnTimer) {
    FTimerId = TimersWithheld() ? 0 : TimerService()->StartTimer(this, FIntervalMs);
    if (FTimerId == 0) throw EOutOfResources("Not enough timers available");
  }
}

void TTimer::Timer() {
  if (FTimerId != 0 && FOnTimer) FOnTimer(this);
}

}  // namespace host
