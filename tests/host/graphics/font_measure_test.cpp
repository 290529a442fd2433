// Fonts measure through cairo's scaled fonts, which own the one FreeType face of a file: the
// advances, glyph indices and cells must be exactly those FreeType gives on a face of its
// own, loaded with hinting (FT_LOAD_DEFAULT), for every face the host draws with (the
// Liberation faces, and TrueType and CFF fallback faces), at small, odd and large sizes.

#include <ft2build.h>
#include <gtest/gtest.h>
#include <host/host.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "support/fonts.h"

namespace host {
namespace {

// A FreeType face of the test's own, which nothing else touches.
class TReferenceFace {
 public:
  TReferenceFace(const std::string& file, int index) {
    if (FT_Init_FreeType(&FLibrary) == 0 && FT_New_Face(FLibrary, file.c_str(), index, &FFace) != 0) FFace = nullptr;
  }
  ~TReferenceFace() {
    if (FFace) FT_Done_Face(FFace);
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }
  FT_Face get() const { return FFace; }

 private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
};

using test_support::MakeFont;

struct TRange {
  char32_t First, Last;
};

TEST(FontMeasure, MeasuresAreFreeTypesOwnHintedOnes) {
  const struct {
    const char* Family;
    bool Bold, Italic;
    std::vector<TRange> Ranges;
  } faces[] = {
      {"Arial", false, false, {{0x20, 0x17F}, {0x370, 0x3FF}, {0x400, 0x4FF}, {0x2000, 0x206F}}},
      {"Times New Roman", true, false, {{0x20, 0x24F}, {0x20A0, 0x20BF}}},
      {"Courier New", false, true, {{0x20, 0x17F}}},
      {"System", false, false, {{0x20, 0x17F}}},
      {"DejaVu Sans", false, false, {{0x590, 0x5FF}, {0x600, 0x6FF}, {0x2190, 0x21FF}}},
      {"Noto Sans Devanagari", false, false, {{0x900, 0x97F}}},
      {"Noto Sans CJK JP", false, false, {{0x3040, 0x30FF}, {0x4E00, 0x4FFF}}},
  };
  const int sizes[] = {-1, -6, -9, -11, -13, -16, -27, -33, -72, -150, -999, -1500, 35};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.Family);
    for (const int height : sizes) {
      SCOPED_TRACE(height);
      const HFONT font = MakeFont(f.Family, height, f.Bold, f.Italic);
      ASSERT_TRUE(font->Face());
      const TReferenceFace reference(font->Face()->File(), font->Face()->Index());
      FT_Face ft = reference.get();
      ASSERT_TRUE(ft);
      ASSERT_EQ(FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(font->EmPixels())), 0);
      if (font->Face()->CellProportions().Em == 0) {
        EXPECT_EQ(font->Ascent(), ft->size->metrics.ascender >> 6);
        EXPECT_EQ(font->Descent(), -(ft->size->metrics.descender >> 6));
      }
      int checked = 0;
      for (const TRange& range : f.Ranges)
        for (char32_t c = range.First; c <= range.Last; ++c) {
          const FT_UInt index = FT_Get_Char_Index(ft, c);
          ASSERT_EQ(FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT), 0);
          const int advance = static_cast<int>((ft->glyph->advance.x + 32) >> 6);
          const TFontResource::TGlyph glyph = font->Glyph(c);
          ASSERT_EQ(glyph.Index, index) << std::hex << static_cast<unsigned>(c);
          ASSERT_EQ(glyph.Advance, advance) << std::hex << static_cast<unsigned>(c);
          ASSERT_EQ(font->GlyphAdvance(index), advance) << std::hex << static_cast<unsigned>(c);
          checked += index != 0;
        }
      EXPECT_GT(checked, 0);
    }
  }
}

TEST(FontMeasure, ACodePointThatIsNoCharacterHasNoGlyphAndLeavesTheFontMeasuring) {
  const HFONT font = MakeFont("Arial", -20, false, false);
  for (const char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    EXPECT_EQ(font->Glyph(c).Index, 0u) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(font->GlyphAdvance(1u << 30), 0) << "a glyph index past the face's";
  EXPECT_GT(font->Glyph(U'A').Index, 0u);
  EXPECT_GT(font->TextWidth("Still measures"), 0);
}

}  // namespace
}  // namespace host
