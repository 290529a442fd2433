#pragma once
// Images of a window's client area: the same paint as on screen (TWinControl::PaintTo)
// onto a cairo image, SVG or PDF surface of the client size.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace host {

class TWinControl;
class TPaintTrace;

enum TImageFormat : std::uint8_t { ifPng, ifSvg, ifPdf };

// The format of that name ("png", "svg", "pdf", as a command line gives it), or none.
std::optional<TImageFormat> ImageFormatNamed(std::string_view name);
// The format a file name asks for by its extension (.png, .svg, .pdf, any case), or none.
std::optional<TImageFormat> ImageFormatForPath(std::string_view path);
// The formats' names as a message offers them, each after prefix: "png, svg or pdf"
// (with "." as prefix, ".png, .svg or .pdf").
std::string ImageFormatChoices(std::string_view prefix = "");

// How a picture is made. Scale: drawn Scale times larger (above 0, a fraction too), the
// picture too, each side rounded to whole pixels, with fonts drawn at the larger size and
// every position scaled, so nothing is laid out anew. Alpha:
// a PNG keeps an alpha channel (RGBA), so that what the paint leaves untouched stays
// transparent; SVG and PDF have no backdrop of their own in any case.
struct TRenderOptions {
  double Scale = 1;
  bool Alpha = false;
  // Threads: the most threads a PNG may be made on at once, the calling thread among them
  // (see EncodePng and TBandPaint). The picture is the same, byte for byte, for any number.
  int Threads = 1;
};

// A paint that may be cut into bands of whole rows, painted at once on several threads:
// Paint(cr, top, bottom) draws the rows top to bottom (bottom excluded) of the picture, in
// its unscaled pixels, onto cr, and may run on several threads at once, each with a band
// whose edges are 0, the picture's height or rows of Cuts (TWinControl::PaintRows and
// RowsBetweenChildren give both for a form).
struct TBandPaint {
  std::function<void(cairo_t* cr, int top, int bottom)> Paint;
  std::vector<int> Cuts;  // ascending
};

// Makes a picture of width x height pixels (times the scale, rounded) in format: paint draws into
// cr in those unscaled pixels. The picture's bytes are appended to bytes. SVG is sized in
// pixels, PDF in points of one pixel each; an SVG document's surfaces and images are
// numbered from 1, so the same paint gives the same SVG however many pictures the process
// made before.
// Returns false, with error holding the reason, when the picture cannot be made: a PNG of
// more than kMaxImagePixels, a side longer than cairo's 32767 pixels, or a failure of cairo's.
// When bands is given, a PNG of a large picture at scale 1 is painted with it instead, in
// bands on up to options.Threads threads; the pixels are those paint gives.
bool RenderPicture(int width, int height, TImageFormat format, const TRenderOptions& options,
                   const std::function<void(cairo_t*)>& paint, std::string& bytes, std::string& error,
                   const TBandPaint* bands = nullptr);

// Paints the control's whole client area into a new RGB image surface of the client size;
// the caller destroys it. When trace is given, it records this same paint.
cairo_surface_t* RenderToImage(TWinControl& control, TPaintTrace* trace = nullptr);

// The largest PNG image RenderToFile makes, in pixels (256 MiB of RGB).
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// Writes the control's client area to path as PNG, SVG or PDF by the extension, whole or
// not at all (TAtomicFile): every failed write fails, and then the target is left as it
// was. An image larger than kMaxImagePixels, or one cairo cannot make, is refused before
// any file is touched. When trace is given, it records the paint that made the file.
// Returns true on success; otherwise error holds one line naming the path and the reason.
bool RenderToFile(TWinControl& control, const std::string& path, std::string& error, TPaintTrace* trace = nullptr);

}  // namespace host
