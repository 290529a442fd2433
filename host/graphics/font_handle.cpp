#include "host/graphics/font_handle.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "host/core/hash.h"
#include "host/core/thread_own.h"
#include "host/core/shared_cache.h"
#include "host/graphics/cairo_glyph_pages.h"
#include "host/graphics/glyph_images.h"
#include "host/graphics/glyph_rasterizer.h"
#include "host/graphics/glyph_run.h"

namespace host {

std::string TLogFont::FaceName() const {
  const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
  return std::string(lfFaceName.begin(), end);
}

void TLogFont::SetFaceName(std::string_view name) {
  lfFaceName.fill('\0');
  const std::string_view cut = Utf8Prefix(name, lfFaceName.size() - 1);
  std::copy(cut.begin(), cut.end(), lfFaceName.begin());
}

std::array<std::uint8_t, kLogFontSize> PackLogFont(const TLogFont& f) {
  std::array<std::uint8_t, kLogFontSize> out{};
  std::size_t at = 0;
  auto put16 = [&](std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out[at++] = static_cast<std::uint8_t>(u & 0xFF);
    out[at++] = static_cast<std::uint8_t>(u >> 8);
  };
  put16(f.lfHeight);
  put16(f.lfWidth);
  put16(f.lfEscapement);
  put16(f.lfOrientation);
  put16(f.lfWeight);
  for (std::uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                         f.lfQuality, f.lfPitchAndFamily})
    out[at++] = b;
  std::memcpy(out.data() + at, f.lfFaceName.data(), f.lfFaceName.size());
  return out;
}

TLogFont UnpackLogFont(const std::uint8_t* bytes, std::size_t count) {
  std::array<std::uint8_t, kLogFontSize> in{};
  std::memcpy(in.data(), bytes, std::min(count, kLogFontSize));
  TLogFont f;
  std::size_t at = 0;
  auto get16 = [&]() {
    const auto u = static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
    at += 2;
    return static_cast<std::int16_t>(u);
  };
  f.lfHeight = get16();
  f.lfWidth = get16();
  f.lfEscapement = get16();
  f.lfOrientation = get16();
  f.lfWeight = get16();
  f.lfItalic = in[at++];
  f.lfUnderline = in[at++];
  f.lfStrikeOut = in[at++];
  f.lfCharSet = in[at++];
  f.lfOutPrecision = in[at++];
  f.lfClipPrecision = in[at++];
  f.lfQuality = in[at++];
  f.lfPitchAndFamily = in[at++];
  std::memcpy(f.lfFaceName.data(), in.data() + at, f.lfFaceName.size());
  f.lfFaceName.back() = '\0';
  return f;
}

// A face at one pixel size: its metrics, the glyphs measured so far and, while it is
// among the fonts drawn most recently, cairo's scaled fonts. It measures through a scaled
// font of its own with hinted metrics, which gives exactly FreeType's hinted measures
// (FT_LOAD_DEFAULT advances and the size's ascender and descender) while leaving the face to
// cairo and its lock; that font and the plain one are at one size, so cairo sets the face's
// size, and FreeType runs the face's hinting program for it, once for both. The metrics are
// read when first asked for, so that a font whose cell is fixed by proportions (the
// platform's "System") tells its height without opening its face.
//
// Threads: the metrics are read once and only read after that. The glyph table has a
// reader-writer lock (a glyph measured once is only read again); the scaled fonts have a
// lock of their own, held only to find or make one, never while drawing.
class TFontInstance : public std::enable_shared_from_this<TFontInstance> {
 public:
  TFontInstance(std::shared_ptr<TFontFace> face, double emPixels);
  ~TFontInstance();
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  TFontResource::TGlyph Glyph(char32_t codePoint);
  std::optional<int> GlyphAdvance(std::uint32_t index);
  TScaledFont ScaledFont();
  // The scaled font that drawing on cr uses, under its transformation and its surface's
  // font options.
  const TScaledFont& ScaledFontFor(cairo_t* cr);
  // Lets every scaled font go (they are made again when next asked for).
  void DropScaledFonts();

