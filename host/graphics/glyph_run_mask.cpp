#include "host/graphics/glyph_run_mask.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "host/core/hash.h"

namespace host {
namespace {

// Adds count alpha values of src into dst, saturating; returns whether a pixel had
// coverage in both. Sixteen at a time where the compiler can.
bool AddCoverage(unsigned char* __restrict dst, const std::uint8_t* __restrict src, std::size_t count) {
  using TBytes = unsigned char __attribute__((vector_size(16)));
  TBytes both{};
  std::size_t x = 0;
  for (; x + 16 <= count; x += 16) {
    TBytes d, a;
    std::memcpy(&d, dst + x, 16);
    std::memcpy(&a, src + x, 16);
    const TBytes sum = d + a;
    both |= (d != 0) & (a != 0);
    const TBytes result = sum | (sum < d);  // an overflow gives 255
    std::memcpy(dst + x, &result, 16);
  }
  unsigned rest = 0;
  for (; x < count; ++x) {
    const unsigned d = dst[x], a = src[x];
    rest |= static_cast<unsigned>(d != 0) & static_cast<unsigned>(a != 0);
    dst[x] = static_cast<unsigned char>(std::min(255u, d + a));
  }
  for (int i = 0; i < 16; ++i) rest |= both[i];
  return rest != 0;
}

// Whether cairo composes the run through one mask (where the glyphs' coverage adds up)
// rather than glyph by glyph (where each is laid over the ones before): cairo takes a
// mask when the box of a glyph, at its rounded position, meets the box around every glyph
// before it. Whether a glyph without ink counts there is left open, so such a glyph that
// decides it gives Unsure.
TMaybe RunTakesOneMask(const TPlacedGlyph* placed, const TGlyphImage* const* images, std::size_t n) {
  TMaybe overlap = TMaybe::No;
  double box[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const double* b = images[i]->Box;
    const double left = placed[i].X + b[0], right = placed[i].X + b[2];
    const double top = placed[i].Y + b[1], bottom = placed[i].Y + b[3];
    if (i > 0) {
      TMaybe meets =
          And(And(Greater(right, box[0]), Greater(box[2], left)), And(Greater(bottom, box[1]), Greater(box[3], top)));
      const bool inkless = b[2] - b[0] < 1.0 / 256 || b[3] - b[1] < 1.0 / 256;
      if (inkless && meets != TMaybe::No) meets = TMaybe::Unsure;
      overlap = Or(overlap, meets);
    }
    box[0] = i ? std::min(box[0], left) : left;
    box[1] = i ? std::min(box[1], top) : top;
    box[2] = i ? std::max(box[2], right) : right;
    box[3] = i ? std::max(box[3], bottom) : bottom;
  }
  return overlap;
}

}  // namespace

TMaybe Greater(double a, double b) {
  // cairo compares positions in 1/256 pixel; ours agree with its to well within this.
  constexpr double kNear = 3.0 / 256;
  return a > b + kNear ? TMaybe::Yes : a < b - kNear ? TMaybe::No : TMaybe::Unsure;
}
TMaybe And(TMaybe a, TMaybe b) {
  if (a == TMaybe::No || b == TMaybe::No) return TMaybe::No;
  return a == TMaybe::Yes && b == TMaybe::Yes ? TMaybe::Yes : TMaybe::Unsure;
}
TMaybe Or(TMaybe a, TMaybe b) {
  if (a == TMaybe::Yes || b == TMaybe::Yes) return TMaybe::Yes;
  return a == TMaybe::No && b == TMaybe::No ? TMaybe::No : TMaybe::Unsure;
}

void TRunMask::Build(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlacedGlyph>& glyphs,
                     const std::vector<const TGlyphImage*>& inks) {
  Images = images;
  ImagesAddress = images.get();
  Glyphs = glyphs;
  Whole = TCoverage{};
  Cut = TCoverage{};
  const std::size_t n = Glyphs.size();
  int box[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  double extents[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const TGlyphImage& image = *inks[i];
    const TPlacedGlyph& p = Glyphs[i];
    if (image.Width > 0 && image.Height > 0) {
      box[0] = std::min(box[0], p.X + image.Left);
      box[1] = std::min(box[1], p.Y + image.Top);
      box[2] = std::max(box[2], p.X + image.Left + image.Width);
      box[3] = std::max(box[3], p.Y + image.Top + image.Height);
    }
    for (int k = 0; k < 4; ++k) {
      const double edge = (k % 2 ? p.Y : p.X) + image.Box[k];
      extents[k] = i == 0 ? edge : k < 2 ? std::min(extents[k], edge) : std::max(extents[k], edge);
    }
  }
  constexpr double kNear = 3.0 / 256;
  for (int k = 0; k < 4; ++k) {
    Inner[k] = static_cast<int>(k < 2 ? std::floor(extents[k] + kNear) : std::ceil(extents[k] - kNear));
    Outer[k] = static_cast<int>(k < 2 ? std::floor(extents[k] - kNear) : std::ceil(extents[k] + kNear));
  }
  Shared = Past = Banded = false;
  OneMask = TMaybe::Yes;
  if (box[2] <= box[0] || box[3] <= box[1]) return;
  std::copy(box, box + 4, Box);

  Whole.Make(box[2] - box[0], box[3] - box[1]);
  for (std::size_t i = 0; i < n; ++i) {
    const TGlyphImage& image = *inks[i];
    const int x0 = Glyphs[i].X + image.Left, y0 = Glyphs[i].Y + image.Top;
    for (int y = 0; y < image.Height; ++y)
      Shared = AddCoverage(Whole.Row(y0 + y - box[1]) + (x0 - box[0]), image.Alpha.data() + y * image.Stride,
                           static_cast<std::size_t>(image.Width)) ||
               Shared;
    // Ink past the inner extents, and whether any of it lies in the band up to the outer.
    if (x0 >= Inner[0] && y0 >= Inner[1] && x0 + image.Width <= Inner[2] && y0 + image.Height <= Inner[3]) continue;
    for (int y = y0; y < y0 + image.Height; ++y) {
      const std::uint8_t* row = image.Alpha.data() + (y - y0) * image.Stride - x0;
      const bool rowPast = y < Inner[1] || y >= Inner[3], rowOut = y < Outer[1] || y >= Outer[3];
      for (int x = x0; x < x0 + image.Width; ++x) {
        if (!row[x] || (!rowPast && x >= Inner[0] && x < Inner[2])) continue;
        Past = true;
        Banded = Banded || !(rowOut || x < Outer[0] || x >= Outer[2]);
      }
    }
  }
  if (Shared || Past) OneMask = RunTakesOneMask(Glyphs.data(), inks.data(), n);
}

TAlphaView TRunMask::Coverage(bool cut) {
  if (!cut) return Whole.View();
  if (!Cut.Made()) {
    Cut.Make(Whole.Width, Whole.Height);
    for (int y = std::max(Box[1], Inner[1]); y < std::min(Box[3], Inner[3]); ++y) {
      const int from = std::max(Box[0], Inner[0]), to = std::min(Box[2], Inner[2]);
      if (to > from)
        std::copy_n(Whole.Row(y - Box[1]) + (from - Box[0]), to - from, Cut.Row(y - Box[1]) + (from - Box[0]));
    }
  }
  return Cut.View();
}

std::size_t TRunMasks::Cost(const TRunMask& mask) {
  return sizeof(TRunMask) + 2 * mask.Whole.Words.size() * sizeof(std::uint32_t) +
         mask.Glyphs.capacity() * sizeof(TPlacedGlyph);
}

TRunMask& TRunMasks::Find(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlacedGlyph>& glyphs,
                          const TInks& inks) {
  std::size_t hash = reinterpret_cast<std::size_t>(images.get());
  for (const TPlacedGlyph& g : glyphs)
    hash = HashCombine(
        hash, {static_cast<std::size_t>(g.Index), static_cast<std::size_t>(g.X), static_cast<std::size_t>(g.Y)});
  // Two places a run may be in; a new one takes an empty one or the one used longer ago.
  std::unique_ptr<TRunMask>& first = FSlots[hash % FSlots.size()];
  std::unique_ptr<TRunMask>& second = FSlots[(hash / FSlots.size()) % FSlots.size()];
  ++FClock;
  for (std::unique_ptr<TRunMask>* candidate : {&first, &second})
    if (*candidate && (*candidate)->Is(images, glyphs)) {
      (*candidate)->Used = FClock;
      return **candidate;
    }
  auto used = [](const std::unique_ptr<TRunMask>& mask) { return mask ? mask->Used : 0; };
  std::unique_ptr<TRunMask>& slot = used(first) <= used(second) ? first : second;
  if (slot)
    FKeptBytes -= Cost(*slot);
  else
    slot = std::make_unique<TRunMask>();
  slot->Used = FClock;
  slot->Build(images, glyphs, inks(glyphs));
  const std::size_t cost = Cost(*slot);
  if (!slot->Inked() ||
      (slot->Whole.Width * slot->Whole.Height <= kMaxKeptPixels && FKeptBytes + cost <= kMaxKeptBytes)) {
    FKeptBytes += cost;
    return *slot;
  }
  // Too large to keep, or no room: moved aside for this draw only, and the slot let go.
  std::swap(*slot, FLarge);
  slot.reset();
  return FLarge;
}

}  // namespace host
