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
// Not thread-safe: the host's objects live on the one user-interface thread.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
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
    const auto it = FIndex.find(key);
    if (it == FIndex.end()) return nullptr;
    std::shared_ptr<T> value = it->second.Value.lock();
    if (value) Touch(it, value);
    return value;
  }

  // Makes value the object of key (a null value is not kept) and counts it as a use.
  void Insert(const Key& key, const std::shared_ptr<T>& value) {
    auto it = FIndex.find(key);
    if (it != FIndex.end()) {
      if (it->second.InRecent) FRecent.erase(it->second.Recent);
      it->second = TEntry{};
    } else {
      it = FIndex.emplace(key, TEntry{}).first;
    }
    it->second.Value = value;
    if (value) Touch(it, value);
    if (FIndex.size() >= FSweepAt) Sweep();
  }

  // Objects the cache keeps alive by itself (at most Capacity).
  std::size_t HeldCount() const { return FRecent.size(); }
  // Keys in the index, live or not yet swept.
  std::size_t IndexSize() const { return FIndex.size(); }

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

  void Touch(typename TIndex::iterator it, const std::shared_ptr<T>& value) {
    if (FCapacity == 0) return;
    if (it->second.InRecent) {
      FRecent.splice(FRecent.begin(), FRecent, it->second.Recent);
      return;
    }
    FRecent.emplace_front(it, value);
    it->second.Recent = FRecent.begin();
    it->second.InRecent = true;
    if (FRecent.size() > FCapacity) {
      FRecent.back().first->second.InRecent = false;
      FRecent.pop_back();  // the object lives on while anyone else holds it
    }
  }

  void Sweep() {
    for (auto it = FIndex.begin(); it != FIndex.end();)
      it = !it->second.InRecent && it->second.Value.expired() ? FIndex.erase(it) : std::next(it);
    FSweepAt = std::max<std::size_t>(kMinSweep, 2 * FIndex.size());
  }

  static constexpr std::size_t kMinSweep = 64;
  std::size_t FCapacity;
  std::size_t FSweepAt = kMinSweep;
  TIndex FIndex;
  TRecent FRecent;
};

}  // namespace host
