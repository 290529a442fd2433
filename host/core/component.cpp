#include "host/core/component.h"

#include <algorithm>

namespace host {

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
  if (FOwner && !value.empty() && FOwner->FindComponent(value))
    throw EComponentError("a component named '" + value + "' already exists");
  FName = value;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : FComponents)
    if (c->FName == name) return c;
  return nullptr;
}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
  FComponentState = on ? static_cast<std::uint8_t>(FComponentState | flag)
                       : static_cast<std::uint8_t>(FComponentState & ~flag);
}

void TComponent::InsertComponent(TComponent* component) {
  component->FOwner = this;
  FComponents.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it != FComponents.end()) FComponents.erase(it);
  component->FOwner = nullptr;
}

}  // namespace host
