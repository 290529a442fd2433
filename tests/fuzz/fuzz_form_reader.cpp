// Fuzz target: arbitrary bytes as a form description. A description is either refused
// with EFormError or loads, and then it must survive the round trip of round_trip.h.

#include <demo/form1.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (demo::RegisterClasses(), true);
  (void)registered;
  const std::string failure = relief_test::CheckDescription({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
