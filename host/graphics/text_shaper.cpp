/*
 * Turns one run of text into positioned glyphs with HarfBuzz, bound at run time, while the
 * advances come from the font resource that measures them. ShapeRun gets the function table, then
 * a shaping font that all threads share, then asks the calling thread's result cache; only a miss
 * fills the thread's buffer and shapes. A shaping font keeps alive the measuring font and the face
 * that HarfBuzz refers to. Its serial is part of each cached result's key, so results left from a
 * dropped font never match a newly made one.
 */
#include "host/graphics/text_shaper.h"

#include <hb.h>

#include <array>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "host/core/hash.h"
#include "host/core/thread_own.h"
#include "host/core/shared_cache.h"
#include "host/graphics/font_face.h"
#include "host/graphics/font_file.h"
#include "host/graphics/shared_library.h"

namespace host {
namespace {

// The HarfBuzz calls made here, from the library loaded on first need.
struct THarfBuzz {
  // decltype does not evaluate its operand, so hb.h gives each pointer its exact type without the
  // symbol being needed at link time.
  decltype(&hb_blob_create) blob_create = nullptr;
  decltype(&hb_blob_create_from_file_or_fail) blob_create_from_file_or_fail = nullptr;
  decltype(&hb_blob_destroy) blob_destroy = nullptr;
  decltype(&hb_face_create) face_create = nullptr;
  decltype(&hb_face_destroy) face_destroy = nullptr;
  decltype(&hb_face_make_immutable) face_make_immutable = nullptr;
  decltype(&hb_font_create) font_create = nullptr;
  decltype(&hb_font_create_sub_font) font_create_sub_font = nullptr;
  decltype(&hb_font_destroy) font_destroy = nullptr;
  decltype(&hb_font_set_scale) font_set_scale = nullptr;
  decltype(&hb_font_set_ppem) font_set_ppem = nullptr;
  decltype(&hb_font_set_funcs) font_set_funcs = nullptr;
  decltype(&hb_font_make_immutable) font_make_immutable = nullptr;
  decltype(&hb_font_get_parent) font_get_parent = nullptr;
  decltype(&hb_font_get_glyph_h_advances) font_get_glyph_h_advances = nullptr;
  decltype(&hb_font_funcs_create) font_funcs_create = nullptr;
  decltype(&hb_font_funcs_set_glyph_h_advances_func) font_funcs_set_glyph_h_advances_func = nullptr;
  decltype(&hb_font_funcs_make_immutable) font_funcs_make_immutable = nullptr;
  decltype(&hb_buffer_create) buffer_create = nullptr;
  decltype(&hb_buffer_destroy) buffer_destroy = nullptr;
  decltype(&hb_buffer_clear_contents) buffer_clear_contents = nullptr;
  decltype(&hb_buffer_add_utf32) buffer_add_utf32 = nullptr;
  decltype(&hb_buffer_set_direction) buffer_set_direction = nullptr;
  decltype(&hb_buffer_set_script) buffer_set_script = nullptr;
  decltype(&hb_buffer_set_language) buffer_set_language = nullptr;
  decltype(&hb_buffer_set_flags) buffer_set_flags = nullptr;
  decltype(&hb_buffer_get_glyph_infos) buffer_get_glyph_infos = nullptr;
  decltype(&hb_buffer_get_glyph_positions) buffer_get_glyph_positions = nullptr;
  decltype(&hb_language_from_string) language_from_string = nullptr;
  decltype(&hb_language_get_default) language_get_default = nullptr;
  decltype(&hb_feature_from_string) feature_from_string = nullptr;
  decltype(&hb_shape) shape = nullptr;

