#include "host/graphics/glyph_masks.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace host {
namespace {

// cairo places a glyph image at its device position rounded half up.
int RoundToPixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

bool IsWhole(double v) { return v == std::floor(v) && std::abs(v) < INT_MAX / 2; }

// The glyph as cairo renders it alone at the whole-pixel origin of a cleared A8 surface:
// its coverage exactly, cut to the pixels it covers.
TGlyphImage RenderGlyph(cairo_scaled_font_t* font, unsigned long index) {
  TGlyphImage image;
  cairo_glyph_t glyph{index, 0, 0};
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(font, &glyph, 1, &ink);
  cairo_matrix_t ctm;
  cairo_scaled_font_get_ctm(font, &ctm);
  // The ink box in device space, as cairo turns the glyph's box there.
  bool first = true;
  for (const double u : {ink.x_bearing, ink.x_bearing + ink.width})
    for (const double v : {ink.y_bearing, ink.y_bearing + ink.height}) {
      double x = u, y = v;
      cairo_matrix_transform_distance(&ctm, &x, &y);
      image.Box[0] = first ? x : std::min(image.Box[0], x);
      image.Box[1] = first ? y : std::min(image.Box[1], y);
      image.Box[2] = first ? x : std::max(image.Box[2], x);
      image.Box[3] = first ? y : std::max(image.Box[3], y);
      first = false;
    }
  if (!(ink.width > 0 && ink.height > 0)) return image;
  // Rendered on a surface around the box, grown for antialiasing and grown again if the
  // glyph turns out to reach the surface's edge.
  for (int margin = 2; margin <= 64; margin *= 4) {
    const int x0 = static_cast<int>(std::floor(image.Box[0])) - margin;
    const int y0 = static_cast<int>(std::floor(image.Box[1])) - margin;
    const int width = static_cast<int>(std::ceil(image.Box[2])) + margin - x0;
    const int height = static_cast<int>(std::ceil(image.Box[3])) + margin - y0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    // The glyph's origin on the pixel (-x0, -y0), under the transformation the font was made for.
    cairo_matrix_t at = ctm;
    at.x0 = -x0;
    at.y0 = -y0;
    cairo_set_matrix(cr, &at);
    cairo_set_scaled_font(cr, font);
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; data && y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (data[y * stride + x]) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    const bool touchesEdge = maxX >= 0 && (minX == 0 || minY == 0 || maxX == width - 1 || maxY == height - 1);
    if (maxX >= 0 && !touchesEdge) {
      image.Left = minX + x0;
      image.Top = minY + y0;
      image.Width = maxX - minX + 1;
      image.Height = maxY - minY + 1;
      image.Stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, image.Width);
      image.Alpha.assign(static_cast<std::size_t>(image.Stride) * static_cast<std::size_t>(image.Height), 0);
      for (int y = 0; y < image.Height; ++y)
        std::copy_n(data + (minY + y) * stride + minX, image.Width,
                    image.Alpha.begin() + static_cast<std::ptrdiff_t>(y) * image.Stride);
    }
    cairo_surface_destroy(surface);
    if (!touchesEdge) break;
  }
  return image;
}

