#pragma once
// Font faces: a family and style matched through fontconfig, opened once with FreeType
// and shared by every font handle that uses it. The cache lives for the whole process.

#include <memory>
#include <string>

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
  // ("Liberation Sans") is used and one line goes to standard error for that family.
  // Returns null only when no face at all can be opened.
  static std::shared_ptr<TFontFace> Find(const std::string& family, bool bold, bool italic);

  // How many distinct faces have been matched and opened so far (a face is never matched twice).
  static int MatchCount();

  // The FreeType face that the cairo face renders with; cairo sets its size and transform
  // while drawing, so measure through MetricsFace() instead.
  FT_Face Face() const { return FFace; }
  // A second FreeType face over the same file, used only for metrics; never touched by cairo.
  FT_Face MetricsFace() const { return FMetricsFace; }
  // Shared cairo face over Face(); owned by this object.
  cairo_font_face_t* CairoFace() const { return FCairoFace; }
  const std::string& Family() const { return FFamily; }
  const std::string& File() const { return FFile; }
  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  // Fixed cell proportions of the platform face this face stands in for, if any.
  const TCellProportions& CellProportions() const { return FCell; }

 private:
  TFontFace() = default;
  FT_Face FFace = nullptr;
  FT_Face FMetricsFace = nullptr;
  cairo_font_face_t* FCairoFace = nullptr;
  std::string FFamily, FFile;
  bool FBold = false, FItalic = false;
  TCellProportions FCell;
};

// The family the host substitutes for a platform family name, or the name itself.
std::string SubstituteFamily(const std::string& family);
// The face used when a family cannot be found.
constexpr const char* kFallbackFamily = "Liberation Sans";

}  // namespace host
