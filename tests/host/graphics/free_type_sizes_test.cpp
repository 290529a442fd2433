// Kept FreeType sizes: a face set to a scale it has a size for activates that size again
// instead of making one anew, and glyphs hinted on a kept size, after any other glyphs and
// scales, are those hinted on a size made for them alone; the scale requested is the one
// FT_Set_Char_Size requests.

#include <gtest/gtest.h>
#include <host/graphics/free_type_sizes.h>
#include <host/graphics/liberation_faces.h>

#include FT_SIZES_H

#include <string>
#include <vector>

namespace host {
namespace {

// A FreeType library of the test's own, and faces of it.
class FreeTypeSizes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&FLibrary), 0); }
  void TearDown() override { FT_Done_FreeType(FLibrary); }

  FT_Face Open(const char* family, bool bold) {
    TFaceFile file;
    if (!FindLiberationFace(family, bold, false, file)) {
      ADD_FAILURE() << family << " is not installed";
      return nullptr;
    }
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(FLibrary, file.File.c_str(), file.Index, &face), 0) << file.File;
    return face;
  }

  FT_Library FLibrary = nullptr;
};

// What a hinted glyph is: its points, their tags and its advance.
struct TGlyph {
  std::vector<FT_Vector> Points;
  std::vector<char> Tags;
  FT_Pos Advance = 0;
  bool operator==(const TGlyph& o) const {
    if (Advance != o.Advance || Tags != o.Tags || Points.size() != o.Points.size()) return false;
    for (std::size_t i = 0; i < Points.size(); ++i)
      if (Points[i].x != o.Points[i].x || Points[i].y != o.Points[i].y) return false;
    return true;
  }
};

TGlyph Load(FT_Face face, FT_UInt index) {
  TGlyph glyph;
  EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0);
  const FT_Outline& outline = face->glyph->outline;
  glyph.Points.assign(outline.points, outline.points + outline.n_points);
  glyph.Tags.assign(outline.tags, outline.tags + outline.n_points);
  glyph.Advance = face->glyph->advance.x;
  return glyph;
}

TEST_F(FreeTypeSizes, AKeptScaleActivatesItsSizeAgainAndTheLeastRecentGoesFirst) {
  FT_Face face = Open("Liberation Serif", false);
  ASSERT_TRUE(face);
  ASSERT_EQ(KeptSizeSetCharSize(face, 27 * 64, 27 * 64, 0, 0), 0);
  const FT_Size first = face->size;
  ASSERT_EQ(KeptSizeSetCharSize(face, 2048 * 64, 2048 * 64, 0, 0), 0);
  EXPECT_NE(face->size, first);
  EXPECT_EQ(face->size->metrics.x_ppem, 2048);
  ASSERT_EQ(KeptSizeSetCharSize(face, 27 * 64, 27 * 64, 0, 0), 0);
  EXPECT_EQ(face->size, first);
  EXPECT_EQ(face->size->metrics.y_ppem, 27);

  // Four scales are kept; a fifth replaces the one used least recently (2048), never the
  // active one.
  for (const int ppem : {13, 16, 40}) ASSERT_EQ(KeptSizeSetCharSize(face, ppem * 64, ppem * 64, 0, 0), 0);
  const FT_Size forty = face->size;
  ASSERT_EQ(KeptSizeSetCharSize(face, 27 * 64, 27 * 64, 0, 0), 0);
  EXPECT_EQ(face->size, first);
  ASSERT_EQ(KeptSizeSetCharSize(face, 40 * 64, 40 * 64, 0, 0), 0);
  EXPECT_EQ(face->size, forty);
  ASSERT_EQ(KeptSizeSetCharSize(face, 2048 * 64, 2048 * 64, 0, 0), 0);
  EXPECT_EQ(face->size->metrics.x_ppem, 2048);
  EXPECT_NE(face->size, first);
  EXPECT_NE(face->size, forty);
  FT_Done_Face(face);
}