// Whether cairo would draw on cr's target by compositing the same glyph images with the
// source, as ShowGlyphs does; offset gets the target's whole-pixel device offset and clip
// the box of the clip, in device space.
bool ComposesLikeCairo(cairo_t* cr, cairo_scaled_font_t* font, int offset[2], int clip[4]) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  if (cairo_pattern_get_type(cairo_get_source(cr)) != CAIRO_PATTERN_TYPE_SOLID) return false;
  double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (scaleX != 1 || scaleY != 1 || !IsWhole(offsetX) || !IsWhole(offsetY)) return false;
  cairo_matrix_t ctm, fontCtm;
  cairo_get_matrix(cr, &ctm);
  cairo_scaled_font_get_ctm(font, &fontCtm);
  if (ctm.xx != fontCtm.xx || ctm.yx != fontCtm.yx || ctm.xy != fontCtm.xy || ctm.yy != fontCtm.yy) return false;
  // The clip in device space: a clip of whole-pixel rectangles cuts pixels whole, whether
  // it is applied to glyphs or to a mask. Under a translation the user-space rectangles
  // are the device's moved; under anything else they are asked for in device space.
  const bool moved = ctm.xx == 1 && ctm.yx == 0 && ctm.xy == 0 && ctm.yy == 1;
  if (!moved) cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  if (!moved) {
    cairo_set_matrix(cr, &ctm);
  } else {
    for (int i = 0; i < list->num_rectangles; ++i) {
      list->rectangles[i].x += ctm.x0;
      list->rectangles[i].y += ctm.y0;
    }
  }
  // One rectangle at most: cairo's handling of a clip that holds the glyphs depends on it.
  bool whole = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles <= 1;
  int box[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int i = 0; whole && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    whole = IsWhole(r.x) && IsWhole(r.y) && IsWhole(r.width) && IsWhole(r.height);
    if (!whole || r.width <= 0 || r.height <= 0) continue;
    box[0] = std::min(box[0], static_cast<int>(r.x));
    box[1] = std::min(box[1], static_cast<int>(r.y));
    box[2] = std::max(box[2], static_cast<int>(r.x + r.width));
    box[3] = std::max(box[3], static_cast<int>(r.y + r.height));
  }
  cairo_rectangle_list_destroy(list);
  if (!whole) return false;
  offset[0] = static_cast<int>(offsetX);
  offset[1] = static_cast<int>(offsetY);
  std::copy(box, box + 4, clip);
  return true;
}

// A glyph of the run at its position rounded to a pixel: in backend space while a run is
// placed, from the run's first glyph in a run mask.
struct TPlaced {
  unsigned long Index;
  int X, Y;
  bool operator==(const TPlaced&) const = default;
};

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

// A truth value that may be too close to call.
enum class TMaybe { No, Yes, Unsure };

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

