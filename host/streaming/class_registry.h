#pragma once
// The classes a form description can name. A class is found by the name that
// ClassName() returns ("TForm", "TTimer"), compared without regard to ASCII case.
//
// Registration is explicit: the host registers its own classes on first use of the
// registry; a library built on the host gives a function that registers its classes
// (relief_text::RegisterClasses()). Registering a name again replaces the entry.
//
// Threads: any thread may register and look classes up at once; a class found stays valid
// for the life of the program, even once another registration of its name replaces it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/component.h"
#include "host/streaming/property_table.h"

namespace host {

// A published field of a form class: the reader stores a component of the same name into
// it. Assign returns false when the component is not of the field's class.
struct TPublishedField {
  std::string Name;
  std::function<bool(TComponent& root, TComponent* value)> Assign;
};

template <class F, class T>
TPublishedField PublishedField(std::string name, T* F::*field) {
  return TPublishedField{std::move(name), [field](TComponent& root, TComponent* value) {
                           T* typed = dynamic_cast<T*>(value);
                           if (value && !typed) return false;
                           static_cast<F&>(root).*field = typed;
                           return true;
                         }};
}

struct TComponentClass {
  std::string Name;
  // Creates an instance owned by owner. For a form class: an empty form that reads no
  // description of its own.
  std::function<TComponent*(TComponent* owner)> Create;
  const TPropertyTable* Properties = nullptr;
  std::vector<TPublishedField> Fields;    // form classes only
  std::vector<TPublishedMethod> Methods;  // form classes only
  bool IsForm = false;                    // Create makes a TForm: it can be a root

  const TPublishedField* FindField(std::string_view name) const;
  const TPublishedMethod* FindMethod(std::string_view name) const;
};

void RegisterClass(TComponentClass componentClass);
// The class of that name, or null.
const TComponentClass* FindClass(std::string_view name);
// TForm and TTimer. Idempotent; every registry call makes it first.
void RegisterHostClasses();

}  // namespace host