  // The metrics of the face at this size, in pixels; all 0 (the underline 1 thick) when the
  // face cannot be set to it.
  struct TMetrics {
    bool Measurable = false;  // the face could be set to this size
    int Ascent = 0, Descent = 0, AverageWidth = 0;
    int UnderlineOffset = 0, UnderlineThickness = 1, StrikeOutOffset = 0;
  };
  // Read from the face (opening it) on the first call.
  const TMetrics& Metrics();
  // The cell: from the fixed proportions of a stand-in face, otherwise from Metrics().
  int Ascent() { return FCellFixed ? FCellAscent : Metrics().Ascent; }
  int Descent() { return FCellFixed ? FCellDescent : Metrics().Descent; }

  std::shared_ptr<TFontFace> Face;
  // Names this instance alone for the life of the process (an address may be reused).
  const std::uint64_t Serial;
  double EmPixels = 0;

  // Kept by the table of instances that hold scaled fonts (ScaledFontHolders()), under its
  // lock: whether this instance is in it, and where.
  bool Holder = false;
  std::list<TFontInstance*>::iterator HolderEntry;
  // The holders' clock at this instance's last use of a scaled font.
  std::atomic<std::uint64_t> LastUse = 0;

 private:
  // The plain scaled font, made when there is none; FFontsLock held.
  cairo_scaled_font_t* PlainFont(bool& made);
  void DropScaledFontsLocked();
  // The hinted advance in pixels of a glyph; 0 for an index the face does not have.
  // Measurable only.
  int MeasureAdvance(std::uint32_t index);
  // The glyph of a code point and its advance. Measurable only.
  TFontResource::TGlyph MeasureGlyph(char32_t codePoint);

  bool FCellFixed = false;
  int FCellAscent = 0, FCellDescent = 0;
  std::once_flag FMetricsRead;
  TMetrics FMetrics;
  // The font measured with, made with the metrics and kept for the instance's life; null
  // when the face cannot be measured at this size.
  cairo_scaled_font_t* FMeasureFont = nullptr;

  std::shared_mutex FGlyphsLock;  // guards FGlyphs and FAdvances
  std::unordered_map<char32_t, TFontResource::TGlyph> FGlyphs;
  std::unordered_map<std::uint32_t, int> FAdvances;  // by glyph index

  std::mutex FFontsLock;  // guards everything below
  cairo_scaled_font_t* FScaledFont = nullptr;
  // The fonts cairo draws this instance with, by the linear part of the transformation
  // (xx, yx, xy, yy) and the font options (the surface's merged with ours). cairo matches
  // a font it is given against exactly these, and keeps only a few hundred unused fonts
  // for the whole process, too few for a form of labels at many angles: the fonts are
  // kept here instead, at most kMaxDrawFonts, the oldest let go first, and all of them with
  // the plain scaled font when the instance is no longer among those drawn recently.
  struct TDrawFont {
    std::array<double, 4> Linear;
    cairo_font_options_t* Options;
    cairo_scaled_font_t* Font;             // null: cairo cannot render the font under this transformation
    std::shared_ptr<TGlyphImages> Images;  // null for a colour face, which cairo draws alone
  };
  static constexpr std::size_t kMaxDrawFonts = 512;
  std::deque<TDrawFont> FDrawFonts;                              // oldest first
  std::multimap<std::array<double, 4>, std::size_t> FDrawIndex;  // linear part -> serial
  const TDrawFont* FLastDraw = nullptr;                          // the last answer, for its surface type
  cairo_surface_type_t FLastDrawType = CAIRO_SURFACE_TYPE_IMAGE;
  std::size_t FDrawFirstSerial = 0;  // serial of FDrawFonts.front()
  // Renders the glyph images of the face's turned fonts; made with the first of them.
  std::shared_ptr<TGlyphRasterizer> FRasterizer;

  // The font kept for that transformation and those options, or null; FFontsLock held.
  const TDrawFont* FindDrawFont(const std::array<double, 4>& linear, const cairo_font_options_t* options) const;
};

