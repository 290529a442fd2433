#include "host/graphics/shaped_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "host/core/hash.h"
#include "host/core/thread_own.h"
#include "host/core/notes.h"
#include "host/graphics/bidi_text.h"
#include "host/graphics/font_fallback.h"
#include "host/graphics/text_shaper.h"
#include "host/graphics/unicode_text.h"

namespace host {
namespace {

// Pixels from 1/64 pixel, rounded half up.
int RoundPixels(int v64) { return (v64 + 32) >> 6; }

// True when some installed face has c: the font's own, the colour-emoji faces or the
// font's fallback order.
bool AnyFaceHas(const TFontResource& font, char32_t c) {
  return font.Glyph(c).Index != 0 || TFallbackFaces::Emoji()->Covering(c) ||
         TFallbackFaces::For(*font.Face(), "")->Covering(c);
}

// One note per code point that no installed face has, for the life of the process.
void NoteMissing(const TFontResource& font, char32_t c) {
  static auto* mutex = new std::mutex;
  static auto* noted = new std::set<char32_t>;
  {
    const std::lock_guard lock(*mutex);
    if (noted->count(c)) return;
  }
  if (AnyFaceHas(font, c)) return;
  {
    const std::lock_guard lock(*mutex);
    if (!noted->insert(c).second) return;
  }
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  Note(std::string("relief-text: no installed font has ") + name + "; drawn as a box");
}

// The face each code point of a line is drawn in: slot 0 for the line's font, k for
// Faces[k - 1].
struct TFaceChoice {
  std::vector<std::uint16_t> Slots;
  std::vector<HFONT> Faces;

