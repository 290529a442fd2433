// The output formats: how each is named and found from a file name, and which limits
// hold for it.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/output/form_render.h>

#include <optional>
#include <string>

namespace host {
namespace {

TEST(ImageFormats, NamesAndExtensionsFindTheirFormat) {
  const struct {
    const char* Text;
    std::optional<TImageFormat> Named;    // as a format's name
    std::optional<TImageFormat> ForPath;  // as a file name
  } cases[] = {
      {"png", ifPng, std::nullopt},
      {"svg", ifSvg, std::nullopt},
      {"pdf", ifPdf, std::nullopt},
      {"PNG", std::nullopt, std::nullopt},
      {"a.png", std::nullopt, ifPng},
      {"a.SVG", std::nullopt, ifSvg},
      {"dir/b.tar.Pdf", std::nullopt, ifPdf},
      {"a.gif", std::nullopt, std::nullopt},
      {"dir.png/file", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ImageFormatNamed(c.Text), c.Named);
    EXPECT_EQ(ImageFormatForPath(c.Text), c.ForPath);
  }
}

TEST(ImageFormats, ChoicesNameEveryFormatInOrder) {
  EXPECT_EQ(ImageFormatChoices(), "png, svg or pdf");
  EXPECT_EQ(ImageFormatChoices("."), ".png, .svg or .pdf");
}

// A picture of 9000 x 9000 pixels is more than a PNG may hold in memory; as a vector
// picture it is only a size.
TEST(ImageFormats, OnlyAPictureOfPixelsIsHeldToTheImageLimit) {
  const struct {
    TImageFormat Format;
    bool Made;
    const char* Start;
  } cases[] = {{ifPng, false, ""}, {ifSvg, true, "<?xml"}, {ifPdf, true, "%PDF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    std::string bytes, error;
    const bool made = RenderPicture(
        9000, 9000, c.Format, TRenderOptions{}, [](cairo_t*) {}, bytes, error);
    EXPECT_EQ(made, c.Made) << error;
    if (made) {
      EXPECT_EQ(bytes.rfind(c.Start, 0), 0u);
    } else {
      EXPECT_EQ(error, "an image of 9000 x 9000 pixels is too large to make (at most 67108864 pixels)");
    }
  }
}

// cairo numbers an SVG document's surfaces by counting every surface the process makes:
// the same paint once more, after other pictures, must read the same. The paint draws an
// image of its own, a second surface in the document.
TEST(ImageFormats, TheSameSvgPaintGivesTheSameBytesWhateverCameBefore) {
  auto paint = [](cairo_t* cr) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 3);
    cairo_t* icr = cairo_create(image);
    cairo_set_source_rgb(icr, 0.2, 0.4, 0.6);
    cairo_paint(icr);
    cairo_destroy(icr);
    cairo_set_source_surface(cr, image, 2, 2);
    cairo_paint(cr);
    cairo_surface_destroy(image);
  };
  std::string first, error;
  ASSERT_TRUE(RenderPicture(20, 10, ifSvg, TRenderOptions{}, paint, first, error)) << error;
  for (int i = 0; i < 3; ++i) {
    std::string other;
    ASSERT_TRUE(RenderPicture(20, 10, i == 1 ? ifSvg : ifPng, TRenderOptions{}, paint, other, error)) << error;
  }
  std::string again = "kept before the picture";
  ASSERT_TRUE(RenderPicture(20, 10, ifSvg, TRenderOptions{}, paint, again, error)) << error;
  EXPECT_EQ(again.substr(0, 23), "kept before the picture");
  EXPECT_EQ(again.substr(23), first);
  EXPECT_NE(first.find("id=\"surface1\""), std::string::npos) << first;
  EXPECT_NE(first.find("id=\"image1\""), std::string::npos) << first;
}

}  // namespace
}  // namespace host
