// Runs every file of a corpus folder through the round-trip check of the fuzz target, as a
// test: each failing input is reported with its file name, and any failure fails the run.

#include <demo/form1.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "round_trip.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus_replay CORPUS_DIR\n");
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
      failure = relief_test::CheckDescription(text);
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
