// The mapped Liberation faces found from their files must be the very files that
// fontconfig's system configuration matches for the same request, and anything else must
// be left to fontconfig.

#include <gtest/gtest.h>
#include <host/graphics/font_face.h>
#include <host/graphics/liberation_faces.h>

#include <filesystem>
#include <string>

namespace host {
namespace {

TEST(LiberationFaces, AreTheFilesTheSystemConfigurationMatches) {
  for (const char* family : {"Liberation Serif", "Liberation Sans", "Liberation Sans Narrow", "Liberation Mono"})
    for (const bool bold : {false, true})
      for (const bool italic : {false, true}) {
        SCOPED_TRACE(std::string(family) + (bold ? " bold" : "") + (italic ? " italic" : ""));
        TFaceFile direct;
        ASSERT_TRUE(FindLiberationFace(family, bold, italic, direct));
        TFaceFile system;
        ASSERT_TRUE(MatchSystemFace(family, bold, italic, system));
        EXPECT_EQ(direct.File, system.File);
        EXPECT_EQ(direct.Index, system.Index);
        EXPECT_EQ(direct.Family, system.Family);
      }
}

TEST(LiberationFaces, OtherFamiliesAndMissingFilesAreLeftToFontconfig) {
  struct TCase {
    const char* Family;
    bool Found;
  } cases[] = {
      {"liberation sans narrow", true},  // families compare without case
      {"LIBERATION MONO", true},        {"Liberation", false}, {"Liberation Sans Narrow Bold", false},
      {"Times New Roman", false},  // platform names are substituted before this point
      {"DejaVu Sans", false},           {"", false},
  };
  for (const TCase& c : cases) {
    TFaceFile face;
    EXPECT_EQ(FindLiberationFace(c.Family, true, false, face), c.Found) << c.Family;
  }
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "relief-no-liberation";
  std::filesystem::create_directories(empty);
  TFaceFile face;
  EXPECT_FALSE(FindLiberationFace("Liberation Sans", false, false, face, empty.string()));
  std::filesystem::remove(empty);
}

}  // namespace
}  // namespace host
