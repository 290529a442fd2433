#pragma once
// TCanvas: drawing on a device context (a cairo context supplied by the surface being
// painted), with a font, a brush and a pen. Coordinates are the painting control's own
// pixels; the context's origin and clip are set by whoever binds it. Without a bound
// context the drawing calls draw nothing (they are still traced) and measuring works.
// Every drawing call reports to the active paint trace (host/graphics/paint_trace.h).

#include <span>
#include <string_view>

#include "host/core/color.h"
#include "host/core/types.h"
#include "host/graphics/font.h"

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

class TCanvas;

// A device context as the platform's text calls see it: the surface and what the canvas
// has selected into it. Valid until the canvas changes.
struct TDeviceContext {
  const TCanvas* Canvas = nullptr;
  cairo_t* Cairo = nullptr;  // null: measuring only
  HFONT Font;
  TColor TextColor = clBlack;
  // Background mode: opaque while the brush is solid, the text cells then filled with
  // BackColor; transparent (glyphs only) while it is clear.
  bool Opaque = false;
  TColor BackColor = clWhite;
  TColor PenColor = clBlack;
  int PenWidth = 1;
  TPenStyle PenStyle = psSolid;
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = bsSolid;
  // Where the text calls add up the glyphs they could not draw (see UndrawnGlyphs()).
  int* UndrawnGlyphs = nullptr;
  bool TextCopy = false;  // see TCanvas::TextCopy
};
using HDC = const TDeviceContext*;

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
  // Binds the canvas to a context for the length of a paint (null releases it); not owned.
  // Binding a context starts a new count of UndrawnGlyphs().
  void SetHandle(cairo_t* value);
  // The glyphs the text calls left out since the canvas was bound, because cairo cannot
  // render their font under the context's transformation (a font too large once scaled).
  int UndrawnGlyphs() const { return FUndrawnGlyphs; }
  // The device context with the current font, font colour, pen and brush selected.
  HDC DeviceContext();

  // Whether the text drawn is a copy of text drawn elsewhere, as a relief's shadow and
  // highlight copy its face: colour glyphs (emoji) are then drawn as masks in the font
  // colour instead of in their own colours, and outputs that carry text (PDF) carry only
  // the text of what is not a copy. False for a new canvas.
  bool TextCopy() const { return FTextCopy; }
  void SetTextCopy(bool value) { FTextCopy = value; }

  // Fills a rectangle with the brush, no outline.
  void FillRect(const TRect& rect);
  // A closed polygon: interior with the brush (unless clear), outline with the pen.
  void Polygon(std::span<const TPoint> points);
  // One line of text, the first character cell's top-left corner at (x, y), in the font's
  // colour; at most 255 characters, cut where no grapheme cluster is split; no prefix or tab
  // handling. The cells are filled with the brush colour while the brush is solid. The line
  // runs in the direction of its first strong character and is turned as a whole.
  void TextOut(int x, int y, std::string_view text);
  // Extent of one line of text in the canvas font, in pixels: the width of its glyphs as
  // TextOut lays them out (LayoutGlyphLine; no prefix or tab handling) and the cell height.
  // 0 when the font has no face.
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  // The longest text TextOut draws, in characters (code points).
  static constexpr std::size_t kMaxTextOut = 255;

 private:
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  cairo_t* FHandle = nullptr;
  int FUndrawnGlyphs = 0;
  bool FTextCopy = false;
  TDeviceContext FDeviceContext;
};

}  // namespace host
