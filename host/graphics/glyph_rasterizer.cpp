#include "host/graphics/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "host/core/thread_own.h"
#include "host/graphics/font_face.h"
#include "host/graphics/font_file.h"
#include "host/graphics/free_type_library.h"

namespace host {
namespace {

// cairo's split of a scale matrix (xx, yx, xy, yy) into the size it sets the face to and the
// transform it gives FreeType, computed as its FreeType backend computes them; false when
// cairo would find the matrix invalid.
bool CairoTransform(const double scale[4], FT_F26Dot6 size[2], FT_Matrix& shape) {
  const double det = scale[0] * scale[3] - scale[1] * scale[2];
  if (!std::isfinite(det)) return false;
  double xScale = 0, yScale = 0;
  if (det != 0) {
    // The length of the transformed x axis, and the area over it.
    double x = 1, y = 0;
    cairo_matrix_t m;
    cairo_matrix_init(&m, scale[0], scale[1], scale[2], scale[3], 0, 0);
    cairo_matrix_transform_distance(&m, &x, &y);
    const double major = std::hypot(x, y);
    xScale = major;
    yScale = major ? std::abs(det) / major : 0.0;
  }
  // FreeType sets a size below one pixel to one; the transform does the rest.
  if (xScale < 1.0) xScale = 1.0;
  if (yScale < 1.0) yScale = 1.0;
  cairo_matrix_t normalized;
  cairo_matrix_init(&normalized, scale[0], scale[1], scale[2], scale[3], 0, 0);
  cairo_matrix_scale(&normalized, 1.0 / xScale, 1.0 / yScale);
  shape.xx = static_cast<FT_Fixed>(normalized.xx * 65536.0);
  shape.yx = -static_cast<FT_Fixed>(normalized.yx * 65536.0);
  shape.xy = -static_cast<FT_Fixed>(normalized.xy * 65536.0);
  shape.yy = static_cast<FT_Fixed>(normalized.yy * 65536.0);
  size[0] = static_cast<FT_F26Dot6>(xScale * 64.0 + .5);
  size[1] = static_cast<FT_F26Dot6>(yScale * 64.0 + .5);
  return true;
}

// The rasterizers by face file and index; an entry whose rasterizer is gone is replaced.
struct TRasterizers {
  std::mutex Lock;
  std::vector<std::tuple<std::string, int, std::weak_ptr<TGlyphRasterizer>>> Entries;
};

TRasterizers& Rasterizers() {
  static auto* rasterizers = new TRasterizers;
  return *rasterizers;
}

}  // namespace

std::shared_ptr<TGlyphRasterizer> TGlyphRasterizer::For(const std::shared_ptr<TFontFace>& face) {
  if (!face) return nullptr;
  TRasterizers& all = Rasterizers();
  std::lock_guard lock(all.Lock);
  for (auto& [file, index, weak] : all.Entries)
    if (index == face->Index() && file == face->File())
      if (std::shared_ptr<TGlyphRasterizer> live = weak.lock()) return live;
  std::erase_if(all.Entries, [](const auto& e) { return std::get<2>(e).expired(); });
  auto made = std::make_shared<TGlyphRasterizer>(*face);
  all.Entries.emplace_back(face->File(), face->Index(), made);
  return made;
}

TGlyphRasterizer::TGlyphRasterizer(const TFontFace& face)
    : FFile(face.File()), FIndex(face.Index()), FBytes(face.Bytes()) {}

TGlyphRasterizer::~TGlyphRasterizer() = default;

TGlyphRasterizer::TFaceState::~TFaceState() { TFreeTypeLibrary::Rasterizer().Close(Face); }

struct TGlyphRasterizer::TThreadFace {
  std::shared_ptr<TGlyphRasterizer> Owner;  // keeps it alive while the face is out
  std::unique_ptr<TFaceState> State;
  TThreadFace() = default;
  TThreadFace(const TThreadFace&) = delete;
  TThreadFace& operator=(const TThreadFace&) = delete;
  ~TThreadFace() { Release(); }
  void Release() {
    if (Owner && State) Owner->GiveBack(std::move(State));
    State.reset();
    Owner.reset();
  }
};

std::unique_ptr<TGlyphRasterizer::TFaceState> TGlyphRasterizer::TakeFace() {
  {
    std::lock_guard lock(FLock);
    if (!FIdle.empty()) {
      std::unique_ptr<TFaceState> face = std::move(FIdle.back());
      FIdle.pop_back();
      return face;
    }
  }
  FT_Face face = TFreeTypeLibrary::Rasterizer().Open(FFile, FBytes.get(), FIndex);
  // cairo applies a variable font's variations, and renders a colour face in colour.
  if (face && (!FT_IS_SCALABLE(face) || FT_HAS_MULTIPLE_MASTERS(face) || FT_HAS_COLOR(face))) {
    TFreeTypeLibrary::Rasterizer().Close(face);
    face = nullptr;
  }
  if (!face) {
    FUnusable.store(true, std::memory_order_relaxed);
    return nullptr;
  }
  auto state = std::make_unique<TFaceState>();
  state->Face = face;
  return state;
}

void TGlyphRasterizer::GiveBack(std::unique_ptr<TFaceState> face) {
  std::lock_guard lock(FLock);
  if (FIdle.size() < kIdleFaces) FIdle.push_back(std::move(face));
}

TGlyphRasterizer::TFaceState* TGlyphRasterizer::ThreadFace() {
  if (FUnusable.load(std::memory_order_relaxed)) return nullptr;
  // Made on a thread's first glyph, so that a thread that renders none holds nothing.
  TThreadFace& held = ThreadOwn<TThreadFace>();
  if (held.Owner.get() == this && held.State) return held.State.get();
  held.Release();
  std::unique_ptr<TFaceState> face = TakeFace();
  if (!face) return nullptr;
  held.Owner = shared_from_this();
  held.State = std::move(face);
  return held.State.get();
}

bool TGlyphRasterizer::Renders(cairo_scaled_font_t* font) {
  if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(font, options);
  const cairo_antialias_t antialias = cairo_font_options_get_antialias(options);
  const bool unhinted = cairo_font_options_get_hint_style(options) == CAIRO_HINT_STYLE_NONE;
  cairo_font_options_destroy(options);
  // The antialiasing modes cairo's FreeType backend renders in grey.
  const bool grey = antialias == CAIRO_ANTIALIAS_DEFAULT || antialias == CAIRO_ANTIALIAS_GRAY ||
                    antialias == CAIRO_ANTIALIAS_GOOD || antialias == CAIRO_ANTIALIAS_FAST;
  return grey && unhinted;
}

bool TGlyphRasterizer::SetScale(TFaceState& face, const double scale[4]) {
  if (face.Scaled && std::equal(scale, scale + 4, face.Scale)) return face.ScaleTaken;
  face.Scaled = true;
  std::copy(scale, scale + 4, face.Scale);
  FT_F26Dot6 size[2];
  FT_Matrix shape;
  face.ScaleTaken = CairoTransform(scale, size, shape);
  if (face.ScaleTaken) {
    FT_Set_Transform(face.Face, &shape, nullptr);
    face.ScaleTaken = FT_Set_Char_Size(face.Face, size[0], size[1], 0, 0) == 0;
  }
  return face.ScaleTaken;
}

bool TGlyphRasterizer::Sizes(cairo_scaled_font_t* font) {
  if (!Renders(font)) return false;
  cairo_matrix_t m;
  cairo_scaled_font_get_scale_matrix(font, &m);
  const double scale[4] = {m.xx, m.yx, m.xy, m.yy};
  TFaceState* face = ThreadFace();
  if (!face || face->Face->units_per_EM == 0) return false;
  const double upem = face->Face->units_per_EM;
  const double emScale[4] = {upem, 0, 0, upem};
  return SetScale(*face, emScale) && SetScale(*face, scale);
}

bool TGlyphRasterizer::Measure(cairo_scaled_font_t* font, unsigned long index, double box[4], bool& inked) {
  TFaceState* state = ThreadFace();
  if (!state) return false;
  FT_Face face = state->Face;
  if (index >= static_cast<unsigned long>(face->num_glyphs) || face->units_per_EM == 0) return false;
  const double upem = face->units_per_EM;
  TEmMetrics em;
  if (auto it = state->EmMetrics.find(index); it != state->EmMetrics.end()) {
    em = it->second;
  } else {
    // cairo measures an unhinted glyph with the face set to the em size, untransformed.
    const double emScale[4] = {upem, 0, 0, upem};
    if (!SetScale(*state, emScale)) return false;
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) != 0)
      return false;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    em = TEmMetrics{m.horiBearingX, m.horiBearingY, m.width, m.height};
    state->EmMetrics.emplace(index, em);
  }
  // The measures in font space (em units), as cairo scales them back from the em size.
  const double factor = 1 / upem;
  const double xBearing = (static_cast<double>(em.BearingX) / 64.0) * factor;
  const double yBearing = (static_cast<double>(-em.BearingY) / 64.0) * factor;
  const double width = (static_cast<double>(em.Width) / 64.0) * factor;
  const double height = (static_cast<double>(em.Height) / 64.0) * factor;
  // The box in user space, as cairo turns the font-space box's corners by the font matrix.
  cairo_matrix_t fontMatrix, ctm;
  cairo_scaled_font_get_font_matrix(font, &fontMatrix);
  cairo_scaled_font_get_ctm(font, &ctm);
  double user[4] = {0, 0, 0, 0};
  bool first = true;
  for (double hm = 0.0; hm <= 1.0; hm += 1.0)
    for (double wm = 0.0; wm <= 1.0; wm += 1.0) {
      double x = xBearing + width * wm, y = yBearing + height * hm;
      cairo_matrix_transform_point(&fontMatrix, &x, &y);
      if (first) {
        user[0] = user[2] = x;
        user[1] = user[3] = y;
        first = false;
      } else {
        if (x < user[0]) user[0] = x;
        if (x > user[2]) user[2] = x;
        if (y < user[1]) user[1] = y;
        if (y > user[3]) user[3] = y;
      }
    }
  // The glyph's user-space measures, and its ink extents alone at the origin as cairo
  // adds them up (none for a glyph without area), operation for operation.
  const double measuredX = user[0], measuredY = user[1];
  const double measuredWidth = user[2] - user[0], measuredHeight = user[3] - user[1];
  double ink[4] = {0, 0, 0, 0};  // x bearing, y bearing, width, height
  if (measuredWidth != 0 && measuredHeight != 0) {
    const double left = measuredX + 0.0, right = left + measuredWidth;
    const double top = measuredY + 0.0, bottom = top + measuredHeight;
    ink[0] = left - 0.0;
    ink[1] = top - 0.0;
    ink[2] = right - left;
    ink[3] = bottom - top;
  }
  inked = ink[2] > 0 && ink[3] > 0;
  // And in device space, as the glyph images measure them.
  first = true;
  for (const double u : {ink[0], ink[0] + ink[2]})
    for (const double v : {ink[1], ink[1] + ink[3]}) {
      double x = u, y = v;
      cairo_matrix_transform_distance(&ctm, &x, &y);
      box[0] = first ? x : std::min(box[0], x);
      box[1] = first ? y : std::min(box[1], y);
      box[2] = first ? x : std::max(box[2], x);
      box[3] = first ? y : std::max(box[3], y);
      first = false;
    }
  return true;
}

