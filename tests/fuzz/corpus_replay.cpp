// Runs every file of a corpus folder through the check of its fuzz target, as a test: the
// folder corpus/NAME belongs to fuzz-NAME. Each failing input is reported with its file
// name, and any failure fails the run.

#include <demo/form1.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "form_actions.h"
#include "round_trip.h"

namespace {

using TCheck = std::string (*)(std::string_view text);

// The check of the fuzz target whose corpus is the folder dir, or null.
TCheck CheckOf(std::filesystem::path dir) {
  if (dir.filename().empty()) dir = dir.parent_path();  // "corpus/NAME/"
  if (dir.filename() == "form_reader") return relief_test::CheckDescription;
  if (dir.filename() == "form_actions") return relief_test::CheckActions;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const TCheck check = argc == 2 ? CheckOf(argv[1]) : nullptr;
  if (!check) {
    std::fprintf(stderr, "usage: fuzz_corpus_replay CORPUS_DIR (a folder named form_reader or form_actions)\n");
    return 2;
  }
  demo::RegisterClasses();
  int count = 0, failed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string failure;
    try {
      failure = check(text);
    } catch (const std::exception& e) {
      failure = std::string("unexpected exception: ") + e.what();
    }
    if (!failure.empty()) {
      std::fprintf(stderr, "FAILED %s: %s\n", entry.path().c_str(), failure.c_str());
      ++failed;
    }
    ++count;
  }
  std::printf("%d inputs replayed, %d failed\n", count, failed);
  return count > 0 && failed == 0 ? 0 : 1;
}
