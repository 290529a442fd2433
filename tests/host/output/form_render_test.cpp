// The output formats: how each is named and found from a file name, and which limits
// hold for it.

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

}  // namespace
}  // namespace host
