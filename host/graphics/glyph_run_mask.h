#pragma once
// Run masks: the coverage of a run of glyphs as cairo lays it down on an image surface,
// with what decides how cairo composes it, for the glyphs at their positions from the
// first one. cairo composes a run through one mask (the glyphs' coverage added) when a
// glyph's box meets the box around the glyphs before it, and glyph by glyph (each laid
// over the ones before) otherwise; it cuts off what an image has beyond the glyph boxes'
// extents, rounded out to pixels, always with one mask and, glyph by glyph, where the clip
// does not hold the extents. A mask is the same wherever its run is moved by whole
// pixels, so a label's three layers and its next paints find it again. Positions, boxes
// and extents are in pixels from the first glyph's rounded position.

#include <pixman.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/graphics/glyph_images.h"
#include "host/graphics/solid_compose.h"

namespace host {

// A glyph of the run at its position rounded to a pixel: in backend space while a run is
// placed, from the run's first glyph in a run mask.
struct TPlacedGlyph {
  unsigned long Index;
  int X, Y;
  bool operator==(const TPlacedGlyph&) const = default;
};

// A truth value that may be too close to call.
enum class TMaybe { No, Yes, Unsure };
// a > b, Unsure within cairo's 1/256 pixel and the rounding of ours.
TMaybe Greater(double a, double b);
TMaybe And(TMaybe a, TMaybe b);
TMaybe Or(TMaybe a, TMaybe b);

// A pixman image, let go with this object.
struct TPixmanRelease {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TPixmanImage = std::unique_ptr<pixman_image_t, TPixmanRelease>;

// An A8 coverage buffer; empty until made.
struct TCoverage {
  int Width = 0, Height = 0, Stride = 0;
  std::vector<std::uint32_t> Words;  // rows on 32-bit boundaries, as pixman takes them

  void Make(int width, int height) {
    Width = width;
    Height = height;
    Stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    Words.assign(static_cast<std::size_t>(Stride) * static_cast<std::size_t>(height) / 4, 0);
  }
  bool Made() const { return !Words.empty(); }
  unsigned char* Row(int y) { return reinterpret_cast<unsigned char*>(Words.data()) + y * Stride; }
  TAlphaView View() const {
    return TAlphaView{reinterpret_cast<const std::uint8_t*>(Words.data()), Width, Height, Stride};
  }
};

// One run's mask and what decides how cairo composes it.
struct TRunMask {
  // What the run is: the glyph table (weakly, so that a new table at a freed one's address
  // never matches) and the glyphs.
  std::weak_ptr<TGlyphImages> Images;
  const TGlyphImages* ImagesAddress = nullptr;
  std::vector<TPlacedGlyph> Glyphs;
  std::uint64_t Used = 0;  // when the cache last found or made it

  // cairo's way with the run: one mask, or glyph by glyph (Yes where the ways give the
  // same pixels).
  TMaybe OneMask = TMaybe::Yes;
  bool Shared = false;  // two glyphs cover one pixel
  bool Past = false;    // some ink lies past the inner extents
  bool Banded = false;  // some of it lies within the outer extents
  // The glyph boxes' extents rounded out to pixels (left, top, right, bottom): as small
  // and as large as cairo may round them.
  int Inner[4] = {0, 0, 0, 0}, Outer[4] = {0, 0, 0, 0};
  int Box[4] = {0, 0, 0, 0};  // of the coverage; empty for a run without ink
  // The images added, and the same cut to Inner once asked for.
  TCoverage Whole, Cut;

  bool Is(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlacedGlyph>& glyphs) const {
    return ImagesAddress == images.get() && !Images.expired() && Glyphs == glyphs;
  }
  bool Inked() const { return Whole.Made(); }

  // Builds the mask of glyphs (from the first one) drawn with images; inks[i] is the
  // image of glyphs[i].
  void Build(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlacedGlyph>& glyphs,
             const std::vector<const TGlyphImage*>& inks);
  // The coverage, cut to the inner extents when cut.
  TAlphaView Coverage(bool cut);
};

// The run masks this thread drew recently, by a hash of the run: enough for a form of a few
// hundred labels at as many angles to find every caption's mask again at its next paint.
// Each thread has its own, so drawing never waits for another thread. A thread's cache
// takes at most about 2 MiB: the slots 8 KiB (1,024 pointers, on the heap, not in every
// thread's static TLS), and the masks they keep at most kMaxKeptBytes (a mask counted with
// its coverage twice, for the cut copy it may make; 360 captions "Turn" at 15 pixels, each
// at its own angle, raise a process's peak by about 0.3 MiB). A run whose coverage is
// larger than kMaxKeptPixels, or that would take the kept masks past kMaxKeptBytes, is
// composed but not kept; it frees the mask in the slot it would have taken, so that newer
// runs find room again.
class TRunMasks {
 public:
  static constexpr int kMaxKeptPixels = 16 * 1024;
  static constexpr std::size_t kMaxKeptBytes = 2 * 1024 * 1024;

  // The mask of glyphs drawn with images; made, with inks(glyphs) giving each glyph's
  // image, when this thread has none.
  using TInks = std::function<const std::vector<const TGlyphImage*>&(const std::vector<TPlacedGlyph>&)>;
  TRunMask& Find(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlacedGlyph>& glyphs,
                 const TInks& inks);
  // Bytes the kept masks are counted at, as they are held against kMaxKeptBytes.
  std::size_t KeptBytes() const { return FKeptBytes; }

 private:
  static std::size_t Cost(const TRunMask& mask);

  std::vector<std::unique_ptr<TRunMask>> FSlots = std::vector<std::unique_ptr<TRunMask>>(1024);
  TRunMask FLarge;
  std::uint64_t FClock = 0;
  std::size_t FKeptBytes = 0;
};

}  // namespace host
