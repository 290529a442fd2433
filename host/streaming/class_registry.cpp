#include "host/streaming/class_registry.h"

#include <memory>

#include "host/controls/form.h"
#include "host/streaming/form_lexer.h"
#include "host/streaming/host_properties.h"
#include "host/controls/timer.h"

namespace host {
namespace {

std::vector<std::unique_ptr<TComponentClass>>& Classes() {
  static std::vector<std::unique_ptr<TComponentClass>> classes;
  return classes;
}

void Register(TComponentClass componentClass) {
  auto& classes = Classes();
  for (auto& c : classes)
    if (SameText(c->Name, componentClass.Name)) {
      *c = std::move(componentClass);
      return;
    }
  classes.push_back(std::make_unique<TComponentClass>(std::move(componentClass)));
}

}  // namespace

const TPublishedField* TComponentClass::FindField(std::string_view name) const {
  for (const TPublishedField& f : Fields)
    if (SameText(f.Name, name)) return &f;
  return nullptr;
}

const TPublishedMethod* TComponentClass::FindMethod(std::string_view name) const {
  for (const TPublishedMethod& m : Methods)
    if (SameText(m.Name, name)) return &m;
  return nullptr;
}

void RegisterHostClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  Register(
      {"TForm", [](TComponent* owner) -> TComponent* { return new TForm(owner); }, &FormProperties(), {}, {}, true});
  Register({"TTimer", [](TComponent* owner) -> TComponent* { return new TTimer(owner); }, &TimerProperties(), {}, {}});
}

void RegisterClass(TComponentClass componentClass) {
  RegisterHostClasses();
  Register(std::move(componentClass));
}

const TComponentClass* FindClass(std::string_view name) {
  RegisterHostClasses();
  for (auto& c : Classes())
    if (SameText(c->Name, name)) return c.get();
  return nullptr;
}

}  // namespace host
