#pragma once
// Fallback faces: what draws the characters that a font's own face lacks. For each family
// and style, fontconfig sorts the installed faces by how well they match it (FcFontSort,
// untrimmed: trimming costs more than it saves, as the face found for each character is
// remembered), and a character is drawn in the first face of that order that covers it.
// Emoji ask for the colour-emoji faces first, and Chinese, Japanese and Korean characters
// are sorted for their language, so that ideographs take their regional forms. The face
// found for a cluster is kept on disk (host/graphics/fallback_cache.h) while fontconfig's
// configuration and fonts stay as they were, so an order is sorted, and fontconfig's
// configuration loaded, only for a cluster whose face is not known yet; text that the font's
// own face covers never gets here. Safe from any thread: the faces an order opens are
// shared, and what it finds is kept under its lock.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class TFontFace;

class TFallbackFaces {
 public:
  // The order for a face's family and style; language is empty or a fontconfig language
  // ("ja", "ko", "zh-cn", "zh-tw").
  static std::shared_ptr<const TFallbackFaces> For(const TFontFace& primary, const std::string& language);
  // The order that puts colour-emoji faces first (fontconfig's "emoji" family).
  static std::shared_ptr<const TFallbackFaces> Emoji();
  // How many orders fontconfig has sorted so far.
  static int SortCount();
  // Writes the faces found through fontconfig since the last call to disk, for the
  // processes after (TFallbackCache::Flush); a line's layout calls it once.
  static void Keep();

  ~TFallbackFaces();
  TFallbackFaces(const TFallbackFaces&) = delete;
  TFallbackFaces& operator=(const TFallbackFaces&) = delete;

  // The first face of the order that covers every code point of points that is not drawn
  // as nothing (IsDefaultIgnorable); null when none does or the face cannot be opened.
  // Remembered: the faces of a script are found once.
  std::shared_ptr<TFontFace> Covering(std::u32string_view points) const;
  // The same for one code point.
  std::shared_ptr<TFontFace> Covering(char32_t point) const;

 private:
  struct TEntries;
  TFallbackFaces(const std::string& family, bool bold, bool italic, const std::string& language);
  // The face for points: the one kept on disk when it still opens, else the first of the
  // sorted order. FEntries->FacesMutex held.
  std::shared_ptr<TFontFace> FindLocked(std::u32string_view points) const;
  std::unique_ptr<TEntries> FEntries;
};

// The language whose regional forms the Chinese, Japanese and Korean characters of a line
// take: Japanese when the line holds kana, Korean when it holds Hangul, otherwise the
// locale's language when that is one of the three, else Simplified Chinese.
std::string CjkLanguage(std::u32string_view line);

}  // namespace host
