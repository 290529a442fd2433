// The mapped Liberation faces found from their files must be the very files that
// fontconfig's system configuration matches for the same request, and anything else must
// be left to fontconfig.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <host/graphics/liberation_faces.h>

#include <filesystem>
#include <string>

namespace host {
namespace {

// fontconfig's answer with the whole system configuration, asked as the face cache asks.
TFaceFile SystemMatch(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  TFaceFile face;
  FcChar8 *file = nullptr, *name = nullptr;
  if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) face.File = reinterpret_cast<char*>(file);
  if (found && FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch)
    face.Family = reinterpret_cast<char*>(name);
  if (found) FcPatternGetInteger(found, FC_INDEX, 0, &face.Index);
  if (found) FcPatternDestroy(found);
  return face;
}

TEST(LiberationFaces, AreTheFilesTheSystemConfigurationMatches) {
  for (const char* family : {"Liberation Serif", "Liberation Sans", "Liberation Sans Narrow", "Liberation Mono"})
    for (const bool bold : {false, true})
      for (const bool italic : {false, true}) {
        SCOPED_TRACE(std::string(family) + (bold ? " bold" : "") + (italic ? " italic" : ""));
        TFaceFile direct;
        ASSERT_TRUE(FindLiberationFace(family, bold, italic, direct));
        const TFaceFile system = SystemMatch(family, bold, italic);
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
