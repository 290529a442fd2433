#include "host/output/png_writer.h"

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "host/core/worker_pool.h"

namespace host {
namespace {

// zlib level 1 with the Up filter on every row: a form's image is mostly flat colour and
// whole rows repeat, which Up turns into runs of zeros that the fastest level packs well.
// Adaptive filtering and higher levels cost several times the time for a few per cent.
constexpr int kCompressionLevel = 1;
constexpr int kRowFilter = PNG_FILTER_UP;

// A larger image is cut into strips of whole rows of about kStripPixels each, deflated
// each on its own (and so at once on several threads) and joined into the one zlib stream
// PNG holds. The strips depend on the image's size alone, so the file is the same however
// many threads make it. An image of one strip goes through libpng as a whole.
constexpr long long kStripPixels = 128 * 1024;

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

int StripRows(int width) { return static_cast<int>(std::max<long long>(1, (kStripPixels + width - 1) / width)); }

// One strip's rows, filtered and deflated: a raw deflate stream that ends on a byte
// boundary (a sync flush) so that the next strip's may follow it, or, for the last strip,
// with the final block. Adler is the Adler-32 of the filtered rows, Length their size.
struct TStrip {
  std::vector<unsigned char> Deflated;
  uLong Adler = 0;
  uLong Length = 0;
  bool Ok = false;
};

void DeflateStrip(const unsigned char* data, int width, int stride, bool alpha, int first, int rows, bool last,
                  TStrip& strip) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
  // A row is converted, filtered and handed to zlib at once, while it is in the cache.
  std::vector<unsigned char> previous(rowBytes, 0), current(rowBytes), filtered(rowBytes + 1);
  auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride); };
  if (first > 0) ConvertRow(row(first - 1), width, alpha, previous.data());
  strip.Length = static_cast<uLong>((rowBytes + 1) * static_cast<std::size_t>(rows));
  strip.Adler = adler32(0L, Z_NULL, 0);

  z_stream z{};
  if (deflateInit2(&z, kCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // The bound covers the data and the final block; a sync flush adds at most 5 bytes.
  strip.Deflated.resize(deflateBound(&z, strip.Length) + 16);
  z.next_out = strip.Deflated.data();
  z.avail_out = static_cast<uInt>(strip.Deflated.size());
  bool whole = true;
  for (int r = 0; r < rows && whole; ++r) {
    ConvertRow(row(first + r), width, alpha, current.data());
    filtered[0] = PNG_FILTER_VALUE_UP;  // kRowFilter, as the row's filter byte
    for (std::size_t i = 0; i < rowBytes; ++i) filtered[i + 1] = static_cast<unsigned char>(current[i] - previous[i]);
    previous.swap(current);
    strip.Adler = adler32(strip.Adler, filtered.data(), static_cast<uInt>(filtered.size()));
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    const bool end = r + 1 == rows;
    const int status = deflate(&z, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
    whole = z.avail_in == 0 && z.avail_out > 0 && (end && last ? status == Z_STREAM_END : status == Z_OK);
  }
  strip.Deflated.resize(strip.Deflated.size() - z.avail_out);
  deflateEnd(&z);
  strip.Ok = whole;
}

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A PNG chunk: its length, type, data and the CRC of type and data.
bool WriteChunk(const TByteSink& sink, const char type[4], const unsigned char* data, std::size_t size) {
  std::vector<unsigned char> head;
  PutBigEndian(head, static_cast<std::uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::vector<unsigned char> tail;
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  return sink(head.data(), head.size()) && (size == 0 || sink(data, size)) && sink(tail.data(), tail.size());
}

// The image as strips deflated on up to threads threads, then written in order: the
// signature, the header, one IDAT chunk a strip (the zlib header before the first strip's
// data, the combined Adler-32 after the last's) and the end.
bool EncodeStrips(const unsigned char* data, int width, int height, int stride, bool alpha, int threads,
                  const TByteSink& sink, std::string& error) {
  const int rowsPerStrip = StripRows(width);
  const int count = (height + rowsPerStrip - 1) / rowsPerStrip;
  std::vector<TStrip> strips(static_cast<std::size_t>(count));
  const std::function<void(int)> deflateStrip = [&](int i) {
    const int first = i * rowsPerStrip;
    try {
      DeflateStrip(data, width, stride, alpha, first, std::min(rowsPerStrip, height - first), i + 1 == count,
                   strips[static_cast<std::size_t>(i)]);
    } catch (const std::exception&) {
      strips[static_cast<std::size_t>(i)].Ok = false;
    }
  };
  TWorkerPool::Shared().Run(count, threads, deflateStrip);
  if (!std::all_of(strips.begin(), strips.end(), [](const TStrip& s) { return s.Ok; })) {
    error = "cannot compress the image (out of memory)";
    return false;
  }

  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0});
  bool ok = sink(kSignature, sizeof kSignature) && WriteChunk(sink, "IHDR", header.data(), header.size());
  uLong adler = adler32(0L, Z_NULL, 0);
  for (std::size_t i = 0; ok && i < strips.size(); ++i) {
    TStrip& strip = strips[i];
    adler = adler32_combine(adler, strip.Adler, static_cast<z_off_t>(strip.Length));
    // CMF 0x78: deflate with a 32 KiB window; FLG 0x01: the fastest level, no dictionary.
    if (i == 0) strip.Deflated.insert(strip.Deflated.begin(), {0x78, 0x01});
    if (i + 1 == strips.size()) PutBigEndian(strip.Deflated, static_cast<std::uint32_t>(adler));
    ok = WriteChunk(sink, "IDAT", strip.Deflated.data(), strip.Deflated.size());
    std::vector<unsigned char>().swap(strip.Deflated);
  }
  ok = ok && WriteChunk(sink, "IEND", nullptr, 0);
  if (!ok) error = "write error";
  return ok;
}

}  // namespace

bool EncodePng(cairo_surface_t* image, const TByteSink& sink, std::string& error, int threads) {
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
  if (height > StripRows(width)) {
    try {
      return EncodeStrips(data, width, height, stride, alpha, std::max(1, threads), sink, error);
    } catch (const std::exception&) {
      error = "out of memory";
      return false;
    }
  }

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
