#include "host/output/form_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/output/paint_trace.h"
#include "host/controls/win_control.h"

namespace host {
namespace {

struct TFileSink {
  std::FILE* File = nullptr;
  int Error = 0;  // errno of the first failed write
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<TFileSink*>(closure);
  if (std::fwrite(data, 1, length, sink->File) != length) {
    if (!sink->Error) sink->Error = errno ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void Paint(TWinControl& control, cairo_surface_t* surface, TPaintTrace* trace) {
  cairo_t* cr = cairo_create(surface);
  if (trace) {
    TPaintTraceScope scope(*trace, control);
    control.PaintTo(cr);
  } else {
    control.PaintTo(cr);
  }
  cairo_destroy(cr);
}

}  // namespace

std::optional<TImageFormat> ImageFormatForPath(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "png") return ifPng;
  if (ext == "svg") return ifSvg;
  if (ext == "pdf") return ifPdf;
  return std::nullopt;
}

cairo_surface_t* RenderToImage(TWinControl& control, TPaintTrace* trace) {
  const TRect client = control.ClientRect();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, client.Width()), std::max(1, client.Height()));
  Paint(control, surface, trace);
  cairo_surface_flush(surface);
  return surface;
}

bool RenderToFile(TWinControl& control, const std::string& path, std::string& error, TPaintTrace* trace) {
  const std::optional<TImageFormat> format = ImageFormatForPath(path);
  if (!format) {
    error = path + ": unknown image type (the name must end in .png, .svg or .pdf)";
    return false;
  }
  TFileSink sink;
  sink.File = std::fopen(path.c_str(), "wb");
  if (!sink.File) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  const TRect client = control.ClientRect();
  const int width = std::max(1, client.Width()), height = std::max(1, client.Height());
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (*format == ifPng) {
    cairo_surface_t* image = RenderToImage(control, trace);
    status = cairo_surface_write_to_png_stream(image, WriteToFile, &sink);
    cairo_surface_destroy(image);
  } else {
    cairo_surface_t* surface = *format == ifSvg
                                   ? cairo_svg_surface_create_for_stream(WriteToFile, &sink, width, height)
                                   : cairo_pdf_surface_create_for_stream(WriteToFile, &sink, width, height);
    Paint(control, surface, trace);
    cairo_surface_finish(surface);
    status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
  }
  const bool closed = std::fclose(sink.File) == 0;
  if (status != CAIRO_STATUS_SUCCESS || !closed) {
    error = path + ": cannot write: " +
            (sink.Error                       ? std::strerror(sink.Error)
             : status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status)
                                              : std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace host
