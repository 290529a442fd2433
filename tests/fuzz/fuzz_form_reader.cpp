// Fuzz target: arbitrary bytes as a form description. A description is either refused
// with EFormError or loads; a loaded form is written, and what is written must read back
// and write again to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <demo/form1.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_writer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (demo::RegisterClasses(), true);
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    written = host::WriteForm(*host::LoadForm(text, "fuzz"));
  } catch (const host::EFormError&) {
    return 0;
  }
  const std::string again = host::WriteForm(*host::LoadForm(written, "written"));
  if (again != written) {
    std::fprintf(stderr, "round trip differs:\n--- first\n%s--- second\n%s", written.c_str(), again.c_str());
    std::abort();
  }
  return 0;
}
