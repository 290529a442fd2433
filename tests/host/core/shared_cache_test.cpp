// The shared cache under threads: threads that miss one key at once may each build an
// object, but all of them leave with the same one, the one the cache keeps; and objects
// evicted by one thread stay alive for the threads that hold them.

#include <gtest/gtest.h>
#include <host/core/shared_cache.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>
#include <vector>

namespace host {
namespace {

struct TValue {
  explicit TValue(int key) : Key(key) {}
  int Key;
};

TEST(Threads, SharedCacheGivesEveryThreadTheOneLiveObjectOfAKey) {
  constexpr int kThreads = 8, kKeys = 200, kRounds = 20;
  TSharedCache<int, TValue> cache(16);  // far fewer than the keys: evictions all the time
  std::vector<std::vector<std::shared_ptr<TValue>>> held(kThreads, std::vector<std::shared_ptr<TValue>>(kKeys));
  std::barrier sync(kThreads);
  std::atomic<int> wrongKey = 0, differing = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      auto& mine = held[static_cast<std::size_t>(t)];
      for (int round = 0; round < kRounds; ++round) {
        // Every thread asks for every key, each in an order of its own, and holds what it got.
        for (int k = 0; k < kKeys; ++k) {
          const int key = (k * 7 + t * 29 + round) % kKeys;  // 7 and 200 are coprime: every key once
          std::shared_ptr<TValue> value = cache.Find(key);
          if (!value) value = cache.Insert(key, std::make_shared<TValue>(key));
          if (!value || value->Key != key) ++wrongKey;
          mine[static_cast<std::size_t>(key)] = std::move(value);
        }
        sync.arrive_and_wait();
        // While all of them hold their objects, they are the same objects.
        for (int key = t; key < kKeys; key += kThreads)
          for (int other = 0; other < kThreads; ++other)
            if (held[static_cast<std::size_t>(other)][static_cast<std::size_t>(key)] !=
                mine[static_cast<std::size_t>(key)])
              ++differing;
        sync.arrive_and_wait();
        for (auto& v : mine) v.reset();
        sync.arrive_and_wait();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrongKey.load(), 0);
  EXPECT_EQ(differing.load(), 0);
  EXPECT_LE(cache.HeldCount(), 16u);
}

}  // namespace
}  // namespace host
