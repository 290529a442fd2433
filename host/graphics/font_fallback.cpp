#include "host/graphics/font_fallback.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/graphics/font_config.h"
#include "host/graphics/font_face.h"
#include "host/graphics/unicode_text.h"

namespace host {

// One sorted order: fontconfig's patterns, kept for their coverage sets, and the faces
// opened from them so far.
struct TFallbackFaces::TEntries {
  struct TEntry {
    FcCharSet* CharSet = nullptr;  // owned by the pattern in Set
    TFaceFile File;
  };
  FcFontSet* Set = nullptr;
  std::vector<TEntry> Entries;
  // Opened on first use; an entry whose face cannot be opened stays null and is skipped.
  mutable std::mutex FacesMutex;
  mutable std::vector<std::shared_ptr<TFontFace>> Faces;
  mutable std::vector<bool> Tried;
  // The entry that covers each code point, and each cluster of several, asked for so far;
  // -1 for none.
  mutable std::unordered_map<char32_t, int> ByPoint;
  mutable std::unordered_map<std::u32string, int> ByCluster;

  // The face of entry i, opened on first use; null when it cannot be opened. FacesMutex held.
  const std::shared_ptr<TFontFace>& FaceLocked(std::size_t i) const {
    if (!Tried[i]) {
      Tried[i] = true;
      Faces[i] = TFontFace::OpenFile(Entries[i].File);
    }
    return Faces[i];
  }
};

namespace {

std::atomic<int> gSortCount{0};

}  // namespace

// Sorts the installed faces for a pattern of family, weight and slant, and language when
// not empty; only faces FreeType can scale (or colour bitmap faces, which cairo scales).
std::unique_ptr<TFallbackFaces::TEntries> TFallbackFaces::Sort(const std::string& family, bool bold, bool italic,
                                                               const std::string& language) {
  auto entries = std::make_unique<TFallbackFaces::TEntries>();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!language.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
  FcConfig* config = FontConfig();
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  entries->Set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  ++gSortCount;
  if (!entries->Set) return entries;
  for (int i = 0; i < entries->Set->nfont; ++i) {
    FcPattern* font = entries->Set->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* charSet = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetCharSet(font, FC_CHARSET, 0, &charSet) != FcResultMatch)
      continue;
    FcBool scalable = FcFalse, colour = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    if (!scalable && !colour) continue;
    TFallbackFaces::TEntries::TEntry entry;
    entry.CharSet = charSet;
    entry.File.File = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &entry.File.Index) != FcResultMatch) entry.File.Index = 0;
    FcChar8* name = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
      entry.File.Family = reinterpret_cast<const char*>(name);
    entries->Entries.push_back(std::move(entry));
  }
  entries->Faces.resize(entries->Entries.size());
  entries->Tried.resize(entries->Entries.size());
  return entries;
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

TFallbackFaces::TFallbackFaces(std::unique_ptr<TEntries> entries) : FEntries(std::move(entries)) {}

TFallbackFaces::~TFallbackFaces() {
  if (FEntries->Set) FcFontSetDestroy(FEntries->Set);
}

std::shared_ptr<const TFallbackFaces> TFallbackFaces::For(const TFontFace& primary, const std::string& language) {
  const TKey key{primary.Family(), primary.Bold(), primary.Italic(), language};
  {
    const std::lock_guard lock(OrdersMutex());
    if (const auto it = Orders().find(key); it != Orders().end()) return it->second;
  }
  // Sorted outside the lock, so that other threads' lookups do not wait for fontconfig;
  // when two threads sort the same order at once, the first one stored is kept.
  std::shared_ptr<const TFallbackFaces> order(
      new TFallbackFaces(Sort(std::get<0>(key), std::get<1>(key), std::get<2>(key), language)));
  const std::lock_guard lock(OrdersMutex());
  return Orders().try_emplace(key, std::move(order)).first->second;
}

std::shared_ptr<const TFallbackFaces> TFallbackFaces::Emoji() {
  static const std::shared_ptr<const TFallbackFaces> emoji(new TFallbackFaces(Sort("emoji", false, false, "")));
  return emoji;
}

int TFallbackFaces::SortCount() { return gSortCount.load(); }

std::shared_ptr<TFontFace> TFallbackFaces::Covering(std::u32string_view points) const {
  if (points.size() == 1) return Covering(points[0]);
  const std::lock_guard lock(FEntries->FacesMutex);
  auto [it, inserted] = FEntries->ByCluster.try_emplace(std::u32string(points), -1);
  if (inserted) {
    const std::vector<TEntries::TEntry>& entries = FEntries->Entries;
    for (std::size_t i = 0; i < entries.size() && it->second < 0; ++i) {
      bool covers = true;
      for (const char32_t c : points)
        if (!IsDefaultIgnorable(c) && !FcCharSetHasChar(entries[i].CharSet, c)) {
          covers = false;
          break;
        }
      if (covers && FEntries->FaceLocked(i)) it->second = static_cast<int>(i);
    }
  }
  return it->second < 0 ? nullptr : FEntries->Faces[static_cast<std::size_t>(it->second)];
}

std::shared_ptr<TFontFace> TFallbackFaces::Covering(char32_t point) const {
  const std::lock_guard lock(FEntries->FacesMutex);
  auto [it, inserted] = FEntries->ByPoint.try_emplace(point, -1);
  if (inserted) {
    const std::vector<TEntries::TEntry>& entries = FEntries->Entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if ((IsDefaultIgnorable(point) || FcCharSetHasChar(entries[i].CharSet, point)) && FEntries->FaceLocked(i)) {
        it->second = static_cast<int>(i);
        break;
      }
  }
  return it->second < 0 ? nullptr : FEntries->Faces[static_cast<std::size_t>(it->second)];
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
