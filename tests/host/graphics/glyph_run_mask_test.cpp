// A thread's run mask cache: a run drawn again is found without its glyph images being
// asked for, and the masks it keeps stay within their byte budget however many large runs
// pass through it, while every run is still given its full coverage.

#include <gtest/gtest.h>
#include <host/graphics/glyph_run_mask.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace host {
namespace {

// A square glyph image of side pixels, every pixel at coverage, its box on its pixels.
TGlyphImage Square(int side, std::uint8_t coverage) {
  TGlyphImage image;
  image.Width = image.Height = side;
  image.Stride = (side + 3) / 4 * 4;
  image.Alpha.assign(static_cast<std::size_t>(image.Stride * side), 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.Alpha[static_cast<std::size_t>(y * image.Stride + x)] = coverage;
  image.Box[2] = image.Box[3] = side;
  return image;
}

// The cache with a glyph table of its own, counting how often it asks for glyph images.
struct TMasksFixture {
  std::shared_ptr<TGlyphImages> Images = std::make_shared<TGlyphImages>();
  TGlyphImage Image;
  std::unique_ptr<TRunMasks> Masks = std::make_unique<TRunMasks>();
  int Asked = 0;

  explicit TMasksFixture(int side) : Image(Square(side, 0x80)) {}

  // The mask of glyph index at the run's origin.
  TRunMask& Find(unsigned long index) {
    const std::vector<TPlacedGlyph> run{{index, 0, 0}};
    return Masks->Find(Images, run,
                       [&](const std::vector<TPlacedGlyph>& glyphs) -> const std::vector<const TGlyphImage*>& {
                         ++Asked;
                         static thread_local std::vector<const TGlyphImage*> inks;
                         inks.assign(glyphs.size(), &Image);
                         return inks;
                       });
  }
};

TEST(RunMasks, FindARunAgainWithoutItsImages) {
  TMasksFixture f(20);
  TRunMask& first = f.Find(7);
  ASSERT_EQ(f.Asked, 1);
  ASSERT_TRUE(first.Inked());
  EXPECT_EQ(&f.Find(7), &first);
  EXPECT_EQ(f.Asked, 1);
  f.Find(8);
  EXPECT_EQ(f.Asked, 2);
  EXPECT_GT(f.Masks->KeptBytes(), 0u);
}

TEST(RunMasks, KeepLargeRunsWithinTheBudgetAndStillComposeThemWhole) {
  // 120 x 120 pixels: each small enough to keep, 4,000 of them far past the budget.
  TMasksFixture f(120);
  std::size_t most = 0;
  for (unsigned long i = 0; i < 4000; ++i) {
    TRunMask& mask = f.Find(i);
    ASSERT_TRUE(mask.Inked()) << i;
    const TAlphaView coverage = mask.Coverage(false);
    ASSERT_EQ(coverage.Width, 120);
    ASSERT_EQ(coverage.Height, 120);
    for (int y = 0; y < coverage.Height; y += 37)
      ASSERT_EQ(coverage.Data[y * coverage.Stride + y], 0x80) << i << " row " << y;
    ASSERT_LE(f.Masks->KeptBytes(), TRunMasks::kMaxKeptBytes) << i;
    most = std::max(most, f.Masks->KeptBytes());
  }
  // It does keep masks up to about its budget, not just one.
  EXPECT_GT(most, TRunMasks::kMaxKeptBytes / 2);
  // Once full, the slots that new runs miss are freed, so runs are kept again.
  const std::size_t before = f.Masks->KeptBytes();
  TMasksFixture small(10);
  small.Masks = std::move(f.Masks);
  for (unsigned long i = 0; i < 4000; ++i) small.Find(100000 + i);
  EXPECT_LT(small.Masks->KeptBytes(), before);
  const int asked = small.Asked;
  small.Find(100000 + 3999);
  EXPECT_EQ(small.Asked, asked) << "the newest small run is kept";
}

}  // namespace
}  // namespace host
