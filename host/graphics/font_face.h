#pragma once
// Font faces: a family and style matched through fontconfig, opened with FreeType once
// per face file, on first need, and shared by every font handle that uses it: one FreeType
// face serves cairo's drawing and our measuring alike (font handles measure through cairo's
// scaled fonts). A face is freed when no font uses it and it is not among the faces asked
// for most recently.
//
// Threads: faces are shared by the fonts of every thread. Find, the counts and the
// accessors may be called from any thread at once. A FreeType face is not safe for use
// by two threads at once, so only cairo sizes it and loads its glyphs, under its own lock.
// Faces are opened and closed under one lock of the process's FreeType library, as
// FreeType asks of a library shared by threads.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "host/graphics/liberation_faces.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;

namespace host {

class TFontFile;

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
  // Returns null only when no face file at all is found. The file is opened on first need; a
  // file FreeType cannot open then gives a face that measures and draws nothing, with one
  // note. Names that resolve to the same face file share one face, so any number of
  // unknown families cost one fallback face.
  static std::shared_ptr<TFontFace> Find(const std::string& family, bool bold, bool italic);

  // The face of a font file, unless a live one exists (fallback faces come from their
  // files so); null when FreeType cannot open it.
  static std::shared_ptr<TFontFace> OpenFile(const TFaceFile& file);

  // How many family names have been matched through fontconfig so far (a name in use, or
  // asked for recently, is not matched again).
  static int MatchCount();
  // How many FreeType faces have been opened so far: one per face file in use.
  static int OpenCount();

  // Whether the face has opened its file yet (or found it cannot): a face found by name
  // opens its file only when it is first drawn or measured beyond its fixed cell.
  bool IsOpen() const;
  // The FreeType face, opened on first need; null when FreeType cannot open the file. It is
  // cairo's: cairo sizes it and loads glyphs under a lock of its own, so it is measured only
  // through cairo's scaled fonts of CairoFace(); what FreeType sets when it opens a face
  // (units per em, ascender, descender, the underline, the fixed sizes) may be read at any
  // time.
  FT_Face Face() const;
  // The cairo face over Face(), owned by this object; null when the file cannot be opened.
  cairo_font_face_t* CairoFace() const;
  const std::string& Family() const { return FFamily; }
  const std::string& File() const { return FFile; }
  int Index() const { return FIndex; }  // of the face within its file
  // The file's bytes as FreeType reads them, opened on first need, for others that read the
  // file (HarfBuzz); null when the file cannot be mapped or opened.
  std::shared_ptr<const TFontFile> Bytes() const;
  // The style of the face file itself (fontconfig may give a regular face for a bold request).
  bool Bold() const;
  bool Italic() const;
  // True for a face with colour glyphs (colour emoji), which draw in their own colours.
  bool Colour() const;
  // Fixed cell proportions of the platform face this face stands in for, if any.
  const TCellProportions& CellProportions() const { return FCell; }

 private:
  TFontFace() = default;
  // The face of a file and index, unless a live one exists; its file is opened on first need.
  static std::shared_ptr<TFontFace> Open(const std::string& file, int index, const std::string& family,
                                         const TCellProportions& cell);
  // Opens the file once; the members below are set by then.
  void OpenOnce() const;
  mutable std::once_flag FOpened;
  mutable std::atomic<bool> FIsOpen = false;
  mutable std::shared_ptr<const TFontFile> FBytes;  // what FFace reads
  mutable FT_Face FFace = nullptr;
  mutable cairo_font_face_t* FCairoFace = nullptr;
  mutable bool FBold = false, FItalic = false, FColour = false;
  std::string FFamily, FFile;
  int FIndex = 0;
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
