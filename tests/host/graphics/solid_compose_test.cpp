// The solid compose against pixman itself: every coverage value over every target byte, for
// opaque, translucent and clear colours, at every row length up to a few vector widths (so
// that the eight-, four- and one-pixel steps all run) and at offsets and bounds that cut
// the mask, on both 32-bit formats.

#include <gtest/gtest.h>
#include <host/graphics/solid_compose.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace host {
namespace {

struct TImage {
  int Width, Height;
  std::vector<std::uint32_t> Pixels;
  TPixelView View() { return TPixelView{reinterpret_cast<std::uint8_t*>(Pixels.data()), Width, Height, Width * 4}; }
};

// What pixman leaves: source through mask at (x, y) over target within bounds.
void PixmanCompose(TImage& target, pixman_format_code_t format, std::uint32_t source, const TAlphaView& mask, int x,
                   int y, const int* bounds) {
  auto wide = [&](int shift) { return static_cast<std::uint16_t>(((source >> shift) & 0xFF) * 257); };
  const pixman_color_t colour{wide(16), wide(8), wide(0), wide(24)};
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  pixman_image_t* a8 =
      pixman_image_create_bits(PIXMAN_a8, mask.Width, mask.Height,
                               reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(mask.Data)), mask.Stride);
  pixman_image_t* dst =
      pixman_image_create_bits(format, target.Width, target.Height, target.Pixels.data(), target.Width * 4);
  const int x1 = std::max(x, bounds[0]), y1 = std::max(y, bounds[1]);
  const int x2 = std::min(x + mask.Width, bounds[2]), y2 = std::min(y + mask.Height, bounds[3]);
  if (x2 > x1 && y2 > y1)
    pixman_image_composite32(PIXMAN_OP_OVER, solid, a8, dst, 0, 0, x1 - x, y1 - y, x1, y1, x2 - x1, y2 - y1);
  pixman_image_unref(dst);
  pixman_image_unref(a8);
  pixman_image_unref(solid);
}

TEST(SolidCompose, LeavesPixmansBytesForEveryCoverageTargetAndColour) {
  // Premultiplied colours: opaque, translucent, faint, clear, white and black.
  const std::uint32_t sources[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF123456, 0x80402010,
                                   0x7F7F0000, 0x01010101, 0x00000000, 0xC0C0C0C0, 0xFFFF00FF};
  // 256 rows, one per target byte; each row's coverage runs through all 256 values, shifted by
  // the row so that every coverage meets every target byte.
  constexpr int kSize = 256;
  std::vector<std::uint8_t> mask(kSize * kSize);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i % kSize + i / kSize);
  const TAlphaView view{mask.data(), kSize, kSize, kSize};
  for (const pixman_format_code_t format : {PIXMAN_a8r8g8b8, PIXMAN_x8r8g8b8})
    for (const std::uint32_t source : sources) {
      SCOPED_TRACE(testing::Message() << std::hex << source << " format " << format);
      TImage ours{kSize, kSize, std::vector<std::uint32_t>(kSize * kSize)};
      for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x)
          // Every byte of the pixel, the alpha or unused one too, takes each value.
          ours.Pixels[y * kSize + x] = (y << 24) | (((y + x) & 0xFF) << 16) | (((y ^ x) & 0xFF) << 8) | (255 - y);
      TImage theirs = ours, scalar = ours;
      const int bounds[4] = {0, 0, kSize, kSize};
      ComposeSolid(ours.View(), source, view, 0, 0, bounds);
      ComposeSolidScalar(scalar.View(), source, view, 0, 0, bounds);
      PixmanCompose(theirs, format, source, view, 0, 0, bounds);
      int differ = 0;
      for (std::size_t i = 0; i < ours.Pixels.size(); ++i) differ += ours.Pixels[i] != theirs.Pixels[i];
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(scalar.Pixels, theirs.Pixels);
    }
}

TEST(SolidCompose, EveryRowLengthOffsetAndCutAgreesWithPixman) {
  std::mt19937 random(19);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int width = 1; width <= 41; ++width) {
    SCOPED_TRACE(width);
    // Sparse coverage with runs of zero and of full coverage, as glyphs have; rows on 32-bit
    // boundaries, as pixman takes them.
    const int stride = (width + 3) / 4 * 4;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) * 5);
    for (std::uint8_t& m : mask) {
      const int pick = byte(random);
      m = pick < 100 ? 0 : pick < 160 ? 255 : static_cast<std::uint8_t>(byte(random));
    }
    const TAlphaView view{mask.data(), width, 5, stride};
    const struct {
      int X, Y, Bounds[4];
    } places[] = {{3, 2, {0, 0, 64, 12}}, {-2, -1, {0, 0, 64, 12}}, {5, 4, {7, 5, 30, 8}}, {60, 9, {0, 0, 64, 12}}};
    for (const auto& at : places) {
      TImage ours{64, 12, std::vector<std::uint32_t>(64 * 12)};
      for (std::uint32_t& p : ours.Pixels) p = static_cast<std::uint32_t>(random());
      TImage theirs = ours;
      const std::uint32_t source = random() % 2 ? 0xFF2050A0 : 0x90302010;
      ComposeSolid(ours.View(), source, view, at.X, at.Y, at.Bounds);
      PixmanCompose(theirs, PIXMAN_a8r8g8b8, source, view, at.X, at.Y, at.Bounds);
      ASSERT_EQ(ours.Pixels, theirs.Pixels) << at.X << "," << at.Y;
    }
  }
}

#if defined(__x86_64__)
// Which parts of the processor's register state are in use (XGETBV with ECX = 1): bit 2 is
// the upper halves of the AVX registers.
std::uint64_t StateInUse() {
  std::uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (std::uint64_t{high} << 32) | low;
}

TEST(SolidCompose, LeavesTheUpperHalvesOfTheVectorRegistersClear) {
  // Left set, they would make every later instruction of code without AVX (zlib's, cairo's)
  // wait on them: a form's picture took twice as long to encode.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  ASSERT_TRUE(__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & 4))
      << "the processor cannot tell which register state is in use";
  if (!__builtin_cpu_supports("avx2")) {
    // Without AVX2 the compose uses no AVX register at all.
    EXPECT_EQ(StateInUse() & 4, 0u);
    return;
  }
  // The state is seen set and cleared, so that what follows measures something.
  asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
  ASSERT_NE(StateInUse() & 4, 0u);
  asm volatile("vzeroupper" ::: "memory");
  ASSERT_EQ(StateInUse() & 4, 0u);
  // Rows of 61 pixels: eight at a time, then four, then one.
  std::vector<std::uint8_t> mask(64 * 4, 0x80);
  TImage image{64, 4, std::vector<std::uint32_t>(64 * 4, 0xFF336699)};
  const int bounds[4] = {0, 0, 61, 4};
  ComposeSolid(image.View(), 0xFF102030, TAlphaView{mask.data(), 64, 4, 64}, 0, 0, bounds);
  EXPECT_EQ(StateInUse() & 4, 0u);
  EXPECT_NE(image.Pixels[0], 0xFF336699u) << "the mask was laid down";
}
#endif

}  // namespace
}  // namespace host