  hb_font_funcs_t* Advances = nullptr;          // our hinted advances over HarfBuzz's own tables
  std::array<hb_feature_t, 4> PlainFeatures{};  // -kern, -liga, -clig, -calt
};

// Declared ahead because the two functions need each other: HintedAdvances calls through the
// table, and the table's set-up registers HintedAdvances.
const THarfBuzz* HarfBuzz();

// The hinted advances of glyphs, in 1/64 pixel, from the font that measures them; from the
// face's own tables (the parent font) where the face cannot be measured so.
void HintedAdvances(hb_font_t* font, void* data, unsigned count, const hb_codepoint_t* glyph, unsigned glyphStride,
                    hb_position_t* advance, unsigned advanceStride, void*) {
  // The pointer ShapingFont gave to font_set_funcs: the shaping font's Measure, which lives as
  // long as that shaping font.
  const auto& measure = *static_cast<const TFontResource*>(data);
  const THarfBuzz& hb = *HarfBuzz();
  for (unsigned i = 0; i < count; ++i) {
    // Whole pixels become 26.6 units to match the font's scale: 7 pixels give 448.
    if (const std::optional<int> pixels = measure.GlyphAdvance(*glyph)) {
      *advance = *pixels * 64;
    } else {
      // The parent is asked, since asking this font would call back into this function. Both have
      // the same scale, so the answer needs no conversion.
      hb.font_get_glyph_h_advances(hb.font_get_parent(font), 1, glyph, glyphStride, advance, advanceStride);
    }
    // Strides count bytes, not elements: HarfBuzz passes fields that may lie inside larger
    // records, so the pointers step as char pointers.
    glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyph) + glyphStride);
    advance = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
  }
}

const THarfBuzz* HarfBuzz() {
  // The static runs the set-up once, even when threads arrive together, and keeps a null result
  // too: after a failure no later call tries again.
  static const THarfBuzz* api = []() -> const THarfBuzz* {
    const TSharedLibrary* lib = TSharedLibrary::Load("libharfbuzz.so.0", "text is drawn without shaping");
    if (!lib) return nullptr;
    static THarfBuzz hb;
    // One missing symbol makes the whole table unavailable, which is why callers test only the
    // table pointer and never a single function.
    const bool resolved =
        lib->Resolve(hb.blob_create, "hb_blob_create") &&
        lib->Resolve(hb.blob_create_from_file_or_fail, "hb_blob_create_from_file_or_fail") &&
        lib->Resolve(hb.blob_destroy, "hb_blob_destroy") && lib->Resolve(hb.face_create, "hb_face_create") &&
        lib->Resolve(hb.face_destroy, "hb_face_destroy") &&
        lib->Resolve(hb.face_make_immutable, "hb_face_make_immutable") &&
        lib->Resolve(hb.font_create, "hb_font_create") &&
        lib->Resolve(hb.font_create_sub_font, "hb_font_create_sub_font") &&
        lib->Resolve(hb.font_destroy, "hb_font_destroy") && lib->Resolve(hb.font_set_scale, "hb_font_set_scale") &&
        lib->Resolve(hb.font_set_ppem, "hb_font_set_ppem") && lib->Resolve(hb.font_set_funcs, "hb_font_set_funcs") &&
        lib->Resolve(hb.font_make_immutable, "hb_font_make_immutable") &&
        lib->Resolve(hb.font_get_parent, "hb_font_get_parent") &&
        lib->Resolve(hb.font_get_glyph_h_advances, "hb_font_get_glyph_h_advances") &&
        lib->Resolve(hb.font_funcs_create, "hb_font_funcs_create") &&
        lib->Resolve(hb.font_funcs_set_glyph_h_advances_func, "hb_font_funcs_set_glyph_h_advances_func") &&
        lib->Resolve(hb.font_funcs_make_immutable, "hb_font_funcs_make_immutable") &&
        lib->Resolve(hb.buffer_create, "hb_buffer_create") && lib->Resolve(hb.buffer_destroy, "hb_buffer_destroy") &&
        lib->Resolve(hb.buffer_clear_contents, "hb_buffer_clear_contents") &&
        lib->Resolve(hb.buffer_add_utf32, "hb_buffer_add_utf32") &&
        lib->Resolve(hb.buffer_set_direction, "hb_buffer_set_direction") &&
        lib->Resolve(hb.buffer_set_script, "hb_buffer_set_script") &&
        lib->Resolve(hb.buffer_set_language, "hb_buffer_set_language") &&
        lib->Resolve(hb.buffer_set_flags, "hb_buffer_set_flags") &&
        lib->Resolve(hb.buffer_get_glyph_infos, "hb_buffer_get_glyph_infos") &&
        lib->Resolve(hb.buffer_get_glyph_positions, "hb_buffer_get_glyph_positions") &&
        lib->Resolve(hb.language_from_string, "hb_language_from_string") &&
        lib->Resolve(hb.language_get_default, "hb_language_get_default") &&
        lib->Resolve(hb.feature_from_string, "hb_feature_from_string") && lib->Resolve(hb.shape, "hb_shape");
    if (!resolved) return nullptr;
    // Only the horizontal advances are replaced. Functions left unset in this table are answered
    // by the parent font, so glyph lookup still uses the face's own tables.
    hb.Advances = hb.font_funcs_create();
    hb.font_funcs_set_glyph_h_advances_func(hb.Advances, HintedAdvances, nullptr, nullptr);
    hb.font_funcs_make_immutable(hb.Advances);
    const char* plain[] = {"-kern", "-liga", "-clig", "-calt"};
    // The loop is bounded by PlainFeatures, so its size and the list of names must change
    // together. The length -1 marks a string that ends in a null character.
    for (std::size_t i = 0; i < hb.PlainFeatures.size(); ++i)
      hb.feature_from_string(plain[i], -1, &hb.PlainFeatures[i]);
    return &hb;
  }();
  return api;
}