namespace {

std::atomic<int> gCreatedCount = 0;
std::atomic<std::uint64_t> gNextSerial = 0;
std::atomic<int> gInstanceCount = 0;
std::atomic<int> gLiveInstanceCount = 0;

int RoundPixels(double v) { return static_cast<int>(std::lround(v)); }

// The most pixels per em FreeType sizes a face to: its sizes are 16-bit.
constexpr double kMaxPixelsPerEm = 65535;

// Whether FreeType takes the size cairo asks of it for a font matrix under a device
// transformation (both without translation): cairo sizes the face by the length of the
// turned x axis and by the area over that length, as its FreeType backend computes them.
// This must be known before the font is made: a size FreeType refuses leaves cairo's face
// in an error state for good, so that every later font of that face fails too.
bool FreeTypeTakesScale(const cairo_matrix_t& fontMatrix, const cairo_matrix_t& device) {
  cairo_matrix_t scale;
  cairo_matrix_multiply(&scale, &fontMatrix, &device);
  const double major = std::hypot(scale.xx, scale.yx);
  const double area = std::abs(scale.xx * scale.yy - scale.xy * scale.yx);
  if (!std::isfinite(major) || !std::isfinite(area)) return false;
  const double minor = major > 0 ? area / major : 0;
  return major <= kMaxPixelsPerEm && minor <= kMaxPixelsPerEm;
}

// Whether cairo can render with font: it loads one glyph at the font's size. A font that
// fails is in an error state for good, and one set on a context would put the context in
// error too.
bool Renders(cairo_scaled_font_t* font) {
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
  const cairo_glyph_t probe{0, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(font, &probe, 1, &extents);
  return cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
}

// The em size in pixels a logical height asks for: a negative height is the em height, a
// positive one the cell height (ascent plus descent), which takes the face's proportions
// (and so opens it).
double EmPixelsFor(const TFontFace& font, int height) {
  if (height == 0) height = -13;
  if (height < 0) return std::max(1.0, static_cast<double>(-height));
  FT_Face face = font.Face();
  if (!face) return height;
  const double unitsCell = static_cast<double>(face->ascender - face->descender);
  const double em = height * face->units_per_EM / (unitsCell > 0 ? unitsCell : face->units_per_EM);
  return std::max(1.0, std::round(em));
}

// One instance per face and pixel size while any handle uses it; the ones used most
// recently are kept besides, so that a font made and freed on every paint (a rotated
// caption) finds its instance again. Other instances are freed with their last handle.
constexpr std::size_t kRecentInstances = 64;
TSharedCache<std::pair<const TFontFace*, double>, TFontInstance>& Instances() {
  static TSharedCache<std::pair<const TFontFace*, double>, TFontInstance> instances(kRecentInstances);
  return instances;
}

std::shared_ptr<TFontInstance> InstanceFor(const std::shared_ptr<TFontFace>& face, double emPixels) {
  // The key's face stays alive as long as its instance does, so its address is not reused
  // while the entry can be found.
  const auto key = std::make_pair(face.get(), emPixels);
  if (std::shared_ptr<TFontInstance> live = Instances().Find(key)) return live;
  return Instances().Insert(key, std::make_shared<TFontInstance>(face, emPixels));
}

// The instances that hold scaled fonts. Beyond kRecentScaledFonts the one used longest
// ago lets its fonts go: cairo keeps its own reference while a context uses one, and
// making it again is cheap (cairo keeps recently freed fonts). Uses are counted on a
// clock that moves only when an instance joins, so that a use costs no shared write.
class TScaledFontHolders {
 public:
  static constexpr std::size_t kRecentScaledFonts = 64;

  std::uint64_t Clock() const { return FClock.load(std::memory_order_relaxed); }

  // Counts instance among the holders; returns the instance that fell out, if any, whose
  // fonts the caller lets go once no lock is held.
  std::shared_ptr<TFontInstance> Join(TFontInstance* instance) {
    std::lock_guard lock(FLock);
    instance->LastUse.store(FClock.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (instance->Holder) return nullptr;
    Holders.push_front(instance);
    instance->HolderEntry = Holders.begin();
    instance->Holder = true;
    if (Holders.size() <= kRecentScaledFonts) return nullptr;
    auto oldest = Holders.end();
    for (auto it = Holders.begin(); it != Holders.end(); ++it)
      if (*it != instance && (oldest == Holders.end() || (*it)->LastUse.load(std::memory_order_relaxed) <
                                                             (*oldest)->LastUse.load(std::memory_order_relaxed)))
        oldest = it;
    // An instance being destroyed cannot be locked; its destructor leaves by itself.
    std::shared_ptr<TFontInstance> victim = (*oldest)->weak_from_this().lock();
    if (victim) Leave(*oldest);
    return victim;
  }

  void Leave(TFontInstance* instance) {
    if (!instance->Holder) return;
    Holders.erase(instance->HolderEntry);
    instance->Holder = false;
  }
  void LeaveLocked(TFontInstance* instance) {
    std::lock_guard lock(FLock);
    Leave(instance);
  }

 private:
  std::mutex FLock;
  std::atomic<std::uint64_t> FClock = 0;
  std::list<TFontInstance*> Holders;
};

// Never destroyed: instances may still go while static objects are destroyed at exit.
TScaledFontHolders& ScaledFontHolders() {
  static auto* holders = new TScaledFontHolders;
  return *holders;
}

}  // namespace

TScaledFont::TScaledFont(cairo_scaled_font_t* font, std::shared_ptr<TGlyphImages> images)
    : FFont(font ? cairo_scaled_font_reference(font) : nullptr), FImages(std::move(images)) {}
TScaledFont::TScaledFont(const TScaledFont& other) : TScaledFont(other.FFont, other.FImages) {}
TScaledFont& TScaledFont::operator=(TScaledFont other) {
  std::swap(FFont, other.FFont);
  std::swap(FImages, other.FImages);
  return *this;
}
TScaledFont::~TScaledFont() {
  if (FFont) cairo_scaled_font_destroy(FFont);
}

TFontInstance::TFontInstance(std::shared_ptr<TFontFace> face, double emPixels)
    : Face(std::move(face)), Serial(gNextSerial.fetch_add(1, std::memory_order_relaxed) + 1), EmPixels(emPixels) {
  gInstanceCount.fetch_add(1, std::memory_order_relaxed);
  gLiveInstanceCount.fetch_add(1, std::memory_order_relaxed);
  if (const TCellProportions& cell = Face->CellProportions(); cell.Em > 0) {
    FCellFixed = true;
    FCellAscent = RoundPixels(emPixels * cell.Ascent / cell.Em);
    FCellDescent = RoundPixels(emPixels * cell.Descent / cell.Em);
  }
}

namespace {

// Whether FreeType can size face to emPixels (an integer) exactly, as it must to measure it:
// any size of a scalable face; a face of fixed sizes (a colour bitmap face) only at one of
// them, as FT_Set_Pixel_Sizes matches them.
bool SizesTo(FT_Face face, double emPixels) {
  if (FT_IS_SCALABLE(face)) return true;
  const auto wanted = static_cast<FT_Pos>(emPixels) * 64;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const FT_Bitmap_Size& size = face->available_sizes[i];
    if (((size.y_ppem + 32) & -64) == wanted && ((size.x_ppem + 32) & -64) == wanted) return true;
  }
  return false;
}

// A measure cairo gives in pixels as a double, back in FreeType's 1/64 pixel.
FT_Pos In64ths(double pixels) { return static_cast<FT_Pos>(std::llround(pixels * 64)); }

}  // namespace

TFontInstance::~TFontInstance() {
  gLiveInstanceCount.fetch_sub(1, std::memory_order_relaxed);
  ScaledFontHolders().LeaveLocked(this);
  DropScaledFontsLocked();
  if (FMeasureFont) cairo_scaled_font_destroy(FMeasureFont);
}

const TFontInstance::TMetrics& TFontInstance::Metrics() {
  std::call_once(FMetricsRead, [this] {
    FT_Face ft = Face->Face();
    if (!ft || !SizesTo(ft, EmPixels)) return;
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, EmPixels, EmPixels);
    cairo_matrix_init_identity(&ctm);
    if (!FreeTypeTakesScale(fontMatrix, ctm)) return;
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics of glyphs loaded with hinting: FreeType's FT_LOAD_DEFAULT measures.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* font = cairo_scaled_font_create(Face->CairoFace(), &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    if (!Renders(font)) {
      cairo_scaled_font_destroy(font);
      return;
    }
    FMeasureFont = font;
    TMetrics m;
    m.Measurable = true;
    // cairo gives the size's ascender and descender, whole pixels in 1/64, as pixels.
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    m.Ascent = static_cast<int>(In64ths(extents.ascent) >> 6);
    m.Descent = static_cast<int>(In64ths(extents.descent) >> 6);
    const double scale = EmPixels / ft->units_per_EM;
    m.UnderlineThickness = std::max(1, RoundPixels(ft->underline_thickness * scale));
    m.UnderlineOffset = std::max(1, RoundPixels(-ft->underline_position * scale - m.UnderlineThickness / 2.0));
    m.StrikeOutOffset = std::max(1, RoundPixels(EmPixels * 0.3));
    // The average width as the platform defines it: the width of 'x' stands in well enough
    // for tab stops, which is all it is used for here.
    const TFontResource::TGlyph x = MeasureGlyph(U'x');
    m.AverageWidth = x.Advance;
    {
      std::unique_lock lock(FGlyphsLock);
      FGlyphs.emplace(U'x', x);
    }
    FMetrics = m;
  });
  return FMetrics;
}

