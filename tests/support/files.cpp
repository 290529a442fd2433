/*
 * Reads, writes and lists files for tests, and carries the fixture's cycle: SetUp() stores a new
 * folder's path in Dir, Put() writes into that folder, and TearDown() removes it.
 */
#include "support/files.h"

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = opendir(folder.c_str());
  // When opendir fails, d is null, so the loop ends at once and the set stays empty.
  while (dirent* e = d ? readdir(d) : nullptr)
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
  if (d) closedir(d);
  return names;
}

std::string MakeScratchFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp replaces the X's in pattern's own buffer, so on success pattern already holds the new
  // folder's path.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  // The overload with an error code reports a failed removal there instead of throwing.
  std::filesystem::remove_all(folder, ignored);
}

void TScratchFolderTest::SetUp() {
  Dir = MakeScratchFolder(FPrefix);
  ASSERT_FALSE(Dir.empty()) << "no scratch folder for " << FPrefix;
}

void TScratchFolderTest::TearDown() { RemoveFolder(Dir); }

std::string TScratchFolderTest::Put(const std::string& name, const std::string& text) const {
  const std::string path = Dir + "/" + name;
  WriteFile(path, text);
  return path;
}

}  // namespace test_support
