#pragma once
// TCanvas: drawing on a device context (a cairo context supplied by the surface being
// painted), with a font, a brush and a pen. Coordinates are the painting control's own
// pixels; the context's origin and clip are set by whoever binds it.

#include <span>
#include <string_view>

#include "host/color.h"
#include "host/font.h"
#include "host/types.h"

typedef struct _cairo cairo_t;

namespace host {

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };
enum TPenStyle : std::uint8_t { psSolid, psClear };

// Setting Color makes a clear brush solid; setting Style to bsClear sets Color to clWhite.
class TBrush : public TPersistent {
 public:
  const char* ClassName() const override { return "TBrush"; }
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// The host's default pen: solid, black, one pixel wide.
class TPen : public TPersistent {
 public:
  const char* ClassName() const override { return "TPen"; }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value) { FStyle = value; }

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  const char* ClassName() const override { return "TCanvas"; }

  TFont* Font() { return &FFont; }
  TBrush* Brush() { return &FBrush; }
  TPen* Pen() { return &FPen; }

  // The device context drawn on; null while the canvas is not bound to a surface.
  cairo_t* Handle() const { return FHandle; }
  // Binds the canvas to a context for the length of a paint; not owned.
  void SetHandle(cairo_t* value) { FHandle = value; }

  // Fills a rectangle with the brush, no outline.
  void FillRect(const TRect& rect);
  // A closed polygon: interior with the brush (unless clear), outline with the pen.
  void Polygon(std::span<const TPoint> points);
  // One line of text, the first character cell's top-left corner at (x, y), in the font's
  // colour; at most 255 bytes; no prefix or tab handling. The cells are filled with the
  // brush colour while the brush is solid.
  void TextOut(int x, int y, std::string_view text);
  // Extent of one line of text in the canvas font, in pixels.
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);

 private:
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  cairo_t* FHandle = nullptr;
};

}  // namespace host
