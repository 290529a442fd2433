#include "host/core/component.h"

#include <algorithm>

namespace host {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// FNV-1a over the name in lower case.
std::size_t TComponent::TNameHash::operator()(std::string_view name) const {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
  return static_cast<std::size_t>(hash);
}

bool TComponent::TNameEqual::SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

TObject::~TObject() = default;

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState |= csDestroying;
  // Nothing looks a name up in a component being destroyed: the index goes at once, not
  // entry by entry as each component leaves.
  FNameIndex.reset();
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    delete last;  // its destructor removes it from this list
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& value) {
  if (value == FName) return;
  if (FOwner) {
    const TComponent* same = FOwner->FindComponent(value);
    if (same && same != this) throw EComponentError("a component named '" + value + "' already exists");
    FOwner->Unindex(this);
    FName = value;
    FOwner->Index(this);
    return;
  }
  FName = value;
}

void TComponent::Index(TComponent* component) {
  if (component->FName.empty()) return;
  if (!FNameIndex) FNameIndex = std::make_unique<decltype(FNameIndex)::element_type>();
  FNameIndex->insert(component);
}

void TComponent::Unindex(TComponent* component) {
  if (component->FName.empty() || !FNameIndex) return;
  const auto named = FNameIndex->find(component);
  if (named != FNameIndex->end() && *named == component) FNameIndex->erase(named);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty() || !FNameIndex) return nullptr;
  const auto it = FNameIndex->find(std::string_view(name));
  return it == FNameIndex->end() ? nullptr : *it;
}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
  FComponentState =
      on ? static_cast<std::uint8_t>(FComponentState | flag) : static_cast<std::uint8_t>(FComponentState & ~flag);
}

void TComponent::InsertComponent(TComponent* component) {
  component->FOwner = this;
  FComponents.push_back(component);
  Index(component);
}

// Searches from the back: an owner frees its components last first.
void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  Unindex(component);
  component->FOwner = nullptr;
}

}  // namespace host
