#pragma once
// Font faces: a family and style matched through fontconfig, opened with FreeType once
// per face file and shared by every font handle that uses it. A face is freed when no
// font uses it and it is not among the faces asked for most recently.
//
// Threads: faces are shared by the fonts of every thread. Find, the counts and the
// accessors may be called from any thread at once. A FreeType face is not safe for use
// by two threads at once, so each has one user at a time: cairo locks Face() itself while
// it renders, and MetricsFaceAt() hands the metrics face to one caller at a time. Faces
// are opened and closed under one lock of the process's FreeType library, as FreeType
// asks of a library shared by threads.

#include <memory>
#include <mutex>
#include <string>

#include "host/graphics/liberation_faces.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;

namespace host {

// Cell metrics given as proportions of the em: ascent and descent in pixels at an em of
// Em pixels. Em 0 means the face's own metrics apply.
struct TCellProportions {
  int Ascent = 0, Descent = 0, Em = 0;
};

class TFontFace {
 public:
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  // The face for a family name as a program asks for it ("Times New Roman") in the given
  // weight and slant. The host's substitution table turns platform names into faces that
  // are installed with the project (Times New Roman -> Liberation Serif, System -> Liberation
  // Sans Narrow, ...). When fontconfig finds no face of that family, the stated fallback
  // ("Liberation Sans") is used and one note (host/core/notes.h) says so for that family.
  // Returns null only when no face at all can be opened. Names that resolve to the same
  // face file share one face, so any number of unknown families cost one fallback face.
  static std::shared_ptr<TFontFace> Find(const std::string& family, bool bold, bool italic);

  // The face of a font file, opened unless a live one exists (fallback faces come from
  // their files so); null when FreeType cannot open it.
  static std::shared_ptr<TFontFace> OpenFile(const TFaceFile& file);

  // How many family names have been matched through fontconfig so far (a name in use, or
  // asked for recently, is not matched again).
  static int MatchCount();
  // How many faces have been opened from their files so far.
  static int OpenCount();

  // The FreeType face that the cairo face renders with; cairo sets its size and transform
  // while drawing (under a lock of its own), so measure through MetricsFaceAt() instead.
  FT_Face Face() const { return FFace; }
  // A second FreeType face over the same file, used only for metrics; never touched by
  // cairo. What FreeType sets when it opens a face (units per em, ascender, descender)
  // may be read at any time; sizing it and loading glyphs go through MetricsFaceAt().
  FT_Face MetricsFace() const { return FMetricsFace; }

  // The metrics face, for its holder alone while this object lives (it holds the face's
  // lock; let it go before asking for another face's).
  class TMetricsAccess {
   public:
    // The face set to the size asked for; null when there is none or FreeType refuses it.
    FT_Face Face() const { return FFace; }

   private:
    friend class TFontFace;
    std::unique_lock<std::mutex> FLock;
    FT_Face FFace = nullptr;
  };
  // The metrics face set to emPixels pixels per em (set again only when the last call
  // asked for another size), locked for the caller.
  TMetricsAccess MetricsFaceAt(double emPixels) const;
  // Shared cairo face over Face(); owned by this object.
  cairo_font_face_t* CairoFace() const { return FCairoFace; }
  const std::string& Family() const { return FFamily; }
  const std::string& File() const { return FFile; }
  int Index() const { return FIndex; }  // of the face within its file
  // The style of the face file itself (fontconfig may give a regular face for a bold request).
  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  // True for a face with colour glyphs (colour emoji), which draw in their own colours.
  bool Colour() const { return FColour; }
  // Fixed cell proportions of the platform face this face stands in for, if any.
  const TCellProportions& CellProportions() const { return FCell; }

 private:
  TFontFace() = default;
  // The face of a file and index, opened unless a live one exists; null when FreeType
  // cannot open it.
  static std::shared_ptr<TFontFace> Open(const std::string& file, int index, const std::string& family,
                                         const TCellProportions& cell);
  FT_Face FFace = nullptr;
  FT_Face FMetricsFace = nullptr;
  mutable std::mutex FMetricsLock;  // guards FMetricsFace's size and glyph slot, and FMetricsEm
  mutable unsigned FMetricsEm = 0;  // the pixel size the metrics face is set to, 0 before the first
  cairo_font_face_t* FCairoFace = nullptr;
  std::string FFamily, FFile;
  int FIndex = 0;
  bool FBold = false, FItalic = false, FColour = false;
  TCellProportions FCell;
};

// The family the host substitutes for a platform family name, or the name itself.
std::string SubstituteFamily(const std::string& family);
// fontconfig's best scalable face for a family in the given weight and slant, matched
// through the whole system configuration; false when it names no file. Find() takes the
// mapped Liberation faces from their files instead and uses this for every other family.
bool MatchSystemFace(const std::string& family, bool bold, bool italic, TFaceFile& face);
// The face used when a family cannot be found.
constexpr const char* kFallbackFamily = "Liberation Sans";

}  // namespace host
