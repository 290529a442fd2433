/*
 * Keeps one process-wide table from library name to dlopen handle, in which a load that failed
 * stays as a null entry.
 */
#include "host/graphics/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/core/notes.h"

namespace host {

const TSharedLibrary* TSharedLibrary::Load(const char* soname, std::string_view consequence) {
  // Never destroyed: text may still be laid out while static objects are destroyed at exit.
  static auto* mutex = new std::mutex;
  static auto* libraries = new std::map<std::string, std::unique_ptr<TSharedLibrary>>;
  const std::lock_guard lock(*mutex);
  const auto [it, inserted] = libraries->try_emplace(soname);
  // A name that failed keeps its null entry, so later calls return null without opening it or
  // noting it again; the first caller's consequence is the one reported.
  if (inserted) {
    if (void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {
      it->second.reset(new TSharedLibrary(handle));
    } else {
      const char* why = dlerror();
      Note(std::string("relief-text: ") + soname + " could not be loaded (" + (why ? why : "unknown error") + "); " +
           std::string(consequence));
    }
  }
  return it->second.get();
}

void* TSharedLibrary::Symbol(const char* name) const { return dlsym(FHandle, name); }

}  // namespace host
