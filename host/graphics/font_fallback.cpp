#include "host/graphics/font_fallback.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/graphics/fallback_cache.h"
#include "host/graphics/font_config.h"
#include "host/graphics/font_face.h"
#include "host/graphics/unicode_text.h"

namespace host {

// One order: what it is sorted for, and once sorted fontconfig's patterns, kept for their
// coverage sets, and the faces opened from them so far.
struct TFallbackFaces::TEntries {
  struct TEntry {
    FcCharSet* CharSet = nullptr;  // owned by the pattern in Set
    TFaceFile File;
  };
  std::string Family, Language;
  bool Bold = false, Italic = false;
  std::string Name;  // what its answers are kept under on disk
  mutable std::mutex FacesMutex;
  // Sorted on the first cluster whose face is not kept on disk.
  mutable bool Sorted = false;
  mutable FcFontSet* Set = nullptr;
  mutable std::vector<TEntry> Entries;
  // Opened on first use; an entry whose face cannot be opened stays null and is skipped.
  mutable std::vector<std::shared_ptr<TFontFace>> Faces;
  mutable std::vector<bool> Tried;
  // The face that covers each code point, and each cluster of several, asked for so far;
  // null for none.
  mutable std::unordered_map<char32_t, std::shared_ptr<TFontFace>> ByPoint;
  mutable std::unordered_map<std::u32string, std::shared_ptr<TFontFace>> ByCluster;

  // The face of entry i, opened on first use; null when it cannot be opened. FacesMutex held.
  const std::shared_ptr<TFontFace>& FaceLocked(std::size_t i) const {
    if (!Tried[i]) {
      Tried[i] = true;
      Faces[i] = TFontFace::OpenFile(Entries[i].File);
    }
    return Faces[i];
  }

  // Sorts the installed faces for a pattern of family, weight and slant, and language when
  // not empty; only faces FreeType can scale (or colour bitmap faces, which cairo scales).
  // FacesMutex held.
  void SortLocked() const;
};

namespace {

std::atomic<int> gSortCount{0};
// Whether an answer was stored since Keep last wrote them.
std::atomic<bool> gStored{false};

}  // namespace

void TFallbackFaces::TEntries::SortLocked() const {
  if (Sorted) return;
  Sorted = true;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!Language.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(Language.c_str()));
  FcConfig* config = FontConfig();
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  Set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  ++gSortCount;
  if (!Set) return;
  for (int i = 0; i < Set->nfont; ++i) {
    FcPattern* font = Set->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* charSet = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetCharSet(font, FC_CHARSET, 0, &charSet) != FcResultMatch)
      continue;
    FcBool scalable = FcFalse, colour = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    if (!scalable && !colour) continue;
    TEntry entry;
    entry.CharSet = charSet;
    entry.File.File = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &entry.File.Index) != FcResultMatch) entry.File.Index = 0;
    FcChar8* name = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
      entry.File.Family = reinterpret_cast<const char*>(name);
    Entries.push_back(std::move(entry));
  }
  Faces.resize(Entries.size());
  Tried.resize(Entries.size());
}

namespace {

// The orders made so far, by family, weight, slant and language; never destroyed, as
// text may be laid out while static objects are destroyed at exit.
using TKey = std::tuple<std::string, bool, bool, std::string>;
std::mutex& OrdersMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::map<TKey, std::shared_ptr<const TFallbackFaces>>& Orders() {
  static auto* orders = new std::map<TKey, std::shared_ptr<const TFallbackFaces>>;
  return *orders;
}

}  // namespace

TFallbackFaces::TFallbackFaces(const std::string& family, bool bold, bool italic, const std::string& language)
    : FEntries(std::make_unique<TEntries>()) {
  FEntries->Family = family;
  FEntries->Bold = bold;
  FEntries->Italic = italic;
  FEntries->Language = language;
  FEntries->Name = family + (bold ? ":bold" : "") + (italic ? ":italic" : "") + ":lang=" + language;
}

TFallbackFaces::~TFallbackFaces() {
  if (FEntries->Set) FcFontSetDestroy(FEntries->Set);
}