  std::uint16_t SlotOf(const TFontResource& font, const std::shared_ptr<TFontFace>& face) {
    if (!face || face == font.Face()) return 0;
    for (std::size_t i = 0; i < Faces.size(); ++i)
      if (Faces[i]->Face() == face) return static_cast<std::uint16_t>(i + 1);
    Faces.push_back(TFontResource::CreateFallback(font, face));
    return static_cast<std::uint16_t>(Faces.size());
  }
};

// True when font draws the cluster without a missing glyph: its face has every code point
// (controls are drawn as the face's glyph for them, whatever it is), or it has the base and
// the shaper composes the marks into glyphs it has (e + U+0301 into é).
bool FontDraws(const TFontResource& font, std::u32string_view cluster) {
  bool all = true;
  for (const char32_t c : cluster)
    if (!IsControl(c) && !IsDefaultIgnorable(c) && font.Glyph(c).Index == 0) {
      all = false;
      break;
    }
  if (all) return true;
  if (font.Glyph(cluster[0]).Index == 0) return false;
  std::vector<TShapedGlyph> glyphs;
  TShapeRequest request;
  request.Text = cluster;
  request.Script = ScriptOf(cluster[0]);
  if (!ShapeRun(font, request, glyphs)) return false;
  return std::none_of(glyphs.begin(), glyphs.end(), [](const TShapedGlyph& g) { return g.Index == 0; });
}

TFaceChoice ChooseFaces(const TFontResource& font, std::u32string_view text, const std::string& cjkLanguage) {
  TFaceChoice choice;
  choice.Slots.assign(text.size(), 0);
  // The fallback orders, sorted on first need.
  std::shared_ptr<const TFallbackFaces> plainOrder, cjkOrder;
  auto orderFor = [&](char32_t base) -> const TFallbackFaces& {
    std::shared_ptr<const TFallbackFaces>& order = IsCjk(base) ? cjkOrder : plainOrder;
    if (!order) order = TFallbackFaces::For(*font.Face(), IsCjk(base) ? cjkLanguage : std::string());
    return *order;
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = GraphemeEnd(text, pos);
    const std::u32string_view cluster = text.substr(pos, end - pos);
    std::shared_ptr<TFontFace> face;
    if (IsEmojiCluster(cluster)) face = TFallbackFaces::Emoji()->Covering(cluster);
    if (!face && !FontDraws(font, cluster)) {
      const TFallbackFaces& order = orderFor(cluster[0]);
      face = order.Covering(cluster);
      if (!face && cluster.size() > 1) face = order.Covering(cluster[0]);
      if (!face)
        for (const char32_t c : cluster)
          if (!IsControl(c) && !IsDefaultIgnorable(c)) NoteMissing(font, c);
    }
    const std::uint16_t slot = choice.SlotOf(font, face);
    if (slot != 0)
      std::fill(choice.Slots.begin() + static_cast<std::ptrdiff_t>(pos),
                choice.Slots.begin() + static_cast<std::ptrdiff_t>(end), slot);
    pos = end;
  }
  return choice;
}

// The script of each code point, characters of no script taking their neighbours': the
// one before them, or at the start the first one after them.
std::vector<std::uint32_t> ResolvedScripts(std::u32string_view text) {
  std::vector<std::uint32_t> scripts(text.size(), kScriptCommon);
  std::uint32_t last = kScriptCommon;
  std::size_t firstReal = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t s = ScriptOf(text[i]);
    if (s != kScriptCommon && s != kScriptInherited && s != kScriptUnknown) {
      last = s;
      if (firstReal == text.size()) firstReal = i;
    }
    scripts[i] = last;
  }
  for (std::size_t i = 0; i < firstReal && firstReal < text.size(); ++i) scripts[i] = scripts[firstReal];
  return scripts;
}

// A run of one level, script and face, [Start, End) of the line's text.
struct TItem {
  std::size_t Start = 0, End = 0;
  std::uint8_t Level = 0;
  std::uint16_t Slot = 0;
  std::uint32_t Script = 0;
};

// The items of text[start, end) in visual order (UAX #9 rule L2: from the highest level
// down to the lowest odd one, every sequence at that level or above is reversed).
std::vector<TItem> VisualItems(std::u32string_view text, std::size_t start, std::size_t end, bool rightToLeft,
                               const TFaceChoice& faces, const std::vector<std::uint32_t>& scripts) {
  const std::vector<std::uint8_t> levels = BidiLevels(text.substr(start, end - start), rightToLeft);
  std::vector<TItem> items;
  for (std::size_t i = start; i < end; ++i) {
    const std::uint8_t level = levels[i - start];
    if (!items.empty() && items.back().Level == level && items.back().Slot == faces.Slots[i] &&
        items.back().Script == scripts[i]) {
      items.back().End = i + 1;
      continue;
    }
    items.push_back(TItem{i, i + 1, level, faces.Slots[i], scripts[i]});
  }
  std::uint8_t highest = 0, lowestOdd = 255;
  for (const TItem& item : items) {
    highest = std::max(highest, item.Level);
    if (item.Level % 2) lowestOdd = std::min(lowestOdd, item.Level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level)
    for (std::size_t i = 0; i < items.size();) {
      if (items[i].Level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < items.size() && items[j].Level >= level) ++j;
      std::reverse(items.begin() + static_cast<std::ptrdiff_t>(i), items.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  return items;
}

// The glyphs of one item, appended at pen64 (1/64 pixel from the segment's left end).
void AppendItem(const TFontResource& font, const TFaceChoice& faces, std::u32string_view text, const TItem& item,
                std::string_view language, std::vector<TLaidGlyph>& out, int& pen64) {
  const TFontResource& itemFont = item.Slot == 0 ? font : *faces.Faces[item.Slot - 1u];
  TShapeRequest request;
  request.Text = text.substr(item.Start, item.End - item.Start);
  request.RightToLeft = item.Level % 2 != 0;
  request.Script = item.Script;
  request.Plain = IsPlainScript(item.Script);
  if (IsCjk(request.Text[0])) request.Language = language;
  std::vector<TShapedGlyph> shaped;
  // Ideographs and Hangul syllables need no shaping (kana do: the CJK faces kern them);
  // otherwise the shaper, and without it one glyph per code point, in the item's direction.
  const bool unshaped = !request.RightToLeft && IsCjkScript(item.Script) &&
                        std::all_of(request.Text.begin(), request.Text.end(),
                                    [](char32_t c) { return (IsUnshapedCjk(c) || IsPlainCodePoint(c)) && !IsKana(c); });
  if (unshaped || !ShapeRun(itemFont, request, shaped)) {
    for (std::size_t k = 0; k < request.Text.size(); ++k) {
      const std::size_t i = request.RightToLeft ? request.Text.size() - 1 - k : k;
      const TFontResource::TGlyph g = itemFont.Glyph(request.Text[i]);
      shaped.push_back(TShapedGlyph{g.Index, static_cast<std::uint32_t>(i), g.Advance * 64, 0, 0});
    }
  }
  for (const TShapedGlyph& s : shaped) {
    TLaidGlyph g;
    g.Index = s.Index;
    g.Cluster = static_cast<std::uint32_t>(item.Start + s.Cluster);
    g.Face = item.Slot;
    g.X = RoundPixels(pen64 + s.XOffset);
    g.Y = -RoundPixels(s.YOffset);
    g.Advance = RoundPixels(pen64 + s.XAdvance) - RoundPixels(pen64);
    pen64 += s.XAdvance;
    out.push_back(g);
  }
}

// One segment laid out from its left end.
struct TSegment {
  std::vector<TLaidGlyph> Glyphs;
  int Width = 0;
};

// Marks the glyphs whose cluster holds a marked code point. A glyph's cluster runs from its
// first code point to the next cluster's first.
void MarkUnderlines(std::vector<TLaidGlyph>& glyphs, std::size_t length, const std::vector<bool>& marks) {
  std::vector<std::uint32_t> starts;
  starts.reserve(glyphs.size());
  for (const TLaidGlyph& g : glyphs) starts.push_back(g.Cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (TLaidGlyph& g : glyphs) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), g.Cluster);
    const std::size_t end = next == starts.end() ? length : *next;
    for (std::size_t i = g.Cluster; i < end && i < marks.size(); ++i)
      if (marks[i]) g.Underline = true;
  }
}

// Lays out text as LayoutShapedLine does, without underlines.
TGlyphLine LayOut(const TFontResource& font, std::u32string_view text, int tabWidth, bool rightToLeft) {
  TGlyphLine line;
  std::string language;
  for (const char32_t c : text)
    if (IsCjk(c)) {
      language = CjkLanguage(text);
      break;
    }
  TFaceChoice faces = ChooseFaces(font, text, language);
  TFallbackFaces::Keep();
  const std::vector<std::uint32_t> scripts = ResolvedScripts(text);

  // Segments and the tabs after them, placed from the start edge: start is the distance of
  // each segment's start edge from the line's.
  struct TPlaced {
    TSegment Segment;
    int Start = 0;
    bool TabAfter = false;
    std::size_t TabIndex = 0;
    int TabAdvance = 0;
  };
  std::vector<TPlaced> placed;
  int edge = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = start;
    while (end < text.size() && !(tabWidth > 0 && text[end] == U'\t')) ++end;
    TPlaced p;
    p.Start = edge;
    int pen64 = 0;
    for (const TItem& item : VisualItems(text, start, end, rightToLeft, faces, scripts))
      AppendItem(font, faces, text, item, language, p.Segment.Glyphs, pen64);
    p.Segment.Width = RoundPixels(pen64);
    edge += p.Segment.Width;
    if (end < text.size()) {
      p.TabAfter = true;
      p.TabIndex = end;
      p.TabAdvance = TabAdvance(edge, tabWidth);
      edge += p.TabAdvance;
    }
    placed.push_back(std::move(p));
    if (end >= text.size()) break;
    start = end + 1;
  }
  line.Width = edge;

  auto tabGlyph = [&](const TPlaced& p, int x) {
    TLaidGlyph g;
    g.Cluster = static_cast<std::uint32_t>(p.TabIndex);
    g.X = x;
    g.Advance = p.TabAdvance;
    g.Drawn = false;
    return g;
  };
  auto append = [&](const TPlaced& p, int left) {
    for (TLaidGlyph g : p.Segment.Glyphs) {
      g.X += left;
      line.Glyphs.push_back(g);
    }
  };
  if (!rightToLeft) {
    for (const TPlaced& p : placed) {
      append(p, p.Start);
      if (p.TabAfter) line.Glyphs.push_back(tabGlyph(p, p.Start + p.Segment.Width));
    }
  } else {
    // Right to left: the last segment is leftmost; each tab lies left of its segment.
    for (std::size_t k = placed.size(); k-- > 0;) {
      const TPlaced& p = placed[k];
      const int left = line.Width - p.Start - p.Segment.Width;
      if (p.TabAfter) line.Glyphs.push_back(tabGlyph(p, left - p.TabAdvance));
      append(p, left);
    }
  }
  line.Faces = std::move(faces.Faces);
  return line;
}

// Recent layouts by face, size, text, tab width and direction: a label lays out its caption
// in every layer and at every paint, and measures it besides. A layout does not depend on
// the font's escapement, and underlines are marked on a copy. Direct-mapped by a hash of the
// request; a slot is valid while the face it was laid out in is alive (so a new face at a
// freed one's address never matches). One per thread, so that threads painting at once
// never wait for each other here.
class TLineCache {
 public:
  bool Find(const TFontResource& font, std::u32string_view text, int tabWidth, bool rightToLeft, TGlyphLine& line) {
    const TSlot& slot = SlotFor(font, text, tabWidth, rightToLeft);
    if (slot.FaceAddress != font.Face().get() || slot.Face.expired() || slot.Em != font.EmPixels() ||
        slot.TabWidth != tabWidth || slot.RightToLeft != rightToLeft || slot.Text != text)
      return false;
    line = slot.Line;
    return true;
  }
  void Insert(const TFontResource& font, std::u32string_view text, int tabWidth, bool rightToLeft,
              const TGlyphLine& line) {
    TSlot& slot = SlotFor(font, text, tabWidth, rightToLeft);
    slot.Face = font.Face();
    slot.FaceAddress = font.Face().get();
    slot.Em = font.EmPixels();
    slot.TabWidth = tabWidth;
    slot.RightToLeft = rightToLeft;
    slot.Text.assign(text);
    slot.Line = line;
  }

