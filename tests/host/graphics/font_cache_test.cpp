// What fonts cost as a program asks for many of them: faces are shared by the file they
// resolve to, the file is in memory once for all who read it, sized instances stay
// bounded, and a handle in use keeps working whatever the caches drop meanwhile.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/font_file.h>
#include <host/graphics/glyph_run.h>
#include <host/graphics/text_shaper.h>
#include <host/graphics/unicode_text.h>
#include <host/host.h>

#include <fstream>
#include <string>
#include <vector>

namespace host {
namespace {

TEST(FontFaceCache, NamesThatResolveToOneFileShareOneFace) {
  ::testing::internal::CaptureStderr();
  const auto fallback = TFontFace::Find("Unknown Family 0", false, false);
  ASSERT_TRUE(fallback);
  const int opened = TFontFace::OpenCount();
  for (int i = 1; i < 300; ++i) {
    const auto face = TFontFace::Find("Unknown Family " + std::to_string(i), false, false);
    ASSERT_EQ(face.get(), fallback.get()) << i;
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(TFontFace::OpenCount(), opened) << "the fallback face is opened once";
  // The platform name, the installed name and an unknown one all are Liberation Sans.
  EXPECT_EQ(TFontFace::Find("Arial", false, false).get(), fallback.get());
  EXPECT_EQ(TFontFace::Find("Liberation Sans", false, false).get(), fallback.get());
}

TEST(FontFaceCache, AStandInKeepsItsCellWhereTheSameFileAskedForByNameHasNone) {
  const struct {
    const char* Family;
    int CellEm;
  } cases[] = {{"System", 13}, {"Liberation Sans Narrow", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Family);
    const auto face = TFontFace::Find(c.Family, false, false);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Family(), "Liberation Sans Narrow");
    EXPECT_EQ(face->CellProportions().Em, c.CellEm);
  }
}

TEST(FontFaceCache, TheFallbackMessageEscapesTheFamily) {
  ::testing::internal::CaptureStderr();
  TFontFace::Find("Evil\x1b[2J\nName", false, false);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "relief-text: no installed face for font \"Evil\\x1b[2J\\nName\"; using \"Liberation Sans\" instead\n");
}

TLogFont LogFont(const char* family, int height, int escapementTenths = 0) {
  TLogFont f;
  f.SetFaceName(family);
  f.lfHeight = static_cast<std::int16_t>(height);
  f.lfEscapement = static_cast<std::int16_t>(escapementTenths);
  return f;
}

// Draws text in font on a small image surface, straight or turned by the font's escapement.
void Draw(const TFontResource& font, std::string_view text) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 120);
  cairo_t* cr = cairo_create(surface);
  const std::u32string points = DecodeUtf8Text(text);
  DrawGlyphLine(cr, font, 40, 60, LayoutGlyphLine(font, points), points, TGlyphPaint{});
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST(FontFaceCache, AFaceFileIsOpenedOnceForMeasuringAndDrawingAtEverySizeAndAngle) {
  const int before = TFontFace::OpenCount();
  for (const int height : {-9, -19, 40, -300})
    for (const int escapement : {0, 300, 1800}) {
      TLogFont lf = LogFont("Courier New", height, escapement);
      lf.lfWeight = FW_BOLD;
      lf.lfItalic = 1;
      const HFONT font = TFontResource::Create(lf);
      ASSERT_GT(font->TextWidth("Width"), 0);
      ASSERT_GT(font->CellHeight(), 0);
      ASSERT_GT(font->UnderlineThickness(), 0);
      Draw(*font, "Drawn");
      EXPECT_NE(GlyphLineInk(*font, LayoutGlyphLine(*font, U"Ink")).Right, 0);
    }
  EXPECT_EQ(TFontFace::OpenCount() - before, 1) << "Liberation Mono Bold Italic, for cairo and for measuring alike";
}

// The mappings of the process that name path (/proc/self/maps).
int MappingsOf(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) ++count;
  return count;
}

