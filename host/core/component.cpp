#include "host/core/component.h"

#include <algorithm>

namespace host {

TObject::~TObject() = default;

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  FComponentState |= csDestroying;
  // Nothing looks a name up in a component being destroyed: the index goes at once, not
  // entry by entry as each component leaves.
  FNameIndex.reset();
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    delete last;  // its destructor removes it from this list
  }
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
  if (!FNameIndex) FNameIndex = std::make_unique<TNameIndex>();
  FNameIndex->Insert(component);
}

void TComponent::Unindex(TComponent* component) {
  if (!component->FName.empty() && FNameIndex) FNameIndex->Erase(component);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty() || !FNameIndex) return nullptr;
  return FNameIndex->Find(name);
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
