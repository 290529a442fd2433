#pragma once
// Hashes of keys of several parts, for the caches that keep recent results by request.

#include <cstddef>
#include <initializer_list>

namespace host {

// seed combined with each of parts in turn, as Boost's hash_combine mixes them.
inline std::size_t HashCombine(std::size_t seed, std::initializer_list<std::size_t> parts) {
  for (const std::size_t part : parts) seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

}  // namespace host
