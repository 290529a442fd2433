#include "host/graphics/font_face.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include "host/graphics/font_file.h"
#include "host/graphics/liberation_faces.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "host/core/message_text.h"
#include "host/core/notes.h"
#include "host/core/shared_cache.h"
#include "host/graphics/font_config.h"
#include "host/graphics/free_type_library.h"

namespace host {
namespace {

struct Substitution {
  const char* Platform;
  const char* Installed;
  TCellProportions Cell;  // all zero: the installed face's own ascent and descent
};

// Platform families and the metric-compatible faces that fonts-liberation installs.
// "System" stands for the platform's raster font, whose cell is 16 pixels at a 13-pixel em
// (ascent 13, descent 3) and grows in proportion, so forms scale by whole ratios.
constexpr std::array<Substitution, 6> kSubstitutions{{
    {"times new roman", "Liberation Serif", {}},
    {"arial", "Liberation Sans", {}},
    {"courier new", "Liberation Mono", {}},
    {"system", "Liberation Sans Narrow", {13, 3, 13}},
    {"ms sans serif", "Liberation Sans", {}},
    {"ms serif", "Liberation Serif", {}},
}};

const Substitution* FindSubstitution(const std::string& lowerFamily) {
  for (const auto& s : kSubstitutions)
    if (lowerFamily == s.Platform) return &s;
  return nullptr;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::atomic<int> gOpenCount = 0;

// A face of the file, or null: over its mapped bytes when there are any (they must
// outlive the face), or else read from the file by FreeType itself.
FT_Face NewFace(const std::string& file, const TFontFile* bytes, int index) {
  FT_Face face = TFreeTypeLibrary::Cairo().Open(file, bytes, index);
  if (face) gOpenCount.fetch_add(1, std::memory_order_relaxed);
  return face;
}

void DoneFace(FT_Face face) { TFreeTypeLibrary::Cairo().Close(face); }

// The best match for a family (file, face index, family name): fontconfig's, except that
// the mapped Liberation faces come straight from their files, so a form that uses only
// them never loads fontconfig's system configuration.
bool Match(const std::string& family, bool bold, bool italic, std::string& file, int& index, std::string& matched) {
  TFaceFile face;
  if (!FindLiberationFace(family, bold, italic, face) && !MatchSystemFace(family, bold, italic, face)) return false;
  file = face.File;
  index = face.Index;
  matched = face.Family;
  return true;
}

std::atomic<int> gMatchCount = 0;

// True the first time a family is reported, so that each note is given once.
bool FirstReport(const std::string& what) {
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard hold(lock);
  return reported.insert(what).second;
}

}  // namespace

bool MatchSystemFace(const std::string& family, bool bold, bool italic, TFaceFile& face) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfig* config = FontConfig();
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* path = nullptr;
  FcChar8* name = nullptr;
  const bool ok = FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch;
  if (ok) {
    face.File = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &face.Index) != FcResultMatch) face.Index = 0;
    face.Family =
        FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch ? reinterpret_cast<const char*>(name) : "";
  }
  FcPatternDestroy(found);
  return ok;
}

std::string SubstituteFamily(const std::string& family) {
  const Substitution* s = FindSubstitution(Lower(family));
  return s ? s->Installed : family;
}

TFontFace::~TFontFace() {
  // The FreeType face goes with the cairo face, which may outlive this object in cairo's caches.
  if (FCairoFace)
    cairo_font_face_destroy(FCairoFace);
  else if (FFace)
    DoneFace(FFace);
}

void TFontFace::OpenOnce() const {
  std::call_once(FOpened, [this] {
    std::shared_ptr<const TFontFile> bytes = TFontFile::Of(FFile);
    FT_Face ft = NewFace(FFile, bytes.get(), FIndex);
    if (!ft) {
      if (FirstReport("\x02" + FFile))
        std::fprintf(stderr, "relief-text: the font file \"%s\" could not be opened; text in it is not drawn\n",
                     EscapeControls(FFile).c_str());
      FIsOpen.store(true, std::memory_order_release);
      return;
    }
    FBytes = bytes;
    FFace = ft;
    FBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    FItalic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FColour = FT_HAS_COLOR(ft);
    FCairoFace = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // The cairo face closes the FreeType face when cairo lets it go, and only then lets go
    // of the bytes the face reads.
    struct TCairoFaceHold {
      FT_Face Face;
      std::shared_ptr<const TFontFile> Bytes;
    };
    static cairo_user_data_key_t ftKey;
    auto* hold = new TCairoFaceHold{ft, bytes};
    if (cairo_font_face_set_user_data(FCairoFace, &ftKey, hold, [](void* p) {
          auto* h = static_cast<TCairoFaceHold*>(p);
          DoneFace(h->Face);
          delete h;
        }) != CAIRO_STATUS_SUCCESS) {
      delete hold;
      cairo_font_face_destroy(FCairoFace);
      FCairoFace = nullptr;
    }
    FIsOpen.store(true, std::memory_order_release);
  });
}

