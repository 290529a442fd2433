#pragma once
// Font handles: an immutable logical font (the fields of the classic 16-bit LOGFONT) with
// the face it resolves to and its metrics at its pixel size. Handles are shared; the last
// font or canvas that holds one frees it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/utf8.h"
#include "host/graphics/font_face.h"

typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _cairo cairo_t;

namespace host {

constexpr std::int16_t FW_NORMAL = 400;
constexpr std::int16_t FW_BOLD = 700;
constexpr std::uint8_t OUT_DEFAULT_PRECIS = 0;
constexpr std::uint8_t OUT_TT_ONLY_PRECIS = 7;
constexpr std::uint8_t DEFAULT_PITCH = 0;
constexpr std::uint8_t FIXED_PITCH = 1;
constexpr std::uint8_t VARIABLE_PITCH = 2;
constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;

// The logical font, field for field as the 16-bit platform lays it out.
struct TLogFont {
  std::int16_t lfHeight = 0;       // < 0: em height in pixels; > 0: cell height; 0: default
  std::int16_t lfWidth = 0;        // average character width; 0 keeps the face's proportions
  std::int16_t lfEscapement = 0;   // baseline angle in tenths of a degree, counter-clockwise
  std::int16_t lfOrientation = 0;  // glyph angle in tenths of a degree (kept, not used)
  std::int16_t lfWeight = FW_NORMAL;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = DEFAULT_CHARSET;
  std::uint8_t lfOutPrecision = OUT_DEFAULT_PRECIS;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = DEFAULT_PITCH;
  std::array<char, 32> lfFaceName{};  // zero-terminated

  std::string FaceName() const;
  // Copies at most 31 bytes of name, cut at a character boundary.
  void SetFaceName(std::string_view name);
  bool operator==(const TLogFont&) const = default;
};

// Size of the packed 16-bit layout: five 16-bit fields, eight bytes, 32 bytes of face name.
constexpr std::size_t kLogFontSize = 50;
// Little-endian packing to and from the 50-byte layout.
std::array<std::uint8_t, kLogFontSize> PackLogFont(const TLogFont& font);
TLogFont UnpackLogFont(const std::uint8_t* bytes, std::size_t count);

class TFontResource;
using HFONT = std::shared_ptr<const TFontResource>;
class TFontInstance;
class TGlyphImages;

// One reference to a cairo scaled font, let go with this object; empty when null. A font
// made by a font instance for drawing carries the table of its glyph images
// (host/graphics/glyph_masks.h), which lives at least as long.
class TScaledFont {
 public:
  TScaledFont() = default;
  // Takes a reference of its own to font (which may be null).
  explicit TScaledFont(cairo_scaled_font_t* font, std::shared_ptr<TGlyphImages> images = nullptr);
  TScaledFont(const TScaledFont& other);
  TScaledFont& operator=(TScaledFont other);
  ~TScaledFont();

  cairo_scaled_font_t* get() const { return FFont; }
  explicit operator bool() const { return FFont != nullptr; }
  // The font's glyph images; null when the font has none (it is then drawn by cairo alone).
  const std::shared_ptr<TGlyphImages>& Images() const { return FImages; }

 private:
  cairo_scaled_font_t* FFont = nullptr;
  std::shared_ptr<TGlyphImages> FImages;
};

// One created font: what CreateFontIndirect returns. Measurement follows the platform:
// text width is the sum of hinted glyph advances (no kerning), text height the cell
// (ascent plus descent).
//
// Caching. Create returns the live handle of an equal logical font when there is one, so
// equal fonts are one handle; a handle is freed when the last font holding it lets go.
// What is costly to build (the fontconfig match, the FreeType size, the metrics, the
// glyph table and cairo's scaled font) is a font instance per face and pixel size, shared
// by every handle of that face and size whatever its escapement. An instance lives while
// a handle uses it and, besides, while it is among the 64 used most recently: after the
// first paint of a form no paint builds one again, and a program that goes through many
// sizes keeps only those in use and the recent ones.
//
// Threads: a handle is immutable and may be used from any number of threads at once, as
// may Create and the counts. The caches behind handles (handles, instances, glyph tables,
// scaled fonts) are locked only to look an entry up or add one, never while text is
// measured or drawn, so threads that draw their own labels do not wait for each other.
class TFontResource : public std::enable_shared_from_this<TFontResource> {
 public:
  // Resolves the face (through the face cache) and sizes it. Never fails: a face that
  // cannot be had gives a font that measures 0 and draws nothing.
  static HFONT Create(const TLogFont& logFont);
  // The font that draws what primary's face lacks in face, at primary's pixel size: the
  // same logical font with another face. One per face and size while in use or among the
  // recent ones; not counted in CreatedCount().
  static HFONT CreateFallback(const TFontResource& primary, std::shared_ptr<TFontFace> face);
  // Handles made so far (an equal live logical font is not counted again).
  static int CreatedCount();
  // Font instances (face at a pixel size) built so far, and those alive now.
  static int InstanceCount();
  static int LiveInstanceCount();
  ~TFontResource();
  TFontResource(const TFontResource&) = delete;
  TFontResource& operator=(const TFontResource&) = delete;

  const TLogFont& LogFont() const { return FLogFont; }
  const std::shared_ptr<TFontFace>& Face() const { return FFace; }
  // Pixels per em the face is rendered at.
  double EmPixels() const;
  int Ascent() const;
  int Descent() const;
  int CellHeight() const { return Ascent() + Descent(); }
  int AverageCharWidth() const;
  // Underline: distance of its top below the baseline and its thickness, in pixels.
  int UnderlineOffset() const;
  int UnderlineThickness() const;
  // Strike-out: distance of its top above the baseline, in pixels.
  int StrikeOutOffset() const;
  // Text direction in radians counter-clockwise, from lfEscapement.
  double EscapementRadians() const;

  // Width in pixels of one line of UTF-8 text as LayoutGlyphLine lays it out; invalid bytes
  // measure as U+FFFD.
  int TextWidth(std::string_view utf8) const;
  // Hinted advance in pixels and glyph index of one code point.
  struct TGlyph {
    std::uint32_t Index = 0;
    int Advance = 0;
  };
  TGlyph Glyph(char32_t codePoint) const;
  // Hinted advance in pixels of a glyph of the face, as Glyph() measures it; none when the
  // face cannot be measured at this size (a colour bitmap face), whose advances then come
  // from its own tables.
  std::optional<int> GlyphAdvance(std::uint32_t index) const;
  // cairo's font for drawing this font unrotated at EmPixels(); null when there is no
  // face or cairo cannot render it at that size. The font's instance keeps it from call to
  // call while it is among the fonts used recently; the reference returned keeps it for the
  // caller whatever happens meanwhile.
  TScaledFont ScaledFont() const;
  // cairo's font for drawing this font on cr under its current transformation and its
  // target's font options: the font cairo would make for itself, but kept by the font
  // instance from paint to paint with its rendered glyphs, however many differently
  // turned fonts a form draws. Glyphs turned by the transformation are rendered unhinted.
  // Null when there is no face, or when cairo cannot render the font under that
  // transformation (a font too large once scaled): drawing with it would put cr in an
  // error state for good. The reference stays valid until this thread's next ScaledFontFor
  // (copy it to keep the font longer): threads that draw with one font then share no
  // reference count.
  const TScaledFont& ScaledFontFor(cairo_t* cr) const;

 private:
  TFontResource() = default;
  TLogFont FLogFont;
  std::shared_ptr<TFontFace> FFace;
  std::shared_ptr<TFontInstance> FInstance;
};

}  // namespace host
