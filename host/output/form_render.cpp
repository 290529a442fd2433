#include "host/output/form_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/controls/win_control.h"
#include "host/core/message_text.h"
#include "host/core/worker_pool.h"
#include "host/graphics/cairo_glyph_pages.h"
#include "host/graphics/paint_trace.h"
#include "host/output/atomic_file.h"
#include "host/output/png_writer.h"

namespace host {
namespace {

// The largest side of a surface cairo makes.
constexpr long long kMaxSurfaceSide = 32767;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One output format: how it is named and recognised, how its surface is made and how the
// painted surface becomes the picture's bytes. Each row fills every entry.
struct TFormatRow {
  TImageFormat Format;
  std::string_view Name;  // as --format names it, and the extension of a file name
  bool Raster;            // a picture of pixels in memory, held to kMaxImagePixels
  // A surface of width x height pixels for the picture; a vector surface writes its bytes
  // to bytes as it goes.
  cairo_surface_t* (*MakeSurface)(int width, int height, bool alpha, std::string& bytes);
  // The painted surface's bytes appended to bytes, where the picture's own begin at from;
  // false, the reason in error, on failure.
  bool (*Finish)(cairo_surface_t* surface, std::string& bytes, std::size_t from, int threads, std::string& error);
};

// A vector surface is done once cairo has finished writing it.
bool FinishVector(cairo_surface_t* surface, std::string&, std::size_t, int, std::string& error) {
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = cairo_status_to_string(status);
  return false;
}

// cairo names the surfaces and images of an SVG document by numbers it counts for the
// whole process (id="surface17", id="image25" and their references), so the same picture
// made after others would read differently. The names of a kind ("surface", "image") are
// numbered again from 1, in the order they first appear, as a picture made first in a
// process has them.
void NumberFromOne(std::string& svg, std::size_t from, std::string_view kind) {
  std::vector<std::pair<std::string, std::string>> numbers;  // cairo's, ours
  std::string out;
  std::size_t copied = from;
  for (std::size_t at = svg.find(kind, from); at != std::string::npos; at = svg.find(kind, at + 1)) {
    const std::size_t digits = at + kind.size();
    std::size_t end = digits;
    while (end < svg.size() && std::isdigit(static_cast<unsigned char>(svg[end]))) ++end;
    const bool named = at > 0 && (svg[at - 1] == '#' || (at >= 4 && svg.compare(at - 4, 4, "id=\"") == 0));
    if (end == digits || !named || (end < svg.size() && svg[end] != '"' && svg[end] != ')')) continue;
    const std::string number = svg.substr(digits, end - digits);
    auto it = std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return n.first == number; });
    if (it == numbers.end()) it = numbers.insert(numbers.end(), {number, std::to_string(numbers.size() + 1)});
    out.append(svg, copied, digits - copied);
    out += it->second;
    copied = end;
  }
  if (numbers.empty()) return;
  out.append(svg, copied, std::string::npos);
  svg.replace(from, std::string::npos, out);
}

const TFormatRow kFormats[] = {
    {ifPng, "png", true,
     [](int width, int height, bool alpha, std::string&) {
       return cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
     },
     [](cairo_surface_t* surface, std::string& bytes, std::size_t, int threads, std::string& error) {
       cairo_surface_flush(surface);
       const TByteSink sink = [&bytes](const std::uint8_t* data, std::size_t size) {
         bytes.append(reinterpret_cast<const char*>(data), size);
         return true;
       };
       return EncodePng(surface, sink, error, threads);
     }},
    {ifSvg, "svg", false,
     [](int width, int height, bool, std::string& bytes) {
       cairo_surface_t* svg = cairo_svg_surface_create_for_stream(AppendToString, &bytes, width, height);
       // Unitless sizes are pixels to every SVG reader; cairo's default would be points.
       cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_USER);
       return svg;
     },
     [](cairo_surface_t* surface, std::string& bytes, std::size_t from, int threads, std::string& error) {
       if (!FinishVector(surface, bytes, from, threads, error)) return false;
       for (const std::string_view kind : {"surface", "image"}) NumberFromOne(bytes, from, kind);
       return true;
     }},
    {ifPdf, "pdf", false,
     [](int width, int height, bool, std::string& bytes) {
       return cairo_pdf_surface_create_for_stream(AppendToString, &bytes, width, height);
     },
     FinishVector},
};

const TFormatRow& Row(TImageFormat format) {
  for (const TFormatRow& row : kFormats)
    if (row.Format == format) return row;
  throw std::invalid_argument("no such image format: " + std::to_string(format));
}

// A picture of fewer pixels is painted whole on one thread: starting threads would cost
// more than they save.
constexpr long long kBandedPixels = 256 * 1024;
// The fewest rows a band is given.
constexpr int kBandRows = 32;

// The edges of up to threads bands of about equal height for a picture of height rows,
// chosen among cuts: 0, the edges between bands, height.
std::vector<int> BandEdges(int height, const std::vector<int>& cuts, int threads) {
  std::vector<int> edges{0};
  auto cut = cuts.begin();
  for (int band = 1; band < threads; ++band) {
    const int wanted = static_cast<int>(static_cast<long long>(height) * band / threads);
    cut = std::lower_bound(cut, cuts.end(), std::max(wanted, edges.back() + kBandRows));
    if (cut == cuts.end() || *cut > height - kBandRows) break;
    edges.push_back(*cut);
  }
  edges.push_back(height);
  return edges;
}

