// The worker pool: every part of a job runs exactly once and the call returns only when
// all are done, on as many threads as asked for; a job started from inside a part, or
// from another thread while the pool is busy, runs on its caller's thread instead of
// waiting for the pool.

#include <gtest/gtest.h>
#include <host/core/worker_pool.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace host {
namespace {

TEST(Threads, WorkerPoolRunsEveryPartOnceOnTheThreadsAskedFor) {
  TWorkerPool& pool = TWorkerPool::Shared();
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    constexpr int kParts = 64;
    std::vector<std::atomic<int>> runs(kParts);
    std::mutex lock;
    std::set<std::thread::id> seen;
    std::atomic<int> inside = 0, most = 0;
    pool.Run(kParts, threads, [&](int part) {
      const int now = ++inside;
      for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
      }
      {
        std::lock_guard guard(lock);
        seen.insert(std::this_thread::get_id());
      }
      // Long enough that the other threads take parts too.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      ++runs[static_cast<std::size_t>(part)];
      --inside;
    });
    for (int part = 0; part < kParts; ++part) EXPECT_EQ(runs[static_cast<std::size_t>(part)], 1) << "part " << part;
    EXPECT_LE(most.load(), threads);
    if (threads == 1) EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    if (threads > 1) EXPECT_GT(seen.size(), 1u) << "the parts ran on the calling thread alone";
  }
}

TEST(Threads, WorkerPoolJobsFromInsideAPartOrFromOtherThreadsNeverWaitForThePool) {
  TWorkerPool& pool = TWorkerPool::Shared();
  std::atomic<int> inner = 0, outer = 0, other = 0;
  std::thread elsewhere;
  pool.Run(8, 4, [&](int part) {
    // A job from inside a part: the pool is taken, so it runs here, all of it, at once.
    const std::thread::id here = std::this_thread::get_id();
    std::atomic<int> mine = 0;
    pool.Run(5, 4, [&](int) {
      if (std::this_thread::get_id() == here) ++mine;
      ++inner;
    });
    EXPECT_EQ(mine, 5);
    if (part == 0) {
      // And a job from a thread of its own while this one holds the pool.
      elsewhere = std::thread([&] { pool.Run(6, 4, [&](int) { ++other; }); });
      elsewhere.join();
      EXPECT_EQ(other, 6);
    }
    ++outer;
  });
  EXPECT_EQ(outer, 8);
  EXPECT_EQ(inner, 40);
}

}  // namespace
}  // namespace host