bool TGlyphRasterizer::Render(cairo_scaled_font_t* font, unsigned long index, TGlyphImage& image) {
  cairo_matrix_t m;
  cairo_scaled_font_get_scale_matrix(font, &m);
  const double scale[4] = {m.xx, m.yx, m.xy, m.yy};
  TFaceState* state = ThreadFace();
  if (!state) return false;
  FT_Face face = state->Face;
  if (index >= static_cast<unsigned long>(face->num_glyphs) || !SetScale(*state, scale)) return false;
  // What cairo loads an unhinted glyph's image with.
  if (FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) != 0)
    return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // cairo draws nothing for an outline whose box, rounded out to pixels, has no area.
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const FT_Pos width = ((box.xMax + 63) & -64) - (box.xMin & -64);
  const FT_Pos height = ((box.yMax + 63) & -64) - (box.yMin & -64);
  TGlyphImage made;
  if (width > 0 && height > 0) {
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    const int rows = static_cast<int>(bitmap.rows), columns = static_cast<int>(bitmap.width);
    auto row = [&](int y) {
      return bitmap.pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch
                               : bitmap.buffer + static_cast<std::ptrdiff_t>(rows - 1 - y) * -bitmap.pitch;
    };
    // Cut to the pixels it covers, as the image of a glyph is kept.
    int minX = columns, minY = rows, maxX = -1, maxY = -1;
    for (int y = 0; y < rows; ++y) {
      const unsigned char* r = row(y);
      int first = 0;
      while (first < columns && !r[first]) ++first;
      if (first == columns) continue;
      int last = columns - 1;
      while (!r[last]) --last;
      minX = std::min(minX, first);
      maxX = std::max(maxX, last);
      if (minY == rows) minY = y;
      maxY = y;
    }
    if (maxX >= 0) {
      made.Left = slot->bitmap_left + minX;
      made.Top = -slot->bitmap_top + minY;
      made.Width = maxX - minX + 1;
      made.Height = maxY - minY + 1;
      made.Stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, made.Width);
      made.Alpha.assign(static_cast<std::size_t>(made.Stride) * static_cast<std::size_t>(made.Height), 0);
      for (int y = 0; y < made.Height; ++y)
        std::copy_n(row(minY + y) + minX, made.Width,
                    made.Alpha.begin() + static_cast<std::ptrdiff_t>(y) * made.Stride);
    }
  }
  image.Left = made.Left;
  image.Top = made.Top;
  image.Width = made.Width;
  image.Height = made.Height;
  image.Stride = made.Stride;
  image.Alpha = std::move(made.Alpha);
  return true;
}

}  // namespace host