// A face's HarfBuzz face, over the face's file.
struct TShapingFace {
  // Holding the face also keeps its address from being reused while this object lives; ShapingFace
  // looks entries up by that address.
  std::shared_ptr<TFontFace> Face;
  hb_face_t* HbFace = nullptr;
  ~TShapingFace() {
    // HbFace is set only through a loaded table, so HarfBuzz() cannot be null here.
    if (HbFace) HarfBuzz()->face_destroy(HbFace);
  }
};

// A face at one size: the font that measures its advances, and HarfBuzz's font of the
// face's tables with our advances over it. Serial tells the results of fonts apart.
struct TShapingFont {
  // HarfBuzz holds only the raw address of this font as callback data; this member is what keeps
  // it valid.
  HFONT Measure;
  std::shared_ptr<TShapingFace> Face;
  // Measures from the face's tables alone; HintedAdvances falls back to it for glyphs that Measure
  // gives no advance for.
  hb_font_t* Parent = nullptr;
  hb_font_t* Font = nullptr;
  std::uint64_t Serial = 0;
  ~TShapingFont() {
    // The body runs before the members are released, so Measure and Face still exist while the
    // HarfBuzz fonts are given up.
    if (Font) HarfBuzz()->font_destroy(Font);
    if (Parent) HarfBuzz()->font_destroy(Parent);
  }
};

// Guards the font cache, the serial counter and the face cache. ShapingFace takes no lock itself
// and must be called with this one held.
std::mutex& FontsMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<TShapingFace> ShapingFace(const THarfBuzz& hb, const std::shared_ptr<TFontFace>& face) {
  // Never destroyed, as the fonts that hold faces may go while static objects are destroyed.
  static auto* faces = new TSharedCache<const TFontFace*, TShapingFace>(16);
  if (std::shared_ptr<TShapingFace> live = faces->Find(face.get())) return live;
  // The bytes FreeType reads, where the face has them, so that the file's pages count once;
  // the blob holds them for as long as HarfBuzz does.
  hb_blob_t* blob = nullptr;
  // A blob's length is an unsigned int, so larger files take the other branch. The heap copy of
  // the shared pointer is the blob's user data, and the callback deletes it once HarfBuzz drops
  // its last reference.
  if (const std::shared_ptr<const TFontFile>& bytes = face->Bytes(); bytes && bytes->Size() <= UINT_MAX)
    blob = hb.blob_create(reinterpret_cast<const char*>(bytes->Data()), static_cast<unsigned>(bytes->Size()),
                          HB_MEMORY_MODE_READONLY, new std::shared_ptr<const TFontFile>(bytes),
                          [](void* p) { delete static_cast<std::shared_ptr<const TFontFile>*>(p); });
  else
    blob = hb.blob_create_from_file_or_fail(face->File().c_str());
  // Nothing is cached on this path, so a later request for the face tries the file again.
  if (!blob) return nullptr;
  auto shaping = std::make_shared<TShapingFace>();
  shaping->Face = face;
  shaping->HbFace = hb.face_create(blob, static_cast<unsigned>(face->Index()));
  // The face took its own reference to the blob; this gives up the one from creation.
  hb.blob_destroy(blob);
  // Fonts used by several threads at once share this face, so it is frozen before it is handed
  // out.
  hb.face_make_immutable(shaping->HbFace);
  faces->Insert(face.get(), shaping);
  return shaping;
}

