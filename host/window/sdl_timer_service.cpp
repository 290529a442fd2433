/*
 * Keeps the running timers in a map by id and works out from their due times how long the loop may
 * wait and which handlers to run. Each due time is an absolute reading of SDL_GetTicks64, set by
 * StartTimer and moved on by RunDueTicks.
 */
#include "host/window/sdl_timer_service.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace host {

int TSdlTimerService::StartTimer(TTimer* timer, unsigned intervalMs) {
  const int id = ++FLastId;
  // An interval of 0 becomes 1 ms; otherwise the timer would stay due and the loop could not
  // sleep.
  const std::uint64_t interval = std::max<std::uint64_t>(1, intervalMs);
  FTimers[id] = TRunning{timer, interval, SDL_GetTicks64() + interval};
  return id;
}

void TSdlTimerService::StopTimer(int id) { FTimers.erase(id); }

int TSdlTimerService::MsUntilNextTick() const {
  if (FTimers.empty()) return -1;
  std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
  for (const auto& [id, running] : FTimers) due = std::min(due, running.DueMs);
  const std::uint64_t now = SDL_GetTicks64();
  if (due <= now) return 0;
  return static_cast<int>(std::min<std::uint64_t>(due - now, std::numeric_limits<int>::max()));
}

void TSdlTimerService::RunDueTicks() {
  const std::uint64_t now = SDL_GetTicks64();
  std::vector<std::pair<std::uint64_t, int>> due;
  for (const auto& [id, running] : FTimers)
    if (running.DueMs <= now) due.emplace_back(running.DueMs, id);
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    // An earlier handler may have stopped this timer.
    auto it = FTimers.find(id);
    if (it == FTimers.end()) continue;
    TRunning& running = it->second;
    running.DueMs += running.IntervalMs;
    // Started for 1000 with interval 100: run at 1050 it is next due at 1100, run at 1350 at 1450.
    if (running.DueMs <= now) running.DueMs = now + running.IntervalMs;
    TTimer* timer = running.Timer;
    timer->Timer();  // last: the handler may stop or destroy the timer
  }
}

}  // namespace host
