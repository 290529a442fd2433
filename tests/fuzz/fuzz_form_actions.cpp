// Fuzz target: arbitrary bytes as a form description. A description is refused with
// EFormError, or it loads and then goes through what a shown form goes through
// (form_actions.h) and the round trip of round_trip.h.

#include <demo/form1.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "form_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (demo::RegisterClasses(), true);
  (void)registered;
  const std::string failure = relief_test::CheckActions({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