// The shaping font of font's face and size, made on first need; the recent ones are kept.
std::shared_ptr<const TShapingFont> ShapingFont(const THarfBuzz& hb, const TFontResource& font) {
  // Font resources with the same face and em size share an entry, which measures with the resource
  // that first asked for it.
  static auto* fonts = new TSharedCache<std::pair<const TFontFace*, double>, TShapingFont>(64);
  static std::uint64_t serial = 0;
  // Held through the whole creation, so two threads wanting the same new font do not both build
  // it.
  const std::lock_guard lock(FontsMutex());
  const auto key = std::make_pair(font.Face().get(), font.EmPixels());
  if (std::shared_ptr<TShapingFont> live = fonts->Find(key)) return live;
  std::shared_ptr<TShapingFace> face = ShapingFace(hb, font.Face());
  if (!face) return nullptr;
  auto shaping = std::make_shared<TShapingFont>();
  shaping->Measure = font.shared_from_this();
  shaping->Face = std::move(face);
  // Incremented before use, so 0 is never given out and stays free to mark an empty cache slot.
  shaping->Serial = ++serial;
  // The scale is in 1/64 pixel and keeps fractions of the em that ppem drops: 13.5 pixels give a
  // scale of 864 and a ppem of 13.
  const int scale = static_cast<int>(font.EmPixels() * 64);
  const auto ppem = static_cast<unsigned>(font.EmPixels());
  shaping->Parent = hb.font_create(shaping->Face->HbFace);
  hb.font_set_scale(shaping->Parent, scale, scale);
  hb.font_set_ppem(shaping->Parent, ppem, ppem);
  hb.font_make_immutable(shaping->Parent);
  // The sub-font takes over the parent's scale and ppem, so these must be set before this call.
  shaping->Font = hb.font_create_sub_font(shaping->Parent);
  // The cast only satisfies HarfBuzz's void pointer; HintedAdvances reads the font as const. No
  // destroy callback is needed, as Measure owns the reference.
  hb.font_set_funcs(shaping->Font, hb.Advances, const_cast<TFontResource*>(shaping->Measure.get()), nullptr);
  hb.font_make_immutable(shaping->Font);
  fonts->Insert(key, shaping);
  return shaping;
}

// The buffer each thread shapes in.
struct TThreadBuffer {
  // Created on the thread's first cache miss and then reused, which saves an allocation for each
  // run.
  hb_buffer_t* Buffer = nullptr;
  ~TThreadBuffer() {
    if (Buffer) HarfBuzz()->buffer_destroy(Buffer);
  }
};

// Recent results by font, request and text: a label shapes the same caption in every layer
// and paint. Direct-mapped by a hash of the request; one per thread, so that threads
// painting at once never wait for each other here.
class TShapeCache {
 public:
  bool Find(std::uint64_t serial, const TShapeRequest& r, std::vector<TShapedGlyph>& glyphs) {
    const TSlot& slot = FSlots[Hash(serial, r) % FSlots.size()];
    // The hash only picks the slot; different requests can land on the same one, so every part of
    // the key is compared before the glyphs are used.
    if (slot.Serial != serial || slot.RightToLeft != r.RightToLeft || slot.Script != r.Script ||
        slot.Plain != r.Plain || slot.Language != r.Language || slot.Text != r.Text)
      return false;
    glyphs = slot.Glyphs;
    return true;
  }
  // Replaces whatever the slot held. Text and language are copied, so the entry does not depend on
  // the request's storage, and assign can reuse the memory of the strings already there.
  void Insert(std::uint64_t serial, const TShapeRequest& r, const std::vector<TShapedGlyph>& glyphs) {
    TSlot& slot = FSlots[Hash(serial, r) % FSlots.size()];
    slot.Serial = serial;
    slot.RightToLeft = r.RightToLeft;
    slot.Script = r.Script;
    slot.Plain = r.Plain;
    slot.Language.assign(r.Language);
    slot.Text.assign(r.Text);
    slot.Glyphs = glyphs;
  }