std::shared_ptr<const TFallbackFaces> TFallbackFaces::For(const TFontFace& primary, const std::string& language) {
  const TKey key{primary.Family(), primary.Bold(), primary.Italic(), language};
  const std::lock_guard lock(OrdersMutex());
  std::shared_ptr<const TFallbackFaces>& order = Orders()[key];
  // Nothing is sorted yet, so making one under the lock costs nothing.
  if (!order) order.reset(new TFallbackFaces(std::get<0>(key), std::get<1>(key), std::get<2>(key), language));
  return order;
}

std::shared_ptr<const TFallbackFaces> TFallbackFaces::Emoji() {
  static const std::shared_ptr<const TFallbackFaces> emoji(new TFallbackFaces("emoji", false, false, ""));
  return emoji;
}

int TFallbackFaces::SortCount() { return gSortCount.load(); }

void TFallbackFaces::Keep() {
  if (gStored.exchange(false)) TFallbackCache::Process().Flush();
}

std::shared_ptr<TFontFace> TFallbackFaces::FindLocked(std::u32string_view points) const {
  TFallbackCache& cache = TFallbackCache::Process();
  if (const std::optional<TFallbackCache::TAnswer> kept = cache.Find(FEntries->Name, points)) {
    if (!kept->Found) return nullptr;
    if (std::shared_ptr<TFontFace> face = TFontFace::OpenFile(kept->Face)) return face;
    // The file no longer opens: fontconfig is asked again.
  }
  FEntries->SortLocked();
  // An answer is kept only when no face before it was passed over for failing to open,
  // which another time might open.
  bool passedOver = false;
  const std::vector<TEntries::TEntry>& entries = FEntries->Entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    bool covers = true;
    for (const char32_t c : points)
      if (!IsDefaultIgnorable(c) && !FcCharSetHasChar(entries[i].CharSet, c)) {
        covers = false;
        break;
      }
    if (!covers) continue;
    if (const std::shared_ptr<TFontFace>& face = FEntries->FaceLocked(i)) {
      if (!passedOver) {
        cache.Store(FEntries->Name, points, TFallbackCache::TAnswer{true, entries[i].File});
        gStored = true;
      }
      return face;
    }
    passedOver = true;
  }
  if (!passedOver && FEntries->Set) {
    cache.Store(FEntries->Name, points, TFallbackCache::TAnswer{});
    gStored = true;
  }
  return nullptr;
}

std::shared_ptr<TFontFace> TFallbackFaces::Covering(std::u32string_view points) const {
  if (points.size() == 1) return Covering(points[0]);
  const std::lock_guard lock(FEntries->FacesMutex);
  auto [it, inserted] = FEntries->ByCluster.try_emplace(std::u32string(points), nullptr);
  if (inserted) it->second = FindLocked(points);
  return it->second;
}

std::shared_ptr<TFontFace> TFallbackFaces::Covering(char32_t point) const {
  const std::lock_guard lock(FEntries->FacesMutex);
  auto [it, inserted] = FEntries->ByPoint.try_emplace(point, nullptr);
  if (inserted) it->second = FindLocked(std::u32string_view(&point, 1));
  return it->second;
}

std::string CjkLanguage(std::u32string_view line) {
  bool kana = false, hangul = false;
  for (const char32_t c : line) {
    kana = kana || IsKana(c);
    hangul = hangul || IsHangul(c);
  }
  if (kana) return "ja";
  if (hangul) return "ko";
  static const std::string locale = [] {
    std::string first;
    if (FcStrSet* langs = FcGetDefaultLangs()) {
      FcStrList* list = FcStrListCreate(langs);
      if (FcChar8* lang = FcStrListNext(list)) first = reinterpret_cast<const char*>(lang);
      FcStrListDone(list);
      FcStrSetDestroy(langs);
    }
    for (const char* cjk : {"ja", "ko", "zh"})
      if (first.rfind(cjk, 0) == 0) return first;
    return std::string("zh-cn");
  }();
  return locale;
}

}  // namespace host
