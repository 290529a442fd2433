#pragma once
// Libraries loaded on first need: the text libraries (HarfBuzz, FriBiDi, libthai) are
// opened with dlopen when a line first needs them, so a program that draws only text its
// fonts cover plainly never loads them, nor what they load in turn. A library is loaded
// once per process and never unloaded. Safe to call from any thread.

#include <string_view>

namespace host {

class TSharedLibrary {
 public:
  // The library of soname ("libharfbuzz.so.0"), loaded on the first call for that name;
  // null when it cannot be loaded, which one note (host/core/notes.h) reports with
  // what is left undone (consequence: "text is drawn without shaping").
  static const TSharedLibrary* Load(const char* soname, std::string_view consequence);

  // Sets function to the library's symbol name; false, and function null, when it lacks it.
  template <class F>
  bool Resolve(F& function, const char* name) const {
    function = reinterpret_cast<F>(Symbol(name));
    return function != nullptr;
  }

 private:
  explicit TSharedLibrary(void* handle) : FHandle(handle) {}
  void* Symbol(const char* name) const;
  void* FHandle;
};

}  // namespace host