 private:
  static std::size_t Hash(std::uint64_t serial, const TShapeRequest& r) {
    // The two flags pack into one number from 0 to 3: a right-to-left run that is not plain gives
    // 2.
    return HashCombine(std::hash<std::u32string_view>{}(r.Text),
                       {static_cast<std::size_t>(serial), static_cast<std::size_t>(r.Script),
                        static_cast<std::size_t>(r.RightToLeft) * 2 + static_cast<std::size_t>(r.Plain),
                        std::hash<std::string_view>{}(r.Language)});
  }
  struct TSlot {
    std::uint64_t Serial = 0;  // 0: empty; fonts count from 1
    bool RightToLeft = false, Plain = false;
    std::uint32_t Script = 0;
    std::string Language;
    std::u32string Text;
    std::vector<TShapedGlyph> Glyphs;
  };
  std::array<TSlot, 512> FSlots;
};

// This thread's cache (52 KB, made on its first use: ThreadOwn).
TShapeCache& ShapeCache() { return ThreadOwn<TShapeCache>(); }

}  // namespace

// Returns false with glyphs empty when there is no HarfBuzz, no face, no text or no shaping font.
// On success the glyphs come from the cache or from a new shaping, which is then cached.
bool ShapeRun(const TFontResource& font, const TShapeRequest& request, std::vector<TShapedGlyph>& glyphs) {
  glyphs.clear();
  const THarfBuzz* hb = HarfBuzz();
  if (!hb || !font.Face() || request.Text.empty()) return false;
  const std::shared_ptr<const TShapingFont> shaping = ShapingFont(*hb, font);
  if (!shaping) return false;
  if (ShapeCache().Find(shaping->Serial, request, glyphs)) return true;

  // A HarfBuzz buffer must not be used by two threads at once, so each thread has its own and
  // shaping runs without a lock.
  thread_local TThreadBuffer buffer;
  if (!buffer.Buffer) buffer.Buffer = hb->buffer_create();
  hb_buffer_t* b = buffer.Buffer;
  // After a shaping the buffer holds glyphs, and must be emptied before it accepts text again.
  // Direction, script and language are lost with the contents and are set anew below.
  hb->buffer_clear_contents(b);
  // The item starts at 0 and covers the whole text, so each cluster value is an index into
  // request.Text.
  hb->buffer_add_utf32(b, reinterpret_cast<const std::uint32_t*>(request.Text.data()),
                       static_cast<int>(request.Text.size()), 0, static_cast<int>(request.Text.size()));
  hb->buffer_set_direction(b, request.RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb->buffer_set_script(b, static_cast<hb_script_t>(request.Script));
  hb->buffer_set_language(
      b, request.Language.empty()
             ? hb->language_get_default()
             : hb->language_from_string(request.Language.data(), static_cast<int>(request.Language.size())));
  // The run is shaped without its neighbours as context; the flags tell HarfBuzz that the text
  // begins and ends with it.
  hb->buffer_set_flags(b, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  if (request.Plain)
    hb->shape(shaping->Font, b, hb->PlainFeatures.data(), static_cast<unsigned>(hb->PlainFeatures.size()));
  else
    hb->shape(shaping->Font, b, nullptr, 0);
  unsigned count = 0;
  // After shaping, codepoint holds a glyph index, not a character. The arrays belong to the
  // buffer, so their values are copied out before it is used again.
  const hb_glyph_info_t* info = hb->buffer_get_glyph_infos(b, &count);
  const hb_glyph_position_t* pos = hb->buffer_get_glyph_positions(b, &count);
  glyphs.resize(count);
  // Glyphs come in visual order: three right-to-left letters that map one to one have clusters 2,
  // 1, 0. The vertical advance is left out, as the run is horizontal.
  for (unsigned i = 0; i < count; ++i)
    glyphs[i] = TShapedGlyph{info[i].codepoint, info[i].cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset};
  ShapeCache().Insert(shaping->Serial, request, glyphs);
  return true;
}

}  // namespace host
