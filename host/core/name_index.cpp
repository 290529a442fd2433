#include "host/core/name_index.h"

#include "host/core/component.h"

namespace host {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::size_t kFirstSize = 16;

}  // namespace

// FNV-1a over the name in lower case.
std::size_t TNameIndex::Hash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  return static_cast<std::size_t>(hash);
}

bool TNameIndex::SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

TComponent* TNameIndex::Find(std::string_view name) const {
  if (FSlots.empty()) return nullptr;
  const std::size_t hash = Hash(name), mask = FSlots.size() - 1;
  for (std::size_t i = hash & mask; FSlots[i].Component; i = (i + 1) & mask)
    if (FSlots[i].Hash == hash && SameName(FSlots[i].Component->Name(), name)) return FSlots[i].Component;
  return nullptr;
}

void TNameIndex::Insert(TComponent* component) {
  if (2 * (FCount + 1) > FSlots.size()) Grow();
  Place(TSlot{Hash(component->Name()), component});
  ++FCount;
}

void TNameIndex::Place(const TSlot& slot) {
  const std::size_t mask = FSlots.size() - 1;
  std::size_t i = slot.Hash & mask;
  while (FSlots[i].Component) i = (i + 1) & mask;
  FSlots[i] = slot;
}

void TNameIndex::Grow() {
  std::vector<TSlot> old(FSlots.empty() ? kFirstSize : 2 * FSlots.size());
  old.swap(FSlots);
  for (const TSlot& slot : old)
    if (slot.Component) Place(slot);
}

void TNameIndex::Erase(const TComponent* component) {
  if (FSlots.empty()) return;
  const std::size_t mask = FSlots.size() - 1;
  std::size_t i = Hash(component->Name()) & mask;
  while (FSlots[i].Component && FSlots[i].Component != component) i = (i + 1) & mask;
  if (!FSlots[i].Component) return;
  // Backward shift: each slot after the hole that its probe would reach only through the
  // hole moves into it, so that no probe meets a free slot before its component.
  for (std::size_t j = i;;) {
    j = (j + 1) & mask;
    if (!FSlots[j].Component) break;
    const std::size_t home = FSlots[j].Hash & mask;
    // Does the probe from home to j pass through i? Then j's slot can fill the hole.
    const bool passes = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (passes) {
      FSlots[i] = FSlots[j];
      i = j;
    }
  }
  FSlots[i] = TSlot{};
  --FCount;
}

}  // namespace host
