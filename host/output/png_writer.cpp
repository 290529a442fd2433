#include "host/output/png_writer.h"

#include <cairo.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace host {
namespace {

// zlib level 1 with the Up filter on every row: a form's image is mostly flat colour and
// whole rows repeat, which Up turns into runs of zeros that the fastest level packs well.
// Adaptive filtering and higher levels cost several times the time for a few per cent.
constexpr int kCompressionLevel = 1;
constexpr int kRowFilter = PNG_FILTER_UP;

// State shared with libpng's callbacks; plain data only, since errors unwind by longjmp.
struct TPngJob {
  const TByteSink* Sink = nullptr;
  bool SinkFailed = false;
  char Message[128] = {};
};

void WriteBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
  bool ok = false;
  try {
    ok = (*job->Sink)(data, length);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    job->SinkFailed = true;
    png_error(png, "write error");
  }
}

void Flush(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
  if (!job->Message[0]) std::strncpy(job->Message, message ? message : "libpng error", sizeof job->Message - 1);
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// True when an ARGB32 image has a pixel that is not fully opaque.
bool HasTransparency(const unsigned char* data, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x)
      if ((row[x] >> 24) != 0xFF) return true;
  }
  return false;
}

// One row of native-endian 0xAARRGGBB pixels as PNG bytes: R, G, B and, with alpha, A
// with the colour un-premultiplied, rounded as cairo's writer rounds it.
void ConvertRow(const std::uint32_t* in, int width, bool alpha, png_bytep out) {
  if (!alpha) {
    for (int x = 0; x < width; ++x, out += 3) {
      const std::uint32_t p = in[x];
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
    }
    return;
  }
  for (int x = 0; x < width; ++x, out += 4) {
    const std::uint32_t p = in[x];
    const std::uint32_t a = p >> 24;
    if (a == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else if (a == 0xFF) {
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
      out[3] = 0xFF;
    } else {
      out[0] = static_cast<png_byte>((((p >> 16) & 0xFF) * 255 + a / 2) / a);
      out[1] = static_cast<png_byte>((((p >> 8) & 0xFF) * 255 + a / 2) / a);
      out[2] = static_cast<png_byte>(((p & 0xFF) * 255 + a / 2) / a);
      out[3] = static_cast<png_byte>(a);
    }
  }
}

// The libpng calls proper. Only plain data lives in this frame: an error longjmps back
// to the setjmp here.
bool WriteImage(png_structp png, png_infop info, const unsigned char* data, int width, int height, int stride,
                bool alpha, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    ConvertRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width, alpha,
               row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool EncodePng(cairo_surface_t* image, const TByteSink& sink, std::string& error) {
  if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    error = "not an image surface";
    return false;
  }
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    error = "unsupported pixel format";
    return false;
  }
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (width <= 0 || height <= 0 || !data) {
    error = "empty image";
    return false;
  }
  const bool alpha = format == CAIRO_FORMAT_ARGB32 && HasTransparency(data, width, height, stride);

  TPngJob job;
  job.Sink = &sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, Fail, Warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  png_set_write_fn(png, &job, WriteBytes, Flush);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  const bool ok = WriteImage(png, info, data, width, height, stride, alpha, row.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) error = job.SinkFailed ? "write error" : job.Message;
  return ok;
}

}  // namespace host
