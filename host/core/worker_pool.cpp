/*
 * Shares the parts of one job between the calling thread and waiting helpers. Run publishes the
 * job under FLock, wakes the workers and claims parts alongside them through RunParts; the count
 * of finished parts, not of idle threads, tells it when to return.
 */
#include "host/core/worker_pool.h"

#include <algorithm>
#include <exception>

#include <unistd.h>

namespace host {

TWorkerPool& TWorkerPool::Shared() {
  // Never destroyed: its threads wait on it until the process ends.
  static auto* pool = new TWorkerPool;
  return *pool;
}

void TWorkerPool::RunParts(std::uint64_t generation) {
  for (;;) {
    int part;
    {
      std::lock_guard lock(FLock);
      // A worker may come back here after its job is over and another has begun; the generation
      // keeps it from taking parts of a job it has not joined.
      if (!FPart || FGeneration != generation || FNext >= FCount) return;
      part = FNext++;
    }
    (*FPart)(part);
    std::lock_guard lock(FLock);
    if (++FFinished == FCount) FDone.notify_all();
  }
}

void TWorkerPool::Work() {
  std::uint64_t seen = 0;
  std::unique_lock lock(FLock);
  for (;;) {
    FWake.wait(lock, [&] { return FPart && FGeneration != seen && FWanted > 0 && FNext < FCount; });
    seen = FGeneration;
    --FWanted;
    lock.unlock();
    RunParts(seen);
    lock.lock();
  }
}

void TWorkerPool::Run(int count, int threads, const std::function<void(int)>& part) {
  if (count <= 0) return;
  std::unique_lock run(FRunLock, std::try_to_lock);
  // The caller works too, hence the minus one: 3 parts on 8 threads need 2 helpers.
  const int helpers = std::min({threads, count, kMostWorkers + 1}) - 1;
  if (helpers <= 0 || !run.owns_lock()) {
    for (int i = 0; i < count; ++i) part(i);
    return;
  }
  std::uint64_t generation;
  {
    std::lock_guard lock(FLock);
    // A child of fork() has none of its parent's threads: their objects are left behind.
    if (FProcess != ::getpid()) {
      FWorkers.clear();
      FProcess = ::getpid();
    }
    FPart = &part;
    FCount = count;
    FNext = FFinished = 0;
    FWanted = helpers;
    generation = ++FGeneration;
    for (int started = static_cast<int>(FWorkers.size()); started < helpers; ++started) {
      try {
        FWorkers.push_back(new std::thread([this] { Work(); }));
      } catch (const std::exception&) {
        break;  // fewer threads do the same parts
      }
    }
  }
  FWake.notify_all();
  RunParts(generation);
  std::unique_lock lock(FLock);
  FDone.wait(lock, [&] { return FFinished == FCount; });
  // part belongs to the caller, so the pointer is cleared before Run returns; workers that wake
  // late then go back to waiting.
  FPart = nullptr;
}

}  // namespace host
