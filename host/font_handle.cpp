/*
 * Turns a logical font record into a sized FreeType font and measures UTF-8 text with it. The
 * record also has a packed little-endian form, written and read field by field in one fixed order.
 * Create finds a face, gives the font its own size object on it and takes the metrics from there;
 * TextWidth then decodes code points and adds up the advances that Glyph caches. A FreeType face
 * has one active size at a time, so a font's size must be made active before its glyphs are
 * loaded.
 */
#include "host/font_handle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

std::string TLogFont::FaceName() const {
  const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
  return std::string(lfFaceName.begin(), end);
}

void TLogFont::SetFaceName(std::string_view name) {
  lfFaceName.fill('\0');
  // One byte is held back so that a terminator follows even the longest name.
  const std::string_view cut = Utf8Prefix(name, lfFaceName.size() - 1);
  std::copy(cut.begin(), cut.end(), lfFaceName.begin());
}

std::array<std::uint8_t, kLogFontSize> PackLogFont(const TLogFont& f) {
  std::array<std::uint8_t, kLogFontSize> out{};
  std::size_t at = 0;
  auto put16 = [&](std::int16_t v) {
    // Made unsigned first so that the shift brings in no sign bits: -13 becomes 0xFFF3 and is
    // stored as F3 FF.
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
  // A short record reads as if padded with zeros; bytes past kLogFontSize are ignored.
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

// Needs pos < s.size(). A malformed sequence gives U+FFFD and moves pos on by one byte only, so a
// loop over pos still ends: the encoded surrogate ED A0 80 gives three of them.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by sequence length, to refuse overlong forms: C0 80 decodes to 0, below the 0x80 that
  // two bytes must reach.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // The byte tested is the first one left out: for 61 C3 A9 and a limit of 2, A9 moves the cut to
  // 1, where C3 starts a sequence, so 61 alone is kept.
  std::size_t cut = maxBytes;
  // Back off over continuation bytes so the cut never splits a sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

HFONT TFontResource::Create(const TLogFont& logFont) {
  std::shared_ptr<TFontResource> font(new TFontResource());
  font->FLogFont = logFont;
  font->FFace = TFontFace::Find(logFont.FaceName(), logFont.lfWeight >= 600, logFont.lfItalic != 0);
  // The result is never null: without a face or a size the font is still returned, and its glyphs
  // have no advance.
  if (!font->FFace) return font;
  FT_Face face = font->FFace->Face();
  if (FT_New_Size(face, &font->FSize) != 0) {
    font->FSize = nullptr;
    return font;
  }
  // FT_Set_Pixel_Sizes changes the face's active size, so without this call it would resize
  // another font on the same face.
  FT_Activate_Size(font->FSize);
  // A negative height asks for the em height, a positive one for the cell height.
  const double unitsCell = static_cast<double>(face->ascender - face->descender);
  int height = logFont.lfHeight == 0 ? -13 : logFont.lfHeight;
  // With 2048 units per em and a cell of 2400, height 16 gives 13.65, rounded to 14; height -16
  // gives 16 directly.
  double em = height < 0 ? -height : height * face->units_per_EM / (unitsCell > 0 ? unitsCell : face->units_per_EM);
  em = std::max(1.0, std::round(em));
  font->FEmPixels = em;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
  font->FAscent = static_cast<int>(face->size->metrics.ascender >> 6);
  // The shift rounds a negative descender down, so a part of a pixel counts as a whole one: -200
  // (in 64ths) gives 4.
  font->FDescent = static_cast<int>(-(face->size->metrics.descender >> 6));
  // The average width as the platform defines it: the width of 'x' stands in well enough
  // for tab stops, which is all it is used for here.
  font->FAverageWidth = font->Glyph(U'x').Advance;
  return font;
}

TFontResource::~TFontResource() {
  if (FSize) FT_Done_Size(FSize);
}

void TFontResource::Activate() const {
  if (FSize) FT_Activate_Size(FSize);
}

TFontResource::TGlyph TFontResource::Glyph(char32_t codePoint) const {
  if (auto it = FGlyphs.find(codePoint); it != FGlyphs.end()) return it->second;
  TGlyph glyph;
  if (FFace && FSize) {
    Activate();
    FT_Face face = FFace->Face();
    glyph.Index = FT_Get_Char_Index(face, codePoint);
    if (FT_Load_Glyph(face, glyph.Index, FT_LOAD_DEFAULT) == 0)
      glyph.Advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  // Failed loads are cached too, with advance 0, and are not tried again.
  FGlyphs.emplace(codePoint, glyph);
  return glyph;
}

int TFontResource::TextWidth(std::string_view utf8) const {
  int width = 0;
  for (std::size_t pos = 0; pos < utf8.size();) width += Glyph(DecodeUtf8(utf8, pos)).Advance;
  return width;
}

}  // namespace host
