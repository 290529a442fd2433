#include "host/graphics/glyph_images.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "host/graphics/glyph_rasterizer.h"

namespace host {
namespace {

// Sets image's Box to the glyph's ink box as cairo measures it; false when it has no area
// (cairo then draws nothing of it).
bool MeasureGlyph(cairo_scaled_font_t* font, unsigned long index, TGlyphImage& image) {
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
  return ink.width > 0 && ink.height > 0;
}

// The glyph's coverage as cairo renders it alone at the whole-pixel origin of a cleared A8
// surface, cut to the pixels it covers; image's Box is set.
void RenderByCairo(cairo_scaled_font_t* font, unsigned long index, TGlyphImage& image) {
  cairo_glyph_t glyph{index, 0, 0};
  cairo_matrix_t ctm;
  cairo_scaled_font_get_ctm(font, &ctm);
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
}

}  // namespace

TGlyphImage RenderGlyphByCairo(cairo_scaled_font_t* font, unsigned long index) {
  TGlyphImage image;
  if (MeasureGlyph(font, index, image)) RenderByCairo(font, index, image);
  return image;
}

TGlyphImages::TGlyphImages(std::shared_ptr<TGlyphRasterizer> rasterizer) : FRasterizer(std::move(rasterizer)) {}
TGlyphImages::~TGlyphImages() = default;

const TGlyphImage& TGlyphImages::Image(cairo_scaled_font_t* font, unsigned long index) {
  {
    std::shared_lock lock(FLock);
    if (auto it = FImages.find(index); it != FImages.end()) return *it->second;
  }
  std::call_once(FChecked, [&] { FRasterized = FRasterizer && TGlyphRasterizer::Renders(font); });
  // Rendered without the lock: cairo and the rasterizer take their own, and another thread
  // may render the same glyph meanwhile, to the same image; the first one kept stays.
  auto image = std::make_unique<TGlyphImage>();
  bool inked = false;
  if (FRasterized && FRasterizer->Measure(font, index, image->Box, inked)) {
    if (inked && !FRasterizer->Render(font, index, *image)) RenderByCairo(font, index, *image);
  } else if (MeasureGlyph(font, index, *image) && !(FRasterized && FRasterizer->Render(font, index, *image))) {
    RenderByCairo(font, index, *image);
  }
  std::unique_lock lock(FLock);
  return *FImages.try_emplace(index, std::move(image)).first->second;
}

}  // namespace host