bool TFontFace::IsOpen() const { return FIsOpen.load(std::memory_order_acquire); }

FT_Face TFontFace::Face() const {
  OpenOnce();
  return FFace;
}

cairo_font_face_t* TFontFace::CairoFace() const {
  OpenOnce();
  return FCairoFace;
}

std::shared_ptr<const TFontFile> TFontFace::Bytes() const {
  OpenOnce();
  return FBytes;
}

bool TFontFace::Bold() const {
  OpenOnce();
  return FBold;
}

bool TFontFace::Italic() const {
  OpenOnce();
  return FItalic;
}

bool TFontFace::Colour() const {
  OpenOnce();
  return FColour;
}

int TFontFace::MatchCount() { return gMatchCount.load(std::memory_order_relaxed); }
int TFontFace::OpenCount() { return gOpenCount.load(std::memory_order_relaxed); }

std::shared_ptr<TFontFace> TFontFace::Open(const std::string& file, int index, const std::string& family,
                                           const TCellProportions& cell) {
  // One face per face file, index and cell: every name that resolves to the same file
  // (a platform name, the installed name, any family that falls back) shares it.
  using Key = std::tuple<std::string, int, int, int, int>;
  static TSharedCache<Key, TFontFace> faces(0);
  const Key key{file, index, cell.Ascent, cell.Descent, cell.Em};
  if (std::shared_ptr<TFontFace> face = faces.Find(key)) return face;
  std::shared_ptr<TFontFace> face(new TFontFace());
  face->FFamily = family;
  face->FFile = file;
  face->FIndex = index;
  face->FCell = cell;
  // A face another thread made meanwhile wins; this one goes unopened.
  return faces.Insert(key, face);
}

std::shared_ptr<TFontFace> TFontFace::OpenFile(const TFaceFile& file) {
  std::shared_ptr<TFontFace> face = Open(file.File, file.Index, file.Family, TCellProportions{});
  return face->Face() ? face : nullptr;
}

std::shared_ptr<TFontFace> TFontFace::Find(const std::string& family, bool bold, bool italic) {
  // The faces asked for most recently stay open when no font uses them for a while.
  constexpr std::size_t kRecentNames = 64;
  using Key = std::tuple<std::string, bool, bool>;
  static TSharedCache<Key, TFontFace> names(kRecentNames);
  const Key key{Lower(family), bold, italic};
  if (std::shared_ptr<TFontFace> face = names.Find(key)) return face;

  gMatchCount.fetch_add(1, std::memory_order_relaxed);
  std::string wanted = SubstituteFamily(family);
  std::string file, matched;
  int index = 0;
  bool found = Match(wanted, bold, italic, file, index, matched) && Lower(matched) == Lower(wanted);
  if (!found) {
    if (FirstReport(Lower(family)))
      Note("relief-text: no installed face for font \"" + EscapeControls(family) + "\"; using \"" + kFallbackFamily +
           "\" instead");
    found = Match(kFallbackFamily, bold, italic, file, index, matched) ||
            Match("sans-serif", bold, italic, file, index, matched);
  }

  std::shared_ptr<TFontFace> face;
  if (found) {
    const Substitution* s = FindSubstitution(Lower(family));
    const bool stoodIn = s && Lower(matched) == Lower(s->Installed);
    face = Open(file, index, matched, stoodIn ? s->Cell : TCellProportions{});
  }
  if (!face && FirstReport("\x01" + Lower(family)))
    std::fprintf(stderr, "relief-text: no font face could be found for \"%s\"; text in it is not drawn\n",
                 EscapeControls(family).c_str());
  // Two threads may match one name at once; both end up with the face the first kept.
  if (face) return names.Insert(key, face);
  return face;
}

}  // namespace host
