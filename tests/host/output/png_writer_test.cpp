// The PNG encoder against cairo's own writer: decoding either file must give the same
// pixels, for opaque and translucent images, and a failing sink must stop the encoding.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/output/png_writer.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/image.h"

namespace host {
namespace {

using TBytes = std::vector<std::uint8_t>;

// A surface whose pixels cover every alpha value and many colours at each, so that
// rounding in the un-premultiplication shows.
cairo_surface_t* Pattern(cairo_format_t format, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(format, width, height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = format == CAIRO_FORMAT_ARGB32 ? static_cast<std::uint32_t>(x % 256) : 0xFF;
      // Premultiplied: no channel above alpha.
      const std::uint32_t r = (static_cast<std::uint32_t>(y * 37 + x) % 256) * a / 255;
      const std::uint32_t g = (static_cast<std::uint32_t>(y * 11 + 3 * x) % 256) * a / 255;
      const std::uint32_t b = (static_cast<std::uint32_t>(x * y) % 256) * a / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

TBytes Encode(cairo_surface_t* s) {
  TBytes out;
  std::string error;
  EXPECT_TRUE(EncodePng(
      s, [&out](const std::uint8_t* d, std::size_t n) { return out.insert(out.end(), d, d + n), true; }, error))
      << error;
  return out;
}

TBytes EncodeWithCairo(cairo_surface_t* s) {
  TBytes out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* d, unsigned int n) {
        auto* o = static_cast<TBytes*>(closure);
        o->insert(o->end(), d, d + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  return out;
}

// The decoded pixels of a PNG file as cairo reads them back, as one ARGB32 buffer.
TBytes Decode(const TBytes& png) {
  const test_support::TSurface decoded =
      test_support::DecodePng(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  cairo_surface_t* s = decoded.get();
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                     cairo_image_surface_get_height(s));
  cairo_t* cr = cairo_create(argb);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(argb);
  const unsigned char* data = cairo_image_surface_get_data(argb);
  TBytes pixels(data, data + cairo_image_surface_get_stride(argb) * cairo_image_surface_get_height(argb));
  cairo_surface_destroy(argb);
  return pixels;
}

// Colour type byte of the header chunk: 2 RGB, 6 RGBA.
int ColourType(const TBytes& png) { return png.size() > 25 ? png[25] : -1; }

TEST(PngWriter, DecodesToTheSamePixelsAsCairosOwnWriter) {
  struct TCase {
    const char* Name;
    cairo_format_t Format;
    int Width, Height;
    int ColourType;
  } cases[] = {
      {"opaque RGB24", CAIRO_FORMAT_RGB24, 300, 41, 2},
      {"translucent ARGB32, every alpha", CAIRO_FORMAT_ARGB32, 256, 40, 6},
      {"one pixel", CAIRO_FORMAT_RGB24, 1, 1, 2},
      // Large enough to be compressed in strips of rows, the last one shorter.
      {"opaque RGB24 in strips", CAIRO_FORMAT_RGB24, 700, 401, 2},
      {"translucent ARGB32 in strips", CAIRO_FORMAT_ARGB32, 256, 1300, 6},
      {"strips of five rows", CAIRO_FORMAT_RGB24, 32767, 9, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    cairo_surface_t* s = Pattern(c.Format, c.Width, c.Height);
    const TBytes ours = Encode(s), cairos = EncodeWithCairo(s);
    EXPECT_EQ(ColourType(ours), c.ColourType);
    EXPECT_EQ(Decode(ours), Decode(cairos));
    cairo_surface_destroy(s);
  }
}

TEST(PngWriter, OpaqueArgbImageIsStoredWithoutAlpha) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  const TBytes png = Encode(s);
  EXPECT_EQ(ColourType(png), 2);
  EXPECT_EQ(Decode(png), Decode(EncodeWithCairo(s)));
  cairo_surface_destroy(s);
}

// A picture compressed in strips is the same file on any number of threads.
TEST(PngWriter, StripsGiveTheSameFileOnAnyNumberOfThreads) {
  cairo_surface_t* s = Pattern(CAIRO_FORMAT_ARGB32, 600, 700);
  const TBytes one = Encode(s);
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    TBytes out;
    std::string error;
    EXPECT_TRUE(EncodePng(
        s,
        [&out](const std::uint8_t* data, std::size_t size) {
          out.insert(out.end(), data, data + size);
          return true;
        },
        error, threads));
    EXPECT_EQ(out, one);
  }
  EXPECT_EQ(Decode(one), Decode(EncodeWithCairo(s)));
  cairo_surface_destroy(s);
}

TEST(PngWriter, FailingSinkStopsWithAWriteError) {
  // A picture libpng writes whole, and one written in strips on several threads.
  for (const auto [width, height, threads] : {std::tuple{64, 64, 1}, std::tuple{700, 401, 4}}) {
    cairo_surface_t* s = Pattern(CAIRO_FORMAT_RGB24, width, height);
    for (int failAt : {0, 1, 3, 7}) {
      int calls = 0;
      std::string error;
      const bool ok = EncodePng(
          s, [&](const std::uint8_t*, std::size_t) { return calls++ < failAt; }, error, threads);
      EXPECT_FALSE(ok) << width << " x " << height << " failing at call " << failAt;
      EXPECT_EQ(error, "write error");
      EXPECT_EQ(calls, failAt + 1) << "no write after the one that failed";
    }
    cairo_surface_destroy(s);
  }
}

TEST(PngWriter, RefusesWhatIsNotAnRgbImage) {
  cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  bool wrote = false;
  const TByteSink sink = [&wrote](const std::uint8_t*, std::size_t) { return wrote = true; };
  std::string error;
  EXPECT_FALSE(EncodePng(a8, sink, error));
  EXPECT_EQ(error, "unsupported pixel format");
  EXPECT_FALSE(EncodePng(nullptr, sink, error));
  EXPECT_FALSE(wrote);
  cairo_surface_destroy(a8);
}

}  // namespace
}  // namespace host
