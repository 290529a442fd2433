#pragma once
// TWorkerPool: threads kept for work that one call splits into parts (the bands of a large
// picture, the strips of its PNG), so that the threads start once per process rather than
// once per call, and a new thread's set-up is paid once.
//
// Threads: Run may be called from any thread. While one call has the pool's threads, a
// call from another thread (or from inside a part) runs its parts on its own thread, so
// calls never wait for each other and never nest.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class TWorkerPool {
 public:
  // The process's pool. Its threads start on first need and stay, waiting, until the
  // process ends.
  static TWorkerPool& Shared();

  // Runs part(0) to part(count - 1), each once, on up to threads threads at once, the
  // calling thread among them, and returns when every part is done. part must not throw.
  void Run(int count, int threads, const std::function<void(int)>& part);

  // The most threads of its own the pool starts, besides the callers'.
  static constexpr int kMostWorkers = 15;

 private:
  TWorkerPool() = default;
  void Work();
  // Claims and runs parts of job generation until none is left or another job is current.
  void RunParts(std::uint64_t generation);

  std::mutex FRunLock;  // held by the call whose job the workers do
  std::mutex FLock;     // guards everything below
  std::condition_variable FWake, FDone;
  std::vector<std::thread*> FWorkers;  // never joined: they wait for jobs until the process ends
  int FProcess = 0;                    // the process that started them
  const std::function<void(int)>* FPart = nullptr;  // the current job, null between jobs
  int FCount = 0, FNext = 0, FFinished = 0;
  int FWanted = 0;               // workers the current job may still take
  std::uint64_t FGeneration = 0;  // counts jobs, so that a worker joins each once
};

}  // namespace host