// The face cairo renders and measures with and HarfBuzz's face read one mapping of the
// file; so do the faces of every index of a collection.
TEST(FontFaceCache, EveryReaderOfAFontFileReadsOneMappingOfIt) {
  const HFONT font = TFontResource::Create(LogFont("Liberation Serif", -23));
  const std::shared_ptr<TFontFace>& face = font->Face();
  ASSERT_TRUE(face);
  const std::string file = face->File();
  ASSERT_TRUE(face->Bytes());
  EXPECT_EQ(face->Bytes(), TFontFile::Of(file));
  // Measured, drawn and shaped: every reader has opened the file by now.
  EXPECT_GT(font->TextWidth("Raised"), 0);
  Draw(*font, "Raised");
  std::vector<TShapedGlyph> glyphs;
  TShapeRequest request;
  request.Text = U"Raised";
  request.Script = ScriptOf(U'R');
  ASSERT_TRUE(ShapeRun(*font, request, glyphs));
  EXPECT_EQ(glyphs.size(), 6u);
  EXPECT_EQ(MappingsOf(file), 1) << file;

  TFaceFile cjk;
  ASSERT_TRUE(MatchSystemFace("Noto Sans CJK JP", false, false, cjk)) << "fonts-noto-cjk";
  ASSERT_TRUE(cjk.File.ends_with(".ttc")) << cjk.File;
  const std::shared_ptr<TFontFace> first = TFontFace::OpenFile({cjk.File, 0, cjk.Family});
  const std::shared_ptr<TFontFace> second = TFontFace::OpenFile({cjk.File, 1, cjk.Family});
  ASSERT_TRUE(first && second);
  ASSERT_NE(first, second);
  ASSERT_TRUE(first->Face() && second->Face());
  EXPECT_EQ(first->Bytes(), second->Bytes());
  EXPECT_EQ(MappingsOf(cjk.File), 1) << cjk.File;
}

TEST(FontFaceCache, TheSystemFontTellsItsCellWithoutOpeningItsFace) {
  // The platform's raster font: a cell of 16 pixels at a 13-pixel em, grown in proportion.
  const struct {
    int Height, Ascent, Descent;
  } cases[] = {{-13, 13, 3}, {0, 13, 3}, {-26, 26, 6}, {-20, 20, 5}, {-7, 7, 2}};
  const int before = TFontFace::OpenCount();
  std::vector<HFONT> fonts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    fonts.push_back(TFontResource::Create(LogFont("System", c.Height)));
    EXPECT_EQ(fonts.back()->Ascent(), c.Ascent);
    EXPECT_EQ(fonts.back()->Descent(), c.Descent);
    EXPECT_EQ(fonts.back()->CellHeight(), c.Ascent + c.Descent);
  }
  EXPECT_FALSE(fonts.front()->Face()->IsOpen());
  EXPECT_EQ(TFontFace::OpenCount(), before);
  // Measuring its text opens it, once, and the cell stays.
  for (const HFONT& font : fonts) EXPECT_GT(font->TextWidth("System"), 0);
  EXPECT_TRUE(fonts.front()->Face()->IsOpen());
  EXPECT_EQ(TFontFace::OpenCount(), before + 1);
  EXPECT_EQ(fonts.front()->CellHeight(), 16);
}

TEST(FontInstanceCache, ManySizesKeepOnlyTheRecentOnesAndAHandleInUseKeepsItsOwn) {
  const HFONT held = TFontResource::Create(LogFont("Times New Roman", -27));
  const int width = held->TextWidth("Raised"), ascent = held->Ascent();
  ASSERT_GT(width, 0);
  const int liveBefore = TFontResource::LiveInstanceCount();
  for (int height = -40; height > -1040; --height) {
    const HFONT font = TFontResource::Create(LogFont("Times New Roman", height));
    ASSERT_GT(font->TextWidth("Raised"), 0) << height;
    ASSERT_NE(font->ScaledFont().get(), nullptr) << height;
  }
  // 1000 sizes went through; at most the recent ones are still alive.
  EXPECT_LE(TFontResource::LiveInstanceCount(), liveBefore + 64);

  // The held handle's instance fell out of the recent ones long ago but is still in use:
  // it measures as before, draws (its scaled font is made again), and a rotated font of
  // its size shares it.
  EXPECT_EQ(held->TextWidth("Raised"), width);
  EXPECT_EQ(held->Ascent(), ascent);
  EXPECT_NE(held->ScaledFont().get(), nullptr);
  const int built = TFontResource::InstanceCount();
  const HFONT rotated = TFontResource::Create(LogFont("Times New Roman", -27, 900));
  EXPECT_NE(rotated, held);
  EXPECT_EQ(rotated->TextWidth("Raised"), width);
  EXPECT_EQ(TFontResource::InstanceCount(), built) << "the size in use was not built again";
}

TEST(FontInstanceCache, AFontMadeAndFreedOnEveryPaintFindsItsInstanceAgain) {
  // A rotated caption makes its font, draws and lets it go, paint after paint.
  TFontResource::Create(LogFont("Courier New", -19, 450))->TextWidth("x");
  const int built = TFontResource::InstanceCount();
  for (int paint = 0; paint < 10; ++paint) {
    const HFONT font = TFontResource::Create(LogFont("Courier New", -19, 450 + paint));
    font->TextWidth("x");
  }
  EXPECT_EQ(TFontResource::InstanceCount(), built);
}

}  // namespace
}  // namespace host