// The requests of FT_Set_Char_Size's own edge cases give the metrics it gives.
TEST_F(FreeTypeSizes, TheScaleIsTheOneFtSetCharSizeSets) {
  struct TRequest {
    FT_F26Dot6 Width, Height;
    FT_UInt Horizontal, Vertical;
  };
  const TRequest requests[] = {{27 * 64, 27 * 64, 0, 0}, {0, 20 * 64, 0, 0},      {15 * 64, 0, 96, 0},
                               {10 * 64, 12 * 64, 0, 120}, {10, 20, 0, 0},       {27 * 64 + 13, 27 * 64, 72, 72},
                               {64, 64, 300, 150}};
  FT_Face kept = Open("Liberation Sans", false);
  FT_Face plain = Open("Liberation Sans", false);
  ASSERT_TRUE(kept && plain);
  for (const TRequest& r : requests) {
    SCOPED_TRACE(std::to_string(r.Width) + " x " + std::to_string(r.Height) + " at " + std::to_string(r.Horizontal) +
                 " x " + std::to_string(r.Vertical));
    ASSERT_EQ(KeptSizeSetCharSize(kept, r.Width, r.Height, r.Horizontal, r.Vertical), 0);
    ASSERT_EQ(FT_Set_Char_Size(plain, r.Width, r.Height, r.Horizontal, r.Vertical), 0);
    const FT_Size_Metrics& a = kept->size->metrics;
    const FT_Size_Metrics& b = plain->size->metrics;
    EXPECT_EQ(a.x_ppem, b.x_ppem);
    EXPECT_EQ(a.y_ppem, b.y_ppem);
    EXPECT_EQ(a.x_scale, b.x_scale);
    EXPECT_EQ(a.y_scale, b.y_scale);
    EXPECT_EQ(a.ascender, b.ascender);
    EXPECT_EQ(a.descender, b.descender);
    EXPECT_EQ(a.height, b.height);
  }
  FT_Done_Face(kept);
  FT_Done_Face(plain);
}

// Glyphs loaded in turn at several scales, as cairo loads a glyph at a font's size and at
// the em size: each equals the glyph hinted on a size that hinted nothing before.
TEST_F(FreeTypeSizes, GlyphsHintedOnAKeptSizeAreThoseOfAFreshSize) {
  const struct {
    const char* Family;
    bool Bold;
  } faces[] = {{"Liberation Serif", true}, {"Liberation Sans", false}, {"Liberation Mono", false}};
  const int scales[] = {27, 2048, 13, 27, 16};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.Family);
    FT_Face kept = Open(f.Family, f.Bold);
    FT_Face fresh = Open(f.Family, f.Bold);
    ASSERT_TRUE(kept && fresh);
    for (char32_t c = U'!'; c <= U'~'; c += 3) {
      const FT_UInt index = FT_Get_Char_Index(kept, c);
      for (const int ppem : scales) {
        ASSERT_EQ(KeptSizeSetCharSize(kept, ppem * 64, ppem * 64, 0, 0), 0);
        const TGlyph got = Load(kept, index);
        FT_Size size = nullptr;
        ASSERT_EQ(FT_New_Size(fresh, &size), 0);
        ASSERT_EQ(FT_Activate_Size(size), 0);
        ASSERT_EQ(FT_Set_Char_Size(fresh, ppem * 64, ppem * 64, 0, 0), 0);
        const TGlyph want = Load(fresh, index);
        FT_Done_Size(size);
        EXPECT_TRUE(got == want) << "U+" << std::hex << static_cast<unsigned>(c) << std::dec << " at " << ppem;
      }
    }
    FT_Done_Face(kept);
    FT_Done_Face(fresh);
  }
}

// A face whose client data another user set keeps no sizes and is set as FreeType sets it.
TEST_F(FreeTypeSizes, AFaceWhoseClientDataIsAnothersKeepsNoSizes) {
  FT_Face face = Open("Liberation Sans", false);
  ASSERT_TRUE(face);
  static int marker = 0;
  face->generic.data = &marker;
  ASSERT_EQ(KeptSizeSetCharSize(face, 27 * 64, 27 * 64, 0, 0), 0);
  const FT_Size only = face->size;
  ASSERT_EQ(KeptSizeSetCharSize(face, 13 * 64, 13 * 64, 0, 0), 0);
  EXPECT_EQ(face->size, only);
  EXPECT_EQ(face->size->metrics.y_ppem, 13);
  EXPECT_EQ(face->generic.data, &marker);
  face->generic.data = nullptr;
  FT_Done_Face(face);
}

}  // namespace
}  // namespace host
