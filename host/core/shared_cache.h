#pragma once
// TSharedCache: shared objects by key, for things that are costly to build and may be
// asked for again (font faces, sized font instances, font handles).
//
// Every object of the cache that is alive anywhere is found again, so one key never has
// two live objects. Besides, the cache itself holds the Capacity objects used most
// recently, so that an object nobody holds at the moment survives until it has been
// unused for that many other lookups. Evicting only drops the cache's own reference: an
// object in use is never freed under its user. Entries of freed objects are swept as the
// index grows, so the memory of the index stays proportional to the objects alive.
//
// Threads: every call may be made from any thread at once. Each call holds the cache's
// lock only for its lookup; nothing is built and no object is freed under it. Objects are
// built by the caller, outside the lock: two threads that miss the same key at once may
// both build one, and Insert keeps the first and hands it to the second, which drops its
// own before anyone else has seen it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace host {

template <class Key, class T, class Compare = std::less<Key>>
class TSharedCache {
 public:
  explicit TSharedCache(std::size_t capacity) : FCapacity(capacity) {}
  TSharedCache(const TSharedCache&) = delete;
  TSharedCache& operator=(const TSharedCache&) = delete;

  // The live object of key, or null; a hit counts as a use.
  std::shared_ptr<T> Find(const Key& key) {
    std::shared_ptr<T> evicted;  // freed after the lock is let go
    std::lock_guard lock(FLock);
    const auto it = FIndex.find(key);
    if (it == FIndex.end()) return nullptr;
    std::shared_ptr<T> value = it->second.Value.lock();
    if (value) evicted = Touch(it, value);
    return value;
  }

  // Makes value the object of key, unless a live object has the key already, and counts
  // the object as a use. Returns the object of key: value, or the live one it gave way
  // to. A null value is not kept (and null is returned when there is no live object).
  std::shared_ptr<T> Insert(const Key& key, const std::shared_ptr<T>& value) {
    std::shared_ptr<T> evicted;
    std::lock_guard lock(FLock);
    auto it = FIndex.find(key);
    if (it != FIndex.end()) {
      if (std::shared_ptr<T> live = it->second.Value.lock()) {
        evicted = Touch(it, live);
        return live;
      }
      if (it->second.InRecent) FRecent.erase(it->second.Recent);
      it->second = TEntry{};
    } else {
      it = FIndex.emplace(key, TEntry{}).first;
    }
    it->second.Value = value;
    if (value) evicted = Touch(it, value);
    if (FIndex.size() >= FSweepAt) Sweep();
    return value;
  }

  // Objects the cache keeps alive by itself (at most Capacity).
  std::size_t HeldCount() const {
    std::lock_guard lock(FLock);
    return FRecent.size();
  }
  // Keys in the index, live or not yet swept.
  std::size_t IndexSize() const {
    std::lock_guard lock(FLock);
    return FIndex.size();
  }

 private:
  struct TEntry;
  using TIndex = std::map<Key, TEntry, Compare>;
  // Most recently used first; each node knows its index entry.
  using TRecent = std::list<std::pair<typename TIndex::iterator, std::shared_ptr<T>>>;
  struct TEntry {
    std::weak_ptr<T> Value;
    typename TRecent::iterator Recent{};
    bool InRecent = false;
  };

  // Counts a use of the entry; returns the cache's reference to the object that fell out
  // of the recent ones, for the caller to let go once the lock is released.
  std::shared_ptr<T> Touch(typename TIndex::iterator it, const std::shared_ptr<T>& value) {
    if (FCapacity == 0) return nullptr;
    if (it->second.InRecent) {
      FRecent.splice(FRecent.begin(), FRecent, it->second.Recent);
      return nullptr;
    }
    FRecent.emplace_front(it, value);
    it->second.Recent = FRecent.begin();
    it->second.InRecent = true;
    if (FRecent.size() <= FCapacity) return nullptr;
    FRecent.back().first->second.InRecent = false;
    std::shared_ptr<T> evicted = std::move(FRecent.back().second);
    FRecent.pop_back();  // the object lives on while anyone else holds it
    return evicted;
  }

  void Sweep() {
    for (auto it = FIndex.begin(); it != FIndex.end();)
      it = !it->second.InRecent && it->second.Value.expired() ? FIndex.erase(it) : std::next(it);
    FSweepAt = std::max<std::size_t>(kMinSweep, 2 * FIndex.size());
  }

  static constexpr std::size_t kMinSweep = 64;
  mutable std::mutex FLock;
  std::size_t FCapacity;
  std::size_t FSweepAt = kMinSweep;
  TIndex FIndex;
  TRecent FRecent;
};

}  // namespace host
