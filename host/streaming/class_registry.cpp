/*
 * Keeps one process-wide list of component classes and answers lookups by name, registering and
 * reading it under a shared mutex. Both RegisterClass and FindClass first run the one-time
 * registration of the host's own classes. Entries sit behind unique_ptr, so growth of the vector
 * moves pointers and leaves the objects callers hold in place.
 */
#include "host/streaming/class_registry.h"

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "host/controls/form.h"
#include "host/controls/timer.h"
#include "host/streaming/form_lexer.h"
#include "host/streaming/host_properties.h"

namespace host {
namespace {

// The classes by name. A class that is registered again is replaced but not freed, so
// that what FindClass returned stays valid while other threads use it.
struct TRegistry {
  std::shared_mutex Lock;
  std::vector<std::unique_ptr<const TComponentClass>> Classes;
  std::vector<std::unique_ptr<const TComponentClass>> Replaced;
};

// Built on the first call, which C++ makes thread-safe, so a registration run during another
// file's static initialisation still finds it constructed.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

void Register(TComponentClass componentClass) {
  auto entry = std::make_unique<const TComponentClass>(std::move(componentClass));
  TRegistry& registry = Registry();
  std::unique_lock lock(registry.Lock);
  for (auto& c : registry.Classes)
    if (SameText(c->Name, entry->Name)) {
      registry.Replaced.push_back(std::move(c));
      c = std::move(entry);
      return;
    }
  registry.Classes.push_back(std::move(entry));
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
  // Once, whichever threads ask first.
  [[maybe_unused]] static const bool registered = [] {
    // This must call Register, not RegisterClass: the latter would enter this function again while
    // the static is still being initialised.
    Register(
        {"TForm", [](TComponent* owner) -> TComponent* { return new TForm(owner); }, &FormProperties(), {}, {}, true});
    Register(
        {"TTimer", [](TComponent* owner) -> TComponent* { return new TTimer(owner); }, &TimerProperties(), {}, {}});
    return true;
  }();
}

void RegisterClass(TComponentClass componentClass) {
  // The host's classes go in first, so a caller's own "TForm" replaces the host's entry instead of
  // being replaced by it later.
  RegisterHostClasses();
  Register(std::move(componentClass));
}

const TComponentClass* FindClass(std::string_view name) {
  RegisterHostClasses();
  TRegistry& registry = Registry();
  std::shared_lock lock(registry.Lock);
  for (auto& c : registry.Classes)
    if (SameText(c->Name, name)) return c.get();
  return nullptr;
}

}  // namespace host