 private:
  struct TSlot {
    std::weak_ptr<TFontFace> Face;
    const TFontFace* FaceAddress = nullptr;
    double Em = 0;
    int TabWidth = 0;
    bool RightToLeft = false;
    std::u32string Text;
    TGlyphLine Line;
  };
  TSlot& SlotFor(const TFontResource& font, std::u32string_view text, int tabWidth, bool rightToLeft) {
    const std::size_t hash =
        HashCombine(std::hash<std::u32string_view>{}(text),
                    {reinterpret_cast<std::size_t>(font.Face().get()), static_cast<std::size_t>(font.EmPixels() * 64),
                     static_cast<std::size_t>(tabWidth), static_cast<std::size_t>(rightToLeft)});
    return FSlots[hash % FSlots.size()];
  }
  std::array<TSlot, 256> FSlots;
};

// This thread's cache (32 KB, made on its first use: ThreadOwn).
TLineCache& LineCache() { return ThreadOwn<TLineCache>(); }

}  // namespace

TGlyphLine LayoutShapedLine(const TFontResource& font, std::u32string_view text, int tabWidth,
                            const std::vector<bool>* underline, bool rightToLeft) {
  TGlyphLine line;
  if (!LineCache().Find(font, text, tabWidth, rightToLeft, line)) {
    line = LayOut(font, text, tabWidth, rightToLeft);
    LineCache().Insert(font, text, tabWidth, rightToLeft, line);
  }
  if (underline) MarkUnderlines(line.Glyphs, text.size(), *underline);
  return line;
}

}  // namespace host