// Paints surface, an image surface, in the bands between edges on up to threads threads
// of the process's worker pool (the calling thread among them): a surface for each band
// over the band's rows of the one picture, moved by the band's top so that paint draws at
// the picture's coordinates. The first exception a band's paint throws is thrown here once
// every band is done.
void PaintBands(cairo_surface_t* surface, const TBandPaint& bands, const std::vector<int>& edges, int threads) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  const int width = cairo_image_surface_get_width(surface), stride = cairo_image_surface_get_stride(surface);
  std::vector<std::exception_ptr> failures(edges.size() - 1);
  const std::function<void(int)> paintBand = [&](int band) {
    const int top = edges[static_cast<std::size_t>(band)], bottom = edges[static_cast<std::size_t>(band) + 1];
    cairo_surface_t* part = cairo_image_surface_create_for_data(data + static_cast<std::ptrdiff_t>(top) * stride,
                                                                format, width, bottom - top, stride);
    cairo_surface_set_device_offset(part, 0, -top);
    cairo_t* cr = cairo_create(part);
    try {
      // Threads that draw text at once need cairo's glyph cache held.
      KeepCairoGlyphPages();
      bands.Paint(cr, top, bottom);
    } catch (...) {
      failures[static_cast<std::size_t>(band)] = std::current_exception();
    }
    cairo_destroy(cr);
    cairo_surface_finish(part);
    cairo_surface_destroy(part);
  };
  TWorkerPool::Shared().Run(static_cast<int>(failures.size()), threads, paintBand);
  cairo_surface_mark_dirty(surface);
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

void Paint(TWinControl& control, cairo_surface_t* surface, TPaintTrace* trace) {
  cairo_t* cr = cairo_create(surface);
  if (trace) {
    TPaintTraceScope scope(*trace, CanvasNamesUnder(control));
    control.PaintTo(cr);
  } else {
    control.PaintTo(cr);
  }
  cairo_destroy(cr);
}

}  // namespace

std::optional<TImageFormat> ImageFormatNamed(std::string_view name) {
  for (const TFormatRow& row : kFormats)
    if (row.Name == name) return row.Format;
  return std::nullopt;
}

std::optional<TImageFormat> ImageFormatForPath(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ImageFormatNamed(ext);
}

std::string ImageFormatChoices(std::string_view prefix) {
  std::string s;
  const std::size_t n = std::size(kFormats);
  for (std::size_t i = 0; i < n; ++i)
    s += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string(prefix) + std::string(kFormats[i].Name);
  return s;
}

cairo_surface_t* RenderToImage(TWinControl& control, TPaintTrace* trace) {
  const TRect client = control.ClientRect();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, client.Width()), std::max(1, client.Height()));
  Paint(control, surface, trace);
  cairo_surface_flush(surface);
  return surface;
}

bool RenderPicture(int width, int height, TImageFormat format, const TRenderOptions& options,
                   const std::function<void(cairo_t*)>& paint, std::string& bytes, std::string& error,
                   const TBandPaint* bands) {
  // A scale that is not a positive number draws at 1; the sides are bounded before they
  // are made whole numbers, so no scale overflows them.
  const double scale = options.Scale > 0 && std::isfinite(options.Scale) ? options.Scale : 1;
  constexpr double kLargest = 1e12;
  const long long w = std::max(1LL, std::llround(std::min(width * scale, kLargest)));
  const long long h = std::max(1LL, std::llround(std::min(height * scale, kLargest)));
  const TFormatRow& row = Row(format);
  if (row.Raster && static_cast<double>(w) * static_cast<double>(h) > static_cast<double>(kMaxImagePixels)) {
    error = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large to make (at most " +
            std::to_string(kMaxImagePixels) + " pixels)";
    return false;
  }
  if (w > kMaxSurfaceSide || h > kMaxSurfaceSide) {
    error = "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large to make (at most " +
            std::to_string(kMaxSurfaceSide) + " pixels a side)";
    return false;
  }
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  const std::size_t from = bytes.size();
  cairo_surface_t* surface = row.MakeSurface(iw, ih, options.Alpha, bytes);
  if (const cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
    error = "cannot make a picture of " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels: " + cairo_status_to_string(status);
    cairo_surface_destroy(surface);
    return false;
  }
  const int threads = std::max(1, options.Threads);
  const std::vector<int> edges = bands && threads > 1 && format == ifPng && scale == 1 && w * h >= kBandedPixels
                                     ? BandEdges(ih, bands->Cuts, threads)
                                     : std::vector<int>{};
  if (edges.size() > 2) {
    PaintBands(surface, *bands, edges, threads);
  } else {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    paint(cr);
    cairo_destroy(cr);
  }
  const bool finished = row.Finish(surface, bytes, from, threads, error);
  cairo_surface_destroy(surface);
  return finished;
}

bool RenderToFile(TWinControl& control, const std::string& path, std::string& error, TPaintTrace* trace) {
  const std::optional<TImageFormat> format = ImageFormatForPath(path);
  if (!format) {
    error = EscapeControls(path) + ": unknown image type (the name must end in " + ImageFormatChoices(".") + ")";
    return false;
  }
  // The picture is made in full before the file is opened, so one too large to make, or
  // any failure of cairo's, leaves the target untouched.
  const TRect client = control.ClientRect();
  auto paint = [&](cairo_t* cr) {
    if (!trace) return control.PaintTo(cr);
    TPaintTraceScope scope(*trace, CanvasNamesUnder(control));
    control.PaintTo(cr);
  };
  std::string bytes, reason;
  if (!RenderPicture(client.Width(), client.Height(), *format, TRenderOptions{}, paint, bytes, reason)) {
    error = EscapeControls(path) + ": " + reason;
    return false;
  }
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace host
