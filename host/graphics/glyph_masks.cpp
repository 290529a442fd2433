#include "host/graphics/glyph_masks.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "host/core/hash.h"
#include "host/core/thread_own.h"
#include "host/graphics/glyph_run_mask.h"
#include "host/graphics/solid_compose.h"

namespace host {
namespace {

// cairo places a glyph image at its device position rounded half up.
int RoundToPixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

bool IsWhole(double v) { return v == std::floor(v) && std::abs(v) < INT_MAX / 2; }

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
// the colour onto one pixel gives. The colours this thread drew with are kept, by a hash
// of the colour (a form's labels paint with a dozen or so), from the thread's first solid
// source to its end (ThreadOwn).
struct TSolidSource {
  pixman_image_t* Image;
  std::uint32_t Pixel;  // premultiplied 0xAARRGGBB
};
TSolidSource SourceImage(cairo_pattern_t* source) {
  struct TSource {
    double Rgba[4] = {-1, -1, -1, -1};
    TPixmanImage Image;
    std::uint32_t Pixel = 0;
  };
  std::array<TSource, 64>& recent = ThreadOwn<std::array<TSource, 64>>();
  double rgba[4];
  cairo_pattern_get_rgba(source, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  std::size_t hash = 0;
  for (const double v : rgba) hash = HashCombine(hash, {std::hash<double>{}(v)});
  TSource& s = recent[hash % recent.size()];
  if (s.Image && std::equal(rgba, rgba + 4, s.Rgba)) return TSolidSource{s.Image.get(), s.Pixel};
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
  std::copy(rgba, rgba + 4, s.Rgba);
  s.Image.reset(pixman_image_create_solid_fill(&colour));
  s.Pixel = pixel;
  return TSolidSource{s.Image.get(), s.Pixel};
}

// Lays source through mask (its top-left at (x, y)) over target, OVER, within bounds
// (left, top, right, bottom), all in the target's pixels: 32-bit targets as pixman would
// (host/graphics/solid_compose.h), others by pixman.
void Compose(cairo_surface_t* target, pixman_image_t* targetImage, const TSolidSource& source, const TAlphaView& mask,
             int x, int y, const int* bounds) {
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
    const TPixelView pixels{cairo_image_surface_get_data(target), cairo_image_surface_get_width(target),
                            cairo_image_surface_get_height(target), cairo_image_surface_get_stride(target)};
    ComposeSolid(pixels, source.Pixel, mask, x, y, bounds);
    return;
  }
  const int x1 = std::max(x, bounds[0]), y1 = std::max(y, bounds[1]);
  const int x2 = std::min(x + mask.Width, bounds[2]), y2 = std::min(y + mask.Height, bounds[3]);
  if (x2 <= x1 || y2 <= y1) return;
  const TPixmanImage image(
      pixman_image_create_bits(PIXMAN_a8, mask.Width, mask.Height,
                               reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(mask.Data)), mask.Stride));
  pixman_image_composite32(PIXMAN_OP_OVER, source.Image, image.get(), targetImage, 0, 0, x1 - x, y1 - y, x1, y1,
                           x2 - x1, y2 - y1);
}

// How many TCairoGlyphsOnly live on this thread, and how many runs it composed.
thread_local int gCairoOnly = 0;
thread_local long gComposedRuns = 0;

}  // namespace

long ComposedRunCount() { return gComposedRuns; }

TCairoGlyphsOnly::TCairoGlyphsOnly() { ++gCairoOnly; }
TCairoGlyphsOnly::~TCairoGlyphsOnly() { --gCairoOnly; }

bool ShowGlyphs(cairo_t* cr, const TScaledFont& font, const cairo_glyph_t* glyphs, int count) {
  if (!cr || !font || count <= 0) return false;
  int offset[2], clip[4];
  const std::shared_ptr<TGlyphImages>& images = font.Images();
  auto byCairo = [&] {
    cairo_set_scaled_font(cr, font.get());
    cairo_show_glyphs(cr, glyphs, count);
    return false;
  };
  if (!images || gCairoOnly > 0 || !ComposesLikeCairo(cr, font.get(), offset, clip)) return byCairo();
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
  thread_local std::vector<TPlacedGlyph> run;
  run.clear();
  int origin[2] = {0, 0};
  for (int i = 0; i < count; ++i) {
    double x = glyphs[i].x, y = glyphs[i].y;
    cairo_matrix_transform_point(&toDevice, &x, &y);
    const TMaybe kept = And(And(Greater(x, keep[0] - reach), Greater(keep[2] + reach, x)),
                            And(Greater(y, keep[1] - reach), Greater(keep[3] + reach, y)));
    if (kept == TMaybe::Unsure) return byCairo();
    if (kept == TMaybe::No) continue;
    const TPlacedGlyph p{glyphs[i].index, RoundToPixel(x), RoundToPixel(y)};
    if (run.empty()) {
      origin[0] = p.X;
      origin[1] = p.Y;
    }
    run.push_back(TPlacedGlyph{p.Index, p.X - origin[0], p.Y - origin[1]});
  }
  if (run.empty()) return true;

  thread_local TRunMasks masks;
  TRunMask& mask =
      masks.Find(images, run, [&](const std::vector<TPlacedGlyph>& ofRun) -> const std::vector<const TGlyphImage*>& {
        thread_local std::vector<const TGlyphImage*> inks;
        inks.clear();
        for (const TPlacedGlyph& g : ofRun) inks.push_back(&images->Image(font.get(), g.Index));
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
  const TSolidSource source = SourceImage(cairo_get_source(cr));
  cairo_surface_flush(target);
  if (mask.OneMask == TMaybe::Yes || !mask.Shared) {
    Compose(target, targetImage, source, mask.Coverage(cut), origin[0] + mask.Box[0], origin[1] + mask.Box[1], bounds);
  } else {
    // Glyph by glyph, in order, each laid over the ones before.
    for (const TPlacedGlyph& g : mask.Glyphs) {
      const TGlyphImage& image = images->Image(font.get(), g.Index);
      if (image.Width == 0 || image.Height == 0) continue;
      Compose(target, targetImage, source, TAlphaView{image.Alpha.data(), image.Width, image.Height, image.Stride},
              origin[0] + g.X + image.Left, origin[1] + g.Y + image.Top, bounds);
    }
  }
  cairo_surface_mark_dirty(target);
  ++gComposedRuns;
  return true;
}

}  // namespace host