// Whether cairo composes the run through one mask (where the glyphs' coverage adds up)
// rather than glyph by glyph (where each is laid over the ones before): cairo takes a
// mask when the box of a glyph, at its rounded position, meets the box around every glyph
// before it. Whether a glyph without ink counts there is left open, so such a glyph that
// decides it gives Unsure.
TMaybe RunTakesOneMask(const TPlaced* placed, const TGlyphImage* const* images, std::size_t n) {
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

// A pixman image, let go with this object.
struct TPixmanRelease {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TPixmanImage = std::unique_ptr<pixman_image_t, TPixmanRelease>;

// An A8 coverage buffer and the pixman image over it.
struct TCoverage {
  int Width = 0, Height = 0, Stride = 0;
  std::vector<std::uint32_t> Words;  // pixman wants its rows on 32-bit boundaries
  TPixmanImage Image;

  void Make(int width, int height) {
    Width = width;
    Height = height;
    Stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    Words.assign(static_cast<std::size_t>(Stride) * static_cast<std::size_t>(height) / 4, 0);
    Image.reset(pixman_image_create_bits(PIXMAN_a8, width, height, Words.data(), Stride));
  }
  unsigned char* Row(int y) { return reinterpret_cast<unsigned char*>(Words.data()) + y * Stride; }
};

// A run's coverage as cairo lays it down, with what decides how cairo composes it, for
// the glyphs at their positions from the first one: the same wherever the run is moved by
// whole pixels, so a label's three layers and its next paints find it again. Positions,
// boxes and extents are in pixels from the first glyph's rounded position.
struct TRunMask {
  // What the run is: the glyph table (weakly, so that a new table at a freed one's address
  // never matches) and the glyphs.
  std::weak_ptr<TGlyphImages> Images;
  const TGlyphImages* ImagesAddress = nullptr;
  std::vector<TPlaced> Glyphs;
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

  bool Is(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlaced>& glyphs) const {
    return ImagesAddress == images.get() && !Images.expired() && Glyphs == glyphs;
  }
  bool Inked() const { return Whole.Image != nullptr; }

  // Builds the mask of glyphs (from the first one) drawn with images; inks[i] is the
  // image of glyphs[i].
  void Build(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlaced>& glyphs,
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
      const TPlaced& p = Glyphs[i];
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

  // The coverage, cut to the inner extents when cut.
  pixman_image_t* Coverage(bool cut) {
    if (!cut) return Whole.Image.get();
    if (!Cut.Image) {
      Cut.Make(Whole.Width, Whole.Height);
      for (int y = std::max(Box[1], Inner[1]); y < std::min(Box[3], Inner[3]); ++y) {
        const int from = std::max(Box[0], Inner[0]), to = std::min(Box[2], Inner[2]);
        if (to > from)
          std::copy_n(Whole.Row(y - Box[1]) + (from - Box[0]), to - from, Cut.Row(y - Box[1]) + (from - Box[0]));
      }
    }
    return Cut.Image.get();
  }
};

// The run masks this thread drew recently, by a hash of the run. Each thread has its own,
// so drawing never waits for another thread. Runs whose coverage is large are composed
// but not kept, so that the cache stays within a few megabytes.
class TRunMasks {
 public:
  static constexpr int kMaxKeptPixels = 16 * 1024;

  // The mask of glyphs drawn with images; made, with inks(glyphs) giving each glyph's
  // image, when this thread has none.
  template <typename Inks>
  TRunMask& Find(const std::shared_ptr<TGlyphImages>& images, const std::vector<TPlaced>& glyphs, Inks inks) {
    std::size_t hash = reinterpret_cast<std::size_t>(images.get());
    for (const TPlaced& g : glyphs)
      for (const std::size_t v :
           {static_cast<std::size_t>(g.Index), static_cast<std::size_t>(g.X), static_cast<std::size_t>(g.Y)})
        hash ^= v + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    // Two places a run may be in; a new one takes the one used longer ago.
    TRunMask& first = FSlots[hash % FSlots.size()];
    TRunMask& second = FSlots[(hash / FSlots.size()) % FSlots.size()];
    ++FClock;
    for (TRunMask* candidate : {&first, &second})
      if (candidate->Is(images, glyphs)) {
        candidate->Used = FClock;
        return *candidate;
      }
    TRunMask& slot = first.Used <= second.Used ? first : second;
    slot.Used = FClock;
    slot.Build(images, glyphs, inks(glyphs));
    if (!slot.Inked() || slot.Whole.Width * slot.Whole.Height <= kMaxKeptPixels) return slot;
    // Too large to keep: moved aside for this draw only.
    std::swap(slot, FLarge);
    slot = TRunMask{};
    return FLarge;
  }

 private:
  std::array<TRunMask, 256> FSlots;
  TRunMask FLarge;
  std::uint64_t FClock = 0;
};

// The image surface target as pixman sees it: the last one this thread drew on, kept.
pixman_image_t* TargetImage(cairo_surface_t* target) {
  struct TTarget {
    unsigned char* Data = nullptr;
    int Width = 0, Height = 0, Stride = 0;
    cairo_format_t Format = CAIRO_FORMAT_INVALID;
    TPixmanImage Image;
  };
  thread_local TTarget last;
  unsigned char* data = cairo_image_surface_get_data(target);
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  const int stride = cairo_image_surface_get_stride(target);
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (last.Image && last.Data == data && last.Width == width && last.Height == height && last.Stride == stride &&
      last.Format == format)
    return last.Image.get();
  pixman_format_code_t code;
  switch (format) {
    case CAIRO_FORMAT_ARGB32:
      code = PIXMAN_a8r8g8b8;
      break;
    case CAIRO_FORMAT_RGB24:
      code = PIXMAN_x8r8g8b8;
      break;
    case CAIRO_FORMAT_A8:
      code = PIXMAN_a8;
      break;
    default:
      return nullptr;
  }
  if (!data) return nullptr;
  last = TTarget{
      data,
      width,
      height,
      stride,
      format,
      TPixmanImage(pixman_image_create_bits(code, width, height, reinterpret_cast<std::uint32_t*>(data), stride))};
  return last.Image.get();
}

// The solid source as cairo hands it to pixman: cairo turns the colour into 16-bit
// premultiplied channels and pixman draws with their upper bytes, which is what painting
// the colour onto one pixel gives. The last few colours this thread drew with are kept.
pixman_image_t* SourceImage(cairo_pattern_t* source) {
  struct TSource {
    double Rgba[4] = {-1, -1, -1, -1};
    TPixmanImage Image;
  };
  thread_local std::array<TSource, 8> recent;
  thread_local std::size_t next = 0;
  double rgba[4];
  cairo_pattern_get_rgba(source, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  for (TSource& s : recent)
    if (s.Image && std::equal(rgba, rgba + 4, s.Rgba)) return s.Image.get();
  std::uint32_t pixel = 0;
  cairo_surface_t* probe =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixel), CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* cr = cairo_create(probe);
  cairo_set_source(cr, source);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_finish(probe);
  cairo_surface_destroy(probe);
  auto wide = [&](int shift) { return static_cast<std::uint16_t>(((pixel >> shift) & 0xFF) * 257); };
  const pixman_color_t colour{wide(16), wide(8), wide(0), wide(24)};
  TSource& s = recent[next++ % recent.size()];
  std::copy(rgba, rgba + 4, s.Rgba);
  s.Image.reset(pixman_image_create_solid_fill(&colour));
  return s.Image.get();
}

// Lays source through mask (its top-left at (x, y)) over target, OVER, within bounds
// (left, top, right, bottom), all in the target's pixels.
void Compose(pixman_image_t* target, pixman_image_t* source, pixman_image_t* mask, int x, int y, const int* bounds) {
  const int x1 = std::max(x, bounds[0]), y1 = std::max(y, bounds[1]);
  const int x2 = std::min(x + pixman_image_get_width(mask), bounds[2]);
  const int y2 = std::min(y + pixman_image_get_height(mask), bounds[3]);
  if (x2 <= x1 || y2 <= y1) return;
  pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, 0, 0, x1 - x, y1 - y, x1, y1, x2 - x1, y2 - y1);
}

}  // namespace

const TGlyphImage& TGlyphImages::Image(cairo_scaled_font_t* font, unsigned long index) {
  {
    std::shared_lock lock(FLock);
    if (auto it = FImages.find(index); it != FImages.end()) return *it->second;
  }
  // Rendered without the lock: cairo takes its own, and another thread may render the
  // same glyph meanwhile, to the same image; the first one kept stays.
  auto image = std::make_unique<const TGlyphImage>(RenderGlyph(font, index));
  std::unique_lock lock(FLock);
  return *FImages.try_emplace(index, std::move(image)).first->second;
}

bool ShowGlyphs(cairo_t* cr, const TScaledFont& font, const cairo_glyph_t* glyphs, int count) {
  if (!cr || !font || count <= 0) return false;
  int offset[2], clip[4];
  const std::shared_ptr<TGlyphImages>& images = font.Images();
  auto byCairo = [&] {
    cairo_set_scaled_font(cr, font.get());
    cairo_show_glyphs(cr, glyphs, count);
    return false;
  };
  if (!images || !ComposesLikeCairo(cr, font.get(), offset, clip)) return byCairo();
  cairo_surface_t* target = cairo_get_group_target(cr);
  pixman_image_t* targetImage = TargetImage(target);
  if (!targetImage) return byCairo();

  // cairo leaves out glyphs whose origin lies further than ten times the font's scale
  // outside the clip's extents on the target (backend space).
  const int keep[4] = {std::max(clip[0] + offset[0], 0), std::max(clip[1] + offset[1], 0),
                       std::min(clip[2] + offset[0], cairo_image_surface_get_width(target)),
                       std::min(clip[3] + offset[1], cairo_image_surface_get_height(target))};
  if (keep[2] <= keep[0] || keep[3] <= keep[1]) return true;
  cairo_matrix_t scale;
  cairo_scaled_font_get_scale_matrix(font.get(), &scale);
  const double reach = 10 * std::max(std::abs(scale.xx) + std::abs(scale.xy), std::abs(scale.yx) + std::abs(scale.yy));

  // The glyphs' device positions as cairo computes them (the transformation to device
  // space, the target's offset included, applied to each), rounded as cairo rounds them.
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  toDevice.x0 += offset[0];
  toDevice.y0 += offset[1];
  thread_local std::vector<TPlaced> run;
  run.clear();
  int origin[2] = {0, 0};
  for (int i = 0; i < count; ++i) {
    double x = glyphs[i].x, y = glyphs[i].y;
    cairo_matrix_transform_point(&toDevice, &x, &y);
    const TMaybe kept = And(And(Greater(x, keep[0] - reach), Greater(keep[2] + reach, x)),
                            And(Greater(y, keep[1] - reach), Greater(keep[3] + reach, y)));
    if (kept == TMaybe::Unsure) return byCairo();
    if (kept == TMaybe::No) continue;
    const TPlaced p{glyphs[i].index, RoundToPixel(x), RoundToPixel(y)};
    if (run.empty()) {
      origin[0] = p.X;
      origin[1] = p.Y;
    }
    run.push_back(TPlaced{p.Index, p.X - origin[0], p.Y - origin[1]});
  }
  if (run.empty()) return true;

  thread_local TRunMasks masks;
  TRunMask& mask = masks.Find(images, run, [&](const std::vector<TPlaced>& ofRun) {
    thread_local std::vector<const TGlyphImage*> inks;
    inks.clear();
    for (const TPlaced& g : ofRun) inks.push_back(&images->Image(font.get(), g.Index));
    return inks;
  });
  if (!mask.Inked()) return true;
  if (mask.OneMask == TMaybe::Unsure) return byCairo();

  // cairo composes within the glyph boxes' extents, cutting off what a glyph's image has
  // beyond its box: always when it composes through one mask, and glyph by glyph when the
  // clip (with the target's bounds) does not hold the extents. Where the extents' rounding
  // is too close to call, ink in the band between the inner and outer extents decides it.
  auto holds = [&](const int* r) {
    return r[0] + origin[0] >= keep[0] && r[1] + origin[1] >= keep[1] && r[2] + origin[0] <= keep[2] &&
           r[3] + origin[1] <= keep[3];
  };
  bool cut = false;
  if (mask.Past) {
    if (mask.OneMask == TMaybe::No && !holds(mask.Outer) && holds(mask.Inner)) return byCairo();
    cut = mask.OneMask == TMaybe::Yes || !holds(mask.Outer);
    if (cut && mask.Banded) return byCairo();
  }
  int bounds[4];
  std::copy(keep, keep + 4, bounds);
  if (cut)
    for (int k = 0; k < 4; ++k)
      bounds[k] =
          k < 2 ? std::max(bounds[k], mask.Inner[k] + origin[k]) : std::min(bounds[k], mask.Inner[k] + origin[k % 2]);

  // Straight into the target's pixels, as cairo's own compositing writes them.
  pixman_image_t* source = SourceImage(cairo_get_source(cr));
  cairo_surface_flush(target);
  if (mask.OneMask == TMaybe::Yes || !mask.Shared) {
    Compose(targetImage, source, mask.Coverage(cut), origin[0] + mask.Box[0], origin[1] + mask.Box[1], bounds);
  } else {
    // Glyph by glyph, in order, each laid over the ones before.
    for (const TPlaced& g : mask.Glyphs) {
      const TGlyphImage& image = images->Image(font.get(), g.Index);
      if (image.Width == 0 || image.Height == 0) continue;
      const TPixmanImage one(pixman_image_create_bits(
          PIXMAN_a8, image.Width, image.Height,
          reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(image.Alpha.data())), image.Stride));
      Compose(targetImage, source, one.get(), origin[0] + g.X + image.Left, origin[1] + g.Y + image.Top, bounds);
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace host