int TFontInstance::MeasureAdvance(std::uint32_t index) {
  // cairo measures a glyph FreeType cannot load as whatever was loaded before it.
  if (index >= static_cast<std::uint32_t>(Face->Face()->num_glyphs)) return 0;
  const cairo_glyph_t glyph{index, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(FMeasureFont, &glyph, 1, &extents);
  return static_cast<int>((In64ths(extents.x_advance) + 32) >> 6);
}

TFontResource::TGlyph TFontInstance::MeasureGlyph(char32_t codePoint) {
  TFontResource::TGlyph glyph;
  // cairo takes UTF-8 and puts a font in error for good on text that is not: only scalar
  // values go to it, and there is no glyph for the rest.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return glyph;
  std::string utf8;
  AppendUtf8(utf8, codePoint);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(FMeasureFont, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1)
    glyph.Index = static_cast<std::uint32_t>(glyphs[0].index);
  cairo_glyph_free(glyphs);
  glyph.Advance = MeasureAdvance(glyph.Index);
  return glyph;
}

void TFontInstance::DropScaledFonts() {
  std::lock_guard lock(FFontsLock);
  DropScaledFontsLocked();
}

void TFontInstance::DropScaledFontsLocked() {
  for (const TDrawFont& d : FDrawFonts) {
    cairo_scaled_font_destroy(d.Font);
    cairo_font_options_destroy(d.Options);
  }
  FDrawFonts.clear();
  FDrawIndex.clear();
  FDrawFirstSerial = 0;
  FLastDraw = nullptr;
  if (FScaledFont) cairo_scaled_font_destroy(FScaledFont);
  FScaledFont = nullptr;
}

TFontResource::TGlyph TFontInstance::Glyph(char32_t codePoint) {
  {
    std::shared_lock lock(FGlyphsLock);
    if (auto it = FGlyphs.find(codePoint); it != FGlyphs.end()) return it->second;
  }
  TFontResource::TGlyph glyph;
  if (Metrics().Measurable) glyph = MeasureGlyph(codePoint);
  std::unique_lock lock(FGlyphsLock);
  FGlyphs.emplace(codePoint, glyph);
  return glyph;
}

std::optional<int> TFontInstance::GlyphAdvance(std::uint32_t index) {
  {
    std::shared_lock lock(FGlyphsLock);
    if (auto it = FAdvances.find(index); it != FAdvances.end()) return it->second;
  }
  if (!Metrics().Measurable) return std::nullopt;
  const int advance = MeasureAdvance(index);
  std::unique_lock lock(FGlyphsLock);
  FAdvances.emplace(index, advance);
  return advance;
}

const TFontInstance::TDrawFont* TFontInstance::FindDrawFont(const std::array<double, 4>& linear,
                                                            const cairo_font_options_t* options) const {
  const auto [from, to] = FDrawIndex.equal_range(linear);
  for (auto it = from; it != to; ++it) {
    const TDrawFont& d = FDrawFonts[it->second - FDrawFirstSerial];
    if (cairo_font_options_equal(d.Options, options)) return &d;
  }
  return nullptr;
}

cairo_scaled_font_t* TFontInstance::PlainFont(bool& made) {
  made = false;
  if (FScaledFont) return FScaledFont;
  if (!Face || !Face->CairoFace()) return nullptr;
  cairo_matrix_t fontMatrix, ctm;
  cairo_matrix_init_scale(&fontMatrix, EmPixels, EmPixels);
  cairo_matrix_init_identity(&ctm);
  if (!FreeTypeTakesScale(fontMatrix, ctm)) return nullptr;
  // Before the first font cairo keeps glyphs for; every font of ours is made after a plain one.
  KeepCairoGlyphPages();
  cairo_font_options_t* options = cairo_font_options_create();
  // Glyph positions come from our own advances; cairo only renders the outlines.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  FScaledFont = cairo_scaled_font_create(Face->CairoFace(), &fontMatrix, &ctm, options);
  cairo_font_options_destroy(options);
  if (!Renders(FScaledFont)) {
    cairo_scaled_font_destroy(FScaledFont);
    FScaledFont = nullptr;
    return nullptr;
  }
  made = true;
  return FScaledFont;
}

TScaledFont TFontInstance::ScaledFont() {
  TScaledFont result;
  bool made = false;
  {
    std::lock_guard lock(FFontsLock);
    result = TScaledFont(PlainFont(made));
  }
  TScaledFontHolders& holders = ScaledFontHolders();
  if (made) {
    if (std::shared_ptr<TFontInstance> victim = holders.Join(this)) victim->DropScaledFonts();
  } else if (result) {
    LastUse.store(holders.Clock(), std::memory_order_relaxed);
  }
  return result;
}

const TScaledFont& TFontInstance::ScaledFontFor(cairo_t* cr) {
  // What cairo's own lookup uses: the transformation to device space without its
  // translation, and the target's font options overridden by ours. The font options of
  // the surfaces drawn on here (image, SVG, PDF, recording) follow from the surface type
  // alone, so an answer stands for the same type and transform.
  cairo_surface_t* target = cairo_get_group_target(cr);
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  const std::array<double, 4> linear{ctm.xx * scaleX, ctm.yx * scaleY, ctm.xy * scaleX, ctm.yy * scaleY};
  const cairo_surface_type_t type = cairo_surface_get_type(target);

  // This thread's recent answers, so that threads drawing one font do not queue for its
  // lock at every line. An answer holds its own references, so it stays right (and
  // alive) even after the instance lets its fonts go. 64 answers of 72 bytes (4.5 KiB),
  // made on the thread's first ask and destroyed when it ends, on the heap rather than in
  // the static TLS block that every thread's start zeroes; at most 64 scaled fonts kept
  // alive by a thread beyond their instances' own (a table of 512 measured no faster over
  // 360 turned labels).
  struct TAnswer {
    std::uint64_t Serial = 0;
    cairo_surface_type_t Type = CAIRO_SURFACE_TYPE_IMAGE;
    std::array<double, 4> Linear{};
    TScaledFont Font;
  };
  std::array<TAnswer, 64>& answers = ThreadOwn<std::array<TAnswer, 64>>();
  std::size_t hash = HashCombine(std::hash<std::uint64_t>{}(Serial), {static_cast<std::size_t>(type)});
  for (const double v : linear) hash = HashCombine(hash, {std::hash<double>{}(v)});
  TAnswer& answer = answers[hash % answers.size()];
  TScaledFontHolders& holders = ScaledFontHolders();
  if (answer.Serial == Serial && answer.Type == type && answer.Linear == linear) {
    if (const std::uint64_t now = holders.Clock(); LastUse.load(std::memory_order_relaxed) != now)
      LastUse.store(now, std::memory_order_relaxed);
    return answer.Font;
  }

  TScaledFont result;
  bool made = false;
  // A font not made yet is made with the lock let go (cairo and the rasterizer take their
  // own), so that threads making fonts of one instance at other angles do not wait for each
  // other; a thread that made the same font meanwhile wins, and this one is dropped unseen.
  cairo_font_options_t* options = nullptr;
  cairo_matrix_t fontMatrix;
  std::shared_ptr<TGlyphRasterizer> rasterizer;
  {
    std::lock_guard lock(FFontsLock);
    cairo_scaled_font_t* plain = PlainFont(made);
    if (!plain) {
      answer = TAnswer{};
      return answer.Font;
    }
    result = TScaledFont(plain);
    if (FLastDraw && FLastDrawType == type && FLastDraw->Linear == linear) {
      result = TScaledFont(FLastDraw->Font, FLastDraw->Images);
    } else {
      options = cairo_font_options_create();
      cairo_surface_get_font_options(target, options);
      cairo_font_options_t* ours = cairo_font_options_create();
      cairo_scaled_font_get_font_options(plain, ours);
      cairo_font_options_merge(options, ours);
      cairo_font_options_destroy(ours);
      // Turned glyphs are rendered unhinted. A hinted outline, turned, spills past the box
      // cairo composites the glyph in, and cairo cuts it there only when a clip reaches into
      // the run (a label's bounds, a picture's edge), so a label's pixels would depend on
      // where it is clipped.
      if (linear[1] != 0 || linear[2] != 0) cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      if (const TDrawFont* found = FindDrawFont(linear, options)) {
        cairo_font_options_destroy(options);
        options = nullptr;
        FLastDraw = found;
        FLastDrawType = type;
        result = TScaledFont(found->Font, found->Images);
      } else {
        cairo_scaled_font_get_font_matrix(plain, &fontMatrix);
        rasterizer = FRasterizer;
      }
    }
  }
  if (options) {
    cairo_matrix_t device;
    cairo_matrix_init(&device, linear[0], linear[1], linear[2], linear[3], 0, 0);
    cairo_scaled_font_t* font = FreeTypeTakesScale(fontMatrix, device)
                                    ? cairo_scaled_font_create(Face->CairoFace(), &fontMatrix, &device, options)
                                    : nullptr;
    if (font && !Face->Colour() && !rasterizer) rasterizer = TGlyphRasterizer::For(Face);
    // A font whose size the rasterizer's FreeType takes as cairo sets it is one cairo
    // renders with too; any other cairo tries.
    if (font && !(rasterizer && rasterizer->Sizes(font)) && !Renders(font)) {
      // Kept as a font that cannot be drawn with, so that the next paint does not try again.
      cairo_scaled_font_destroy(font);
      font = nullptr;
    }
    std::lock_guard lock(FFontsLock);
    if (!FRasterizer) FRasterizer = rasterizer;
    const TDrawFont* found = FindDrawFont(linear, options);
    if (found) {
      cairo_font_options_destroy(options);
      if (font) cairo_scaled_font_destroy(font);
    } else {
      if (FDrawFonts.size() >= kMaxDrawFonts) {
        const TDrawFont& oldest = FDrawFonts.front();
        for (auto [it, end] = FDrawIndex.equal_range(oldest.Linear); it != end; ++it)
          if (it->second == FDrawFirstSerial) {
            FDrawIndex.erase(it);
            break;
          }
        if (FLastDraw == &oldest) FLastDraw = nullptr;
        cairo_scaled_font_destroy(oldest.Font);
        cairo_font_options_destroy(oldest.Options);
        FDrawFonts.pop_front();
        ++FDrawFirstSerial;
      }
      FDrawIndex.emplace(linear, FDrawFirstSerial + FDrawFonts.size());
      std::shared_ptr<TGlyphImages> images;
      if (font && !Face->Colour()) images = std::make_shared<TGlyphImages>(FRasterizer);
      FDrawFonts.push_back(TDrawFont{linear, options, font, std::move(images)});
      found = &FDrawFonts.back();
    }
    FLastDraw = found;
    FLastDrawType = type;
    result = TScaledFont(found->Font, found->Images);
  }
  if (made) {
    if (std::shared_ptr<TFontInstance> victim = holders.Join(this)) victim->DropScaledFonts();
  } else {
    LastUse.store(holders.Clock(), std::memory_order_relaxed);
  }
  answer = TAnswer{Serial, type, linear, std::move(result)};
  return answer.Font;
}

HFONT TFontResource::Create(const TLogFont& logFont) {
  // Live handles by logical font; a handle goes with the last font that holds it.
  static TSharedCache<std::array<std::uint8_t, kLogFontSize>, const TFontResource> handles(0);
  const auto key = PackLogFont(logFont);
  if (HFONT live = handles.Find(key)) return live;

  std::shared_ptr<TFontResource> font(new TFontResource());
  font->FLogFont = logFont;
  font->FFace = TFontFace::Find(logFont.FaceName(), logFont.lfWeight >= 600, logFont.lfItalic != 0);
  if (font->FFace) font->FInstance = InstanceFor(font->FFace, EmPixelsFor(*font->FFace, logFont.lfHeight));
  // An equal font another thread made meanwhile wins, and this one is dropped unseen.
  HFONT kept = handles.Insert(key, font);
  if (kept == font) gCreatedCount.fetch_add(1, std::memory_order_relaxed);
  return kept;
}

HFONT TFontResource::CreateFallback(const TFontResource& primary, std::shared_ptr<TFontFace> face) {
  if (!face) return nullptr;
  // The key's face stays alive as long as its font does.
  static TSharedCache<std::pair<const TFontFace*, double>, const TFontResource> fallbacks(kRecentInstances);
  const auto key = std::make_pair(face.get(), primary.EmPixels());
  if (HFONT live = fallbacks.Find(key)) return live;
  std::shared_ptr<TFontResource> font(new TFontResource());
  font->FLogFont = primary.FLogFont;
  font->FFace = std::move(face);
  font->FInstance = InstanceFor(font->FFace, key.second);
  // As for Create: one made by another thread meanwhile wins.
  return fallbacks.Insert(key, font);
}

int TFontResource::CreatedCount() { return gCreatedCount.load(std::memory_order_relaxed); }
int TFontResource::InstanceCount() { return gInstanceCount.load(std::memory_order_relaxed); }
int TFontResource::LiveInstanceCount() { return gLiveInstanceCount.load(std::memory_order_relaxed); }

TFontResource::~TFontResource() = default;

double TFontResource::EmPixels() const { return FInstance ? FInstance->EmPixels : 0; }
int TFontResource::Ascent() const { return FInstance ? FInstance->Ascent() : 0; }
int TFontResource::Descent() const { return FInstance ? FInstance->Descent() : 0; }
int TFontResource::AverageCharWidth() const { return FInstance ? FInstance->Metrics().AverageWidth : 0; }
int TFontResource::UnderlineOffset() const { return FInstance ? FInstance->Metrics().UnderlineOffset : 1; }
int TFontResource::UnderlineThickness() const { return FInstance ? FInstance->Metrics().UnderlineThickness : 1; }
int TFontResource::StrikeOutOffset() const { return FInstance ? FInstance->Metrics().StrikeOutOffset : 1; }
double TFontResource::EscapementRadians() const { return FLogFont.lfEscapement / 10.0 * std::numbers::pi / 180.0; }

TFontResource::TGlyph TFontResource::Glyph(char32_t codePoint) const {
  return FInstance ? FInstance->Glyph(codePoint) : TGlyph{};
}

std::optional<int> TFontResource::GlyphAdvance(std::uint32_t index) const {
  return FInstance ? FInstance->GlyphAdvance(index) : std::nullopt;
}

TScaledFont TFontResource::ScaledFont() const { return FInstance ? FInstance->ScaledFont() : TScaledFont(); }

const TScaledFont& TFontResource::ScaledFontFor(cairo_t* cr) const {
  if (!FInstance || !cr) {
    thread_local TScaledFont plain;
    plain = ScaledFont();
    return plain;
  }
  return FInstance->ScaledFontFor(cr);
}

int TFontResource::TextWidth(std::string_view utf8) const { return LayoutGlyphLine(*this, DecodeUtf8Text(utf8)).Width; }

}  // namespace host
