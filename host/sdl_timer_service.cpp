#include "host/sdl_timer_service.h"

#include <SDL.h>

#include <atomic>

namespace host {
namespace {

// The event type of a tick, registered once; read on SDL's timer thread.
std::atomic<std::uint32_t> TickEventType{0};

// Runs on SDL's timer thread and only posts the tick; param is the service's timer id.
// SDL_PushEvent is thread-safe and wakes a loop sleeping in SDL_WaitEvent.
Uint32 PostTick(Uint32 intervalMs, void* param) {
  SDL_Event event{};
  event.type = TickEventType.load();
  event.user.code = static_cast<Sint32>(reinterpret_cast<std::intptr_t>(param));
  SDL_PushEvent(&event);
  return intervalMs;
}

}  // namespace

TSdlTimerService::TSdlTimerService() {
  if (TickEventType.load() == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) TickEventType.store(type);
  }
}

TSdlTimerService::~TSdlTimerService() {
  while (!FTimers.empty()) StopTimer(FTimers.begin()->first);
}

int TSdlTimerService::StartTimer(TTimer* timer, unsigned intervalMs) {
  if (TickEventType.load() == 0) return 0;
  const int id = ++FLastId;
  const SDL_TimerID sdlId = SDL_AddTimer(intervalMs, PostTick, reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
  if (sdlId == 0) return 0;
  FTimers[id] = TRunning{sdlId, timer};
  return id;
}

void TSdlTimerService::StopTimer(int id) {
  auto it = FTimers.find(id);
  if (it == FTimers.end()) return;
  SDL_RemoveTimer(it->second.SdlId);
  FTimers.erase(it);
}

bool TSdlTimerService::HandleEvent(const SDL_Event& event) {
  if (TickEventType.load() == 0 || event.type != TickEventType.load()) return false;
  auto it = FTimers.find(event.user.code);
  if (it != FTimers.end()) it->second.Timer->Timer();
  return true;
}

}  // namespace host
