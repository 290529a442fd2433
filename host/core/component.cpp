#include "host/core/component.h"

#include <algorithm>

namespace host {
namespace {

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

TObject::~TObject() = default;

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState |= csDestroying;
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
    if (!FName.empty()) FOwner->FNameIndex.erase(NameKey(FName));
    if (!value.empty()) FOwner->FNameIndex[NameKey(value)] = this;
  }
  FName = value;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  const auto it = FNameIndex.find(NameKey(name));
  return it == FNameIndex.end() ? nullptr : it->second;
}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
  FComponentState =
      on ? static_cast<std::uint8_t>(FComponentState | flag) : static_cast<std::uint8_t>(FComponentState & ~flag);
}

void TComponent::InsertComponent(TComponent* component) {
  component->FOwner = this;
  FComponents.push_back(component);
  if (!component->FName.empty()) FNameIndex[NameKey(component->FName)] = component;
}

// Searches from the back: an owner frees its components last first.
void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  if (!component->FName.empty()) {
    const auto named = FNameIndex.find(NameKey(component->FName));
    if (named != FNameIndex.end() && named->second == component) FNameIndex.erase(named);
  }
  component->FOwner = nullptr;
}

}  // namespace host
