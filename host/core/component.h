#pragma once
// The component model: TObject, TPersistent and TComponent. A component belongs to its
// owner, which destroys it; destroying a component destroys what it owns, last first.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/core/name_index.h"

namespace host {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();
  // The class name as a form description spells it ("TReliefText").
  virtual const char* ClassName() const { return "TObject"; }
};

// An object whose properties can be assigned from another of its kind.
class TPersistent : public TObject {
 public:
  const char* ClassName() const override { return "TPersistent"; }
};

// A component could not be named or inserted: the message says which and why.
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TComponentStateFlag : std::uint8_t { csLoading = 1, csReading = 2, csDestroying = 4 };

class TComponent : public TPersistent {
 public:
  // Inserts the new component into AOwner's list; AOwner may be null.
  explicit TComponent(TComponent* AOwner);
  // Destroys the owned components, last first, then leaves the owner's list.
  ~TComponent() override;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // Throws EComponentError when another component of the same owner has the name, in any
  // case: component names compare without regard to ASCII case.
  void SetName(const std::string& value);
  std::int32_t Tag() const { return FTag; }
  void SetTag(std::int32_t value) { FTag = value; }
  // Where a non-visual component sat on the design surface: left in the low 16 bits, top
  // in the high 16 bits. Only form descriptions read and write it.
  std::int32_t DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(std::int32_t value) { FDesignInfo = value; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(static_cast<std::size_t>(index)); }
  // The owned component of that name (any case), or null; constant time.
  TComponent* FindComponent(const std::string& name) const;

  std::uint8_t ComponentState() const { return FComponentState; }
  void SetComponentStateFlag(TComponentStateFlag flag, bool on);
  // Called once after a form description has been applied to this component.
  virtual void Loaded() {}

 protected:
  // Marks this component csDestroying and destroys its components, last first; for the
  // destructors of classes whose components must go before their own state does.
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Adds a named component to the name index, or takes it out.
  void Index(TComponent* component);
  void Unindex(TComponent* component);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::int32_t FTag = 0;
  std::int32_t FDesignInfo = 0;
  std::uint8_t FComponentState = 0;
  std::vector<TComponent*> FComponents;
  // The named components of FComponents (host/core/name_index.h), made with the first
  // named one: a component that owns none has no index.
  std::unique_ptr<TNameIndex> FNameIndex;
};

}  // namespace host
