#pragma once
// Glyph coverage rendered straight with FreeType, byte for byte as cairo's FreeType
// backend renders it for a scaled font, without cairo's glyph cache: no glyph page, no
// glyph surface and no copy of it in pixman's glyph cache per glyph, and one load of the
// outline instead of cairo's two (one for the metrics at the em size, one at the font's
// size). A form of labels at many angles renders every glyph in as many scaled fonts, once
// each, so that is most of what drawing it costs in a fresh process.
//
// It renders what cairo renders the same way: an outline glyph of a scalable face without
// variations, unhinted (the hint style CAIRO_HINT_STYLE_NONE, as every turned font is made)
// and antialiased in grey. cairo sizes the face for a scaled font by the length of the
// turned x axis and the area over it, in 26.6 pixels, and leaves the rest of the scale
// (the turn, a slant, a stretch) to FreeType's transform in 16.16; the outline is loaded
// with FT_LOAD_NO_HINTING and rendered with FT_RENDER_MODE_NORMAL, and these do the same.
// Anything else (hinting, a bitmap strike, a colour or monochrome font, a size FreeType
// refuses) is left to cairo by returning false.
//
// Threads: one rasterizer serves every thread that draws its face. Its FreeType faces are
// its own (not cairo's, which cairo locks for itself), each used by one thread at a time: a
// thread keeps the face it last rendered with bound to it, so that it renders glyph after
// glyph of one file without a lock, and gives it back to its rasterizer when it turns to
// another file or ends. A rasterizer keeps at most kIdleFaces faces no thread holds, so
// there are never many more faces than threads rendering at once.

#include <cairo.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/graphics/glyph_images.h"

typedef struct FT_FaceRec_* FT_Face;

namespace host {

class TFontFace;
class TFontFile;

class TGlyphRasterizer : public std::enable_shared_from_this<TGlyphRasterizer> {
 public:
  // The rasterizer of face's file and index, shared by every font of that face while any
  // uses it; null for no face. It keeps the file's bytes, not the face.
  static std::shared_ptr<TGlyphRasterizer> For(const std::shared_ptr<TFontFace>& face);
  explicit TGlyphRasterizer(const TFontFace& face);
  ~TGlyphRasterizer();
  TGlyphRasterizer(const TGlyphRasterizer&) = delete;
  TGlyphRasterizer& operator=(const TGlyphRasterizer&) = delete;

  // Whether glyphs of font (a scaled font of this rasterizer's face) are rendered here:
  // unhinted, antialiased in grey. Asked once per scaled font.
  static bool Renders(cairo_scaled_font_t* font);
  // Whether glyphs of font are rendered here (Renders()) and FreeType takes the sizes cairo
  // sets this face to for them, at the font's scale and at the em size where cairo measures
  // them: cairo, sizing its own face of the same file the same way, then renders them too.
  bool Sizes(cairo_scaled_font_t* font);
  // Sets box to the ink box of glyph index of font in device space as cairo measures it
  // (TGlyphImage::Box; all 0 for a glyph without ink) and inked to whether its ink has an
  // area (cairo draws nothing of it otherwise); false, leaving both untouched, when cairo
  // must measure it itself. Unhinted, cairo measures a glyph at the em size, which is
  // the same for every transformation: the measures are kept by glyph. font must be one
  // that Renders() accepts.
  bool Measure(cairo_scaled_font_t* font, unsigned long index, double box[4], bool& inked);
  // Sets image's Left, Top, Width, Height, Stride and Alpha to glyph index of font as cairo
  // renders it (leaving Box as it is); false, leaving image untouched, when cairo must
  // render it itself. font must be one that Renders() accepts.
  bool Render(cairo_scaled_font_t* font, unsigned long index, TGlyphImage& image);

 private:
  // A glyph's measures at the em size, in 26.6: horizontal bearings, width and height.
  struct TEmMetrics {
    long BearingX = 0, BearingY = 0, Width = 0, Height = 0;
  };
  // A FreeType face of the file, the scale it is set to, as cairo's scale matrix (xx, yx,
  // xy, yy), none yet, and the glyphs it has measured at the em size.
  struct TFaceState {
    TFaceState() = default;
    ~TFaceState();
    TFaceState(const TFaceState&) = delete;
    TFaceState& operator=(const TFaceState&) = delete;
    FT_Face Face = nullptr;
    bool Scaled = false;
    double Scale[4] = {0, 0, 0, 0};
    bool ScaleTaken = false;                                  // FreeType took that size
    std::unordered_map<unsigned long, TEmMetrics> EmMetrics;  // by glyph index
  };
  // The face a thread holds, and the rasterizer it is to go back to.
  struct TThreadFace;
  // The calling thread's face of the file: the one it holds, or one taken or opened for it
  // (the one it held before goes back to its rasterizer); null when the file gives no face
  // rendered here.
  TFaceState* ThreadFace();
  // A face no thread holds, opened when there is none; null as ThreadFace().
  std::unique_ptr<TFaceState> TakeFace();
  void GiveBack(std::unique_ptr<TFaceState> face);
  // Sets the face to cairo's size and transform for a scale matrix (xx, yx, xy, yy); false
  // when FreeType refuses it.
  static bool SetScale(TFaceState& face, const double scale[4]);

  std::string FFile;
  int FIndex = 0;
  std::shared_ptr<const TFontFile> FBytes;  // what the faces read; null: they read FFile
  std::atomic<bool> FUnusable = false;      // the file gave no face rendered here
  static constexpr std::size_t kIdleFaces = 2;
  std::mutex FLock;                                 // guards FIdle
  std::vector<std::unique_ptr<TFaceState>> FIdle;  // faces no thread holds
};

}  // namespace host
