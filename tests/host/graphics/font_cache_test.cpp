// What fonts cost as a program asks for many of them: faces are shared by the file they
// resolve to, sized instances stay bounded, and a handle in use keeps working whatever
// the caches drop meanwhile.

#include <gtest/gtest.h>
#include <host/host.h>

#include <string>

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
