#pragma once
// TNameIndex: an owner's named components, found by name in any (ASCII) case in constant
// time. One flat table of (hash, component) slots, at most half full and probed linearly,
// so that a lookup reads one or two neighbouring slots and no component unless the hash
// matches: with a hundred thousand components the table stays a few megabytes of its own,
// where a table of nodes would scatter them among the components.
//
// A component stands for its own name: it leaves the index before its name changes, and
// comes back after.

#include <cstddef>
#include <string_view>
#include <vector>

namespace host {

class TComponent;

class TNameIndex {
 public:
  // The component of that name, any case, or null.
  TComponent* Find(std::string_view name) const;
  // Adds a named component, which is not in the index and whose name no other has.
  void Insert(TComponent* component);
  // Takes the component out, when it is in.
  void Erase(const TComponent* component);
  std::size_t Count() const { return FCount; }

  // Names compare without regard to ASCII case; the hash folds case alike.
  static std::size_t Hash(std::string_view name);
  static bool SameName(std::string_view a, std::string_view b);

 private:
  struct TSlot {
    std::size_t Hash = 0;
    TComponent* Component = nullptr;  // null: free
  };
  void Place(const TSlot& slot);
  void Grow();

  std::vector<TSlot> FSlots;  // empty, or a power of two in size
  std::size_t FCount = 0;
};

}  // namespace host
