#pragma once
// Files for tests: reading and writing them whole, the names in a folder, and a fixture
// that gives each test a scratch folder of its own.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace test_support {

// The whole contents of a file; empty when it cannot be read.
std::string Slurp(const std::string& path);
// Writes text as the whole contents of a file.
void WriteFile(const std::string& path, const std::string& text);
// The names in a folder, without "." and ".."; empty when it cannot be read.
std::set<std::string> FolderNames(const std::string& folder);

// A new empty folder /tmp/PREFIX-XXXXXX; empty when none can be made.
std::string MakeScratchFolder(const std::string& prefix);
// Removes a folder with everything in it, quietly.
void RemoveFolder(const std::string& folder);

// A test with a scratch folder Dir of its own, made before it and removed after it (ctest
// runs tests side by side).
class TScratchFolderTest : public ::testing::Test {
 protected:
  explicit TScratchFolderTest(std::string prefix = "relief-test") : FPrefix(std::move(prefix)) {}
  void SetUp() override;
  void TearDown() override;

  // Writes a file of Dir; returns its path.
  std::string Put(const std::string& name, const std::string& text) const;
  // The names in Dir.
  std::set<std::string> Names() const { return FolderNames(Dir); }

  std::string Dir;

 private:
  std::string FPrefix;
};

}  // namespace test_support
