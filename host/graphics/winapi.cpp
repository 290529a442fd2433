#include "host/graphics/winapi.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/hash.h"
#include "host/core/thread_own.h"
#include "host/graphics/bidi_text.h"
#include "host/graphics/glyph_run.h"
#include "host/graphics/line_breaks.h"
#include "host/graphics/paint_trace.h"

namespace host {
namespace {

// One line of shown text (prefixes resolved) with its underline marks.
struct TShownLine {
  std::u32string Text;
  std::vector<bool> Underline;
};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Splits at CR, LF and CR LF; a single line when singleLine.
std::vector<std::u32string> HardLines(const std::u32string& text, bool singleLine) {
  std::vector<std::u32string> lines;
  if (singleLine) {
    lines.push_back(text);
    return lines;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\r' || text[i] == U'\n') {
      lines.push_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

TShownLine ResolvePrefixes(const std::u32string& line, bool prefixes) {
  TShownLine shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (prefixes && line[i] == U'&') {
      if (i + 1 >= line.size()) break;  // a trailing ampersand shows nothing
      ++i;
      shown.Text += line[i];
      shown.Underline.push_back(line[i] != U'&');
      continue;
    }
    shown.Text += line[i];
    shown.Underline.push_back(false);
  }
  return shown;
}

// Breaks one shown line into [begin, end) pieces no wider than maxWidth where words allow:
// at blanks, and before the code points that breaks marks (BreakOpportunities). advances
// holds each code point's share of the line's width (CodePointAdvances); a tab's depends on
// where it starts within its piece.
std::vector<std::pair<std::size_t, std::size_t>> WrapLine(const std::u32string& text, const std::vector<int>& advances,
                                                          const std::vector<bool>& breaks, int maxWidth, int tabWidth) {
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  const std::size_t n = text.size();
  auto advanceAt = [&](std::size_t i, int x) {
    return text[i] == U'\t' && tabWidth > 0 ? TabAdvance(x, tabWidth) : advances[i];
  };
  std::size_t pos = 0;
  bool first = true;
  while (first || pos < n) {
    if (!first)
      while (pos < n && IsBlank(text[pos])) ++pos;
    first = false;
    const std::size_t begin = pos;
    std::size_t i = pos, end = std::string::npos;
    int x = 0;
    bool broke = false;
    while (i < n) {
      int xi = x;
      std::size_t j = i;
      while (j < n && IsBlank(text[j])) xi += advanceAt(j, xi), ++j;
      if (j == n) {
        i = j;
        break;
      }
      const std::size_t word = j;
      while (j < n && !IsBlank(text[j]) && !(j > word && breaks[j])) xi += advanceAt(j, xi), ++j;
      if (end != std::string::npos && xi > maxWidth) {
        broke = true;
        break;
      }
      end = j;
      x = xi;
      i = j;
    }
    if (broke) {
      pieces.emplace_back(begin, end);
      pos = end;
    } else {
      pieces.emplace_back(begin, n);
      pos = n;
    }
  }
  return pieces;
}

// The layouts of recent DrawText calls, placed in a rectangle at (0, 0): a label paints
// the same text in the same font and rectangle size at every paint and in every layer, so
// laying it out again each time is wasted work. Direct-mapped by a hash of the request; a
// slot is valid while the font it was laid out in is alive (checked through the weak
// pointer, so a new font at a freed one's address never matches). Each thread has a cache
// of its own, so threads painting their own labels neither share nor lock one.
class TLayoutCache {
 public:
  const std::vector<TTextLine>& Lines(const HFONT& font, std::string_view text, int width, int height,
                                      unsigned format) {
    const std::size_t hash = HashCombine(std::hash<std::string_view>{}(text),
                                         {reinterpret_cast<std::size_t>(font.get()), static_cast<std::size_t>(width),
                                          static_cast<std::size_t>(height), static_cast<std::size_t>(format)});
    TSlot& slot = FSlots[hash % FSlots.size()];
    const bool hit = slot.FontAddress == font.get() && !slot.Font.expired() && slot.Width == width &&
                     slot.Height == height && slot.Format == format && slot.Text == text;
    if (!hit) {
      slot.Font = font;
      slot.FontAddress = font.get();
      slot.Width = width;
      slot.Height = height;
      slot.Format = format;
      slot.Text.assign(text);
      slot.Lines = LayoutDrawText(*font, text, TRect{0, 0, width, height}, format);
    }
    return slot.Lines;
  }

 private:
  struct TSlot {
    std::weak_ptr<const TFontResource> Font;
    const TFontResource* FontAddress = nullptr;
    int Width = 0, Height = 0;
    unsigned Format = 0;
    std::string Text;
    std::vector<TTextLine> Lines;
  };
  std::array<TSlot, 256> FSlots;
};

// This thread's cache (24 KB, made on its first use: ThreadOwn).
TLayoutCache& LayoutCache() { return ThreadOwn<TLayoutCache>(); }

}  // namespace

std::vector<TTextLine> LayoutDrawText(const TFontResource& font, std::string_view text, const TRect& rect,
                                      unsigned format) {
  std::vector<TTextLine> lines;
  if (text.empty()) return lines;
  const bool singleLine = format & DT_SINGLELINE;
  const int tabWidth = (format & DT_EXPANDTABS) ? 8 * font.AverageCharWidth() : 0;
  // The pieces of a wrapped line keep the direction of the line they come from.
  auto add = [&](std::u32string_view shown, const std::vector<bool>& marks, TTextDirection direction) {
    TTextLine line;
    line.Text.assign(shown);
    line.Glyphs = LayoutGlyphLine(font, shown, tabWidth, &marks, direction);
    lines.push_back(std::move(line));
  };
  for (const std::u32string& hard : HardLines(DecodeUtf8Text(text), singleLine)) {
    const TShownLine shown = ResolvePrefixes(hard, !(format & DT_NOPREFIX));
    const TTextDirection direction = IsRightToLeftLine(shown.Text) ? tdRightToLeft : tdLeftToRight;
    if (!(format & DT_WORDBREAK) || singleLine) {
      add(shown.Text, shown.Underline, direction);
      continue;
    }
    const std::vector<int> advances = CodePointAdvances(font, shown.Text, tabWidth, direction);
    const std::vector<bool> breaks = BreakOpportunities(shown.Text);
    for (const auto& [begin, end] : WrapLine(shown.Text, advances, breaks, rect.Width(), tabWidth)) {
      const std::vector<bool> marks(shown.Underline.begin() + static_cast<std::ptrdiff_t>(begin),
                                    shown.Underline.begin() + static_cast<std::ptrdiff_t>(end));
      add(std::u32string_view(shown.Text).substr(begin, end - begin), marks, direction);
    }
  }
  const int lineHeight = font.CellHeight();
  int y = rect.Top;
  if (singleLine && (format & DT_VCENTER))
    y = rect.Top + (rect.Height() - lineHeight) / 2;
  else if (singleLine && (format & DT_BOTTOM))
    y = rect.Bottom - lineHeight;
  for (TTextLine& line : lines) {
    const int width = line.Glyphs.Width;
    int x = rect.Left;
    if (format & DT_CENTER)
      x = rect.Left + (rect.Width() - width) / 2;
    else if (format & DT_RIGHT)
      x = rect.Right - width;
    line.Origin = TPoint{x, y};
    y += lineHeight;
  }
  return lines;
}

int DrawText(HDC dc, const char* text, int count, TRect* rect, unsigned format) {
  if (!dc || !rect) return 0;
  const std::string_view bytes = !text       ? std::string_view()
                                 : count < 0 ? std::string_view(text)
                                             : std::string_view(text, static_cast<std::size_t>(count));
  if (TPaintTrace* trace = TPaintTrace::Active()) {
    TTraceRecord r;
    r.Op = opDrawText;
    r.Rect = *rect;
    r.Format = format;
    r.Colour = dc->TextColor;
    r.Text.assign(bytes);
    trace->Add(dc->Canvas, std::move(r));
  }
  if (!dc->Font) return 0;
  const TFontResource& font = *dc->Font;
  // Laid out at (0, 0); every line is placed relative to the rectangle's corner.
  const std::vector<TTextLine>& lines = LayoutCache().Lines(dc->Font, bytes, rect->Width(), rect->Height(), format);
  const int height = static_cast<int>(lines.size()) * font.CellHeight();

  if (format & DT_CALCRECT) {
    int width = 0;
    for (const TTextLine& line : lines) width = std::max(width, line.Glyphs.Width);
    rect->Right = rect->Left + width;
    rect->Bottom = rect->Top + height;
    return height;
  }
  if (!dc->Cairo || lines.empty()) return height;
  bool clip = !(format & DT_NOCLIP);
  if (clip && rect->IsEmpty()) return height;
  cairo_t* cr = dc->Cairo;
  if (clip) {
    // Clipping to a rectangle that holds the whole current clip changes nothing.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    clip = !(rect->Left <= x1 && rect->Top <= y1 && rect->Right >= x2 && rect->Bottom >= y2);
  }
  if (clip) {
    cairo_save(cr);
    cairo_rectangle(cr, rect->Left, rect->Top, rect->Width(), rect->Height());
    cairo_clip(cr);
  }
  TGlyphPaint paint{dc->TextColor, std::nullopt, dc->TextCopy};
  if (dc->Opaque) paint.Background = dc->BackColor;
  int undrawn = 0;
  for (const TTextLine& line : lines)
    undrawn +=
        DrawGlyphLine(cr, font, rect->Left + line.Origin.X, rect->Top + line.Origin.Y, line.Glyphs, line.Text, paint);
  if (dc->UndrawnGlyphs) *dc->UndrawnGlyphs += undrawn;
  if (clip) cairo_restore(cr);
  return height;
}

int GetObject(const HFONT& font, int size, void* buffer) {
  if (!font) return 0;
  if (!buffer) return static_cast<int>(kLogFontSize);
  if (size <= 0) return 0;
  const auto packed = PackLogFont(font->LogFont());
  const std::size_t n = std::min(static_cast<std::size_t>(size), kLogFontSize);
  std::memcpy(buffer, packed.data(), n);
  return static_cast<int>(n);
}

HFONT CreateFontIndirect(const TLogFont* logFont) {
  if (!logFont) return nullptr;
  if (TPaintTrace* trace = TPaintTrace::Active()) {
    TTraceRecord r;
    r.Op = opCreateFontIndirect;
    r.Font = *logFont;
    trace->Add(nullptr, std::move(r));
  }
  return TFontResource::Create(*logFont);
}

}  // namespace host
