// The canvas on real pixels: fills, polygons, text-out placement and cell filling, and the
// font calls behind rotated text.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/paint_trace.h>
#include <host/graphics/winapi.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/image.h"

namespace host {
namespace {

// Each test draws through Canvas onto a fresh white 200 by 200 image and reads the pixels back.
// The fixture owns the surface and the context; Canvas only draws on the context it is given.
class CanvasOnImage : public ::testing::Test {
 protected:
  void SetUp() override {
    Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
    Cr = cairo_create(Surface);
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
    Canvas.SetHandle(Cr);
    Canvas.Font()->SetName("Times New Roman");
    // A negative height asks for the size of the characters without the internal leading, so the
    // cells come out taller: 31 pixels for this font, as the text test expects.
    Canvas.Font()->SetHeight(-27);
    Canvas.Font()->SetStyle(TFontStyles{fsBold});
    Canvas.Font()->SetColor(clBlack);
  }
  void TearDown() override {
    // Canvas is a member and is destroyed after TearDown, so it lets go of the context before that
    // is destroyed.
    Canvas.SetHandle(nullptr);
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  std::uint32_t Pixel(int x, int y) {
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(Surface);
    return test_support::RgbAt(Surface, x, y);
  }
  // Bounding box of the pixels that are not white.
  TRect InkBounds() {
    cairo_surface_flush(Surface);
    // The top byte of an RGB24 pixel is unused, so it is masked off before the comparison with
    // white.
    const test_support::TInk ink =
        test_support::FindInk(Surface, [](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; });
    // Without ink the box is inside out, with a huge left and top. Upper limits such as ink.Left
    // <= 33 then fail, so a blank image cannot pass as well-placed text.
    return ink.Count ? ink.Box : TRect{1 << 30, 1 << 30, -1, -1};
  }
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  TCanvas Canvas;
};

TEST_F(CanvasOnImage, FillRectUsesTheBrushAndAClearBrushFillsNothing) {
  Canvas.Brush()->SetColor(clRed);
  // Right and bottom are exclusive: columns 10 to 19 and rows 10 to 29 are filled, while column 20
  // and row 30 stay white.
  Canvas.FillRect(TRect{10, 10, 20, 30});
  EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(Pixel(19, 29), 0xFF0000u);
  EXPECT_EQ(Pixel(20, 29), 0xFFFFFFu);
  EXPECT_EQ(Pixel(19, 30), 0xFFFFFFu);
  Canvas.Brush()->SetStyle(bsClear);
  Canvas.FillRect(TRect{50, 50, 60, 60});
  EXPECT_EQ(Pixel(55, 55), 0xFFFFFFu);
}

TEST_F(CanvasOnImage, PolygonFillsWithTheBrushAndOutlinesWithTheDefaultPen) {
  Canvas.Brush()->SetColor(clLime);
  // Only the four corners are given. Polygon joins the last to the first itself.
  const std::array<TPoint, 4> box{{{20, 20}, {60, 20}, {60, 50}, {20, 50}}};
  Canvas.Polygon(box);
  for (const TPoint& p : box) EXPECT_EQ(Pixel(p.X, p.Y), 0x000000u);
  EXPECT_EQ(Pixel(40, 20), 0x000000u);
  // The outline is one pixel wide on row 20, so the brush colour already shows on row 21.
  EXPECT_EQ(Pixel(40, 21), 0x00FF00u);
  EXPECT_EQ(Pixel(40, 49), 0x00FF00u);
  EXPECT_EQ(Pixel(40, 51), 0xFFFFFFu);
  EXPECT_EQ(Pixel(19, 35), 0xFFFFFFu);
}

TEST_F(CanvasOnImage, TextOutPutsTheFirstCellAtThePointAndFillsCellsOnlyWithASolidBrush) {
  // With no cell fill the only ink is that of the glyphs, which lets InkBounds measure them.
  Canvas.Brush()->SetStyle(bsClear);
  Canvas.TextOut(30, 40, "Raised");
  const TRect ink = InkBounds();
  const int w = Canvas.TextWidth("Raised"), h = Canvas.TextHeight("Raised");
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 31);
  // The glyphs lie in the cells (30, 40) to (110, 71), touching near the left and top.
  EXPECT_GE(ink.Left, 30);
  EXPECT_LE(ink.Left, 33);
  EXPECT_GE(ink.Top, 40);
  // With a cell height of 31 the ink must start no lower than row 50.
  EXPECT_LE(ink.Top, 40 + h / 3);
  EXPECT_LE(ink.Right, 30 + w);
  EXPECT_LE(ink.Bottom, 40 + h);
  EXPECT_EQ(Pixel(30, 40), 0xFFFFFFu);
  // Setting a colour also turns the clear brush solid again, so the next TextOut fills its cells.
  Canvas.Brush()->SetColor(clYellow);
  Canvas.TextOut(30, 120, "Raised");
  EXPECT_EQ(Pixel(30, 120), 0xFFFF00u);
  // The last filled pixel is (109, 150), from 30 + 80 - 1 and 120 + 31 - 1; one step further right
  // or down is white again.
  EXPECT_EQ(Pixel(30 + w - 1, 120 + h - 1), 0xFFFF00u);
  EXPECT_EQ(Pixel(30 + w, 120), 0xFFFFFFu);
  EXPECT_EQ(Pixel(30, 120 + h), 0xFFFFFFu);
}

TEST_F(CanvasOnImage, EscapementTurnsTextCounterClockwiseAboutTheFirstCellsCorner) {
  TLogFont lf = Canvas.Font()->Handle()->LogFont();
  // Escapement counts tenths of a degree, so 900 is a quarter turn.
  lf.lfEscapement = 900;
  Canvas.Font()->SetHandle(CreateFontIndirect(&lf));
  Canvas.Brush()->SetColor(clRed);
  Canvas.TextOut(50, 150, "Raised");
  // Turned by 90 degrees the cells run upwards from (50, 150): x in [50, 81), y in (70, 150].
  EXPECT_EQ(Pixel(50, 149), 0xFF0000u);
  // The far end of the turned text: the width of 80 reaches up from 150 to just below row 70, and
  // the height of 31 reaches right from 50 to column 80.
  EXPECT_EQ(Pixel(80, 71), 0xFF0000u);
  EXPECT_EQ(Pixel(49, 149), 0xFFFFFFu);
  EXPECT_EQ(Pixel(50, 151), 0xFFFFFFu);
  EXPECT_EQ(Pixel(82, 100), 0xFFFFFFu);
}

TEST(CanvasState, BrushRules) {
  TBrush brush;
  brush.SetStyle(bsClear);
  // Clearing the style resets the colour to white, and setting a colour makes the brush solid. The
  // order of the two calls therefore decides the result.
  EXPECT_EQ(brush.Color(), clWhite);
  brush.SetColor(clRed);
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(brush.Color(), clRed);
  // These defaults are what gives the polygon test its black outline of one pixel without setting
  // a pen.
  TPen pen;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  EXPECT_EQ(pen.Style(), psSolid);
}

TEST(CanvasState, DeviceContextCarriesWhatIsSelected) {
  TCanvas canvas;
  canvas.Font()->SetColor(clGreen);
  canvas.Brush()->SetColor(clBlue);
  HDC dc = canvas.DeviceContext();
  EXPECT_EQ(dc->Font, canvas.Font()->Handle());
  EXPECT_EQ(dc->TextColor, clGreen);
  // The brush decides the text background: solid makes it opaque in the brush colour, clear makes
  // it transparent.
  EXPECT_TRUE(dc->Opaque);
  EXPECT_EQ(dc->BackColor, clBlue);
  canvas.Brush()->SetStyle(bsClear);
  EXPECT_FALSE(canvas.DeviceContext()->Opaque);
}

TEST(FontCalls, GetObjectAndCreateFontIndirectRoundTripTheLogicalFont) {
  TFont font;
  font.SetName("Times New Roman");
  font.SetHeight(-27);
  font.SetStyle(TFontStyles{fsBold});
  std::array<std::uint8_t, kLogFontSize> bytes{};
  // Without a buffer the call only reports the full size; with one it returns the number of bytes
  // asked for.
  EXPECT_EQ(GetObject(font.Handle(), 0, nullptr), 50);
  EXPECT_EQ(GetObject(font.Handle(), 50, bytes.data()), 50);
  EXPECT_EQ(GetObject(font.Handle(), 10, bytes.data()), 10);
  EXPECT_EQ(GetObject(nullptr, 50, bytes.data()), 0);
  // The 10-byte call rewrote the start of the buffer with the same values, so the full font from
  // the 50-byte call is still there to unpack.
  TLogFont lf = UnpackLogFont(bytes.data(), bytes.size());
  EXPECT_EQ(lf, font.Handle()->LogFont());
  lf.lfEscapement = 1350;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  const HFONT turned = CreateFontIndirect(&lf);
  EXPECT_EQ(turned->LogFont(), lf);
  EXPECT_EQ(turned->TextWidth("Raised"), 80);  // turning does not change the measurement
  EXPECT_EQ(CreateFontIndirect(&lf), turned);  // an equal live font is the same handle
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
}

TEST(FontCalls, RecreatingAFreedFontBuildsNothingNew) {
  TLogFont lf;
  lf.lfHeight = -33;
  lf.lfEscapement = 450;
  lf.SetFaceName("Times New Roman");
  // Only a weak reference is kept, so the font is freed as soon as the returned handle goes out of
  // scope at the end of this statement.
  std::weak_ptr<const TFontResource> first = CreateFontIndirect(&lf);
  EXPECT_TRUE(first.expired());  // nobody held it
  // The counts are taken after the first font was built and freed, so any later rise comes from
  // the second creation.
  const int matches = TFontFace::MatchCount(), instances = TFontResource::InstanceCount();
  // A different angle makes this a different logical font, yet it must reuse the face and instance
  // already made.
  lf.lfEscapement = 0;
  const HFONT again = CreateFontIndirect(&lf);
  // Reading the measurements before the counts are compared means that work put off until first
  // use would be counted too.
  EXPECT_EQ(again->CellHeight(), again->Ascent() + again->Descent());
  EXPECT_EQ(TFontFace::MatchCount(), matches);
  EXPECT_EQ(TFontResource::InstanceCount(), instances);
}

class FormImages : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 120, 80);
    // The form is the label's owner, so deleting the form in TearDown frees the label as well.
    auto* label = new TCustomLabel(Form);
    label->SetName("Caption");
    label->SetParent(Form);
    label->SetCaption("Hello");
    label->SetTransparent(true);
    // The process id keeps test processes running at the same time out of each other's directory.
    Dir = std::filesystem::temp_directory_path() / ("relief-render-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    delete Form;
    std::filesystem::remove_all(Dir);
  }
  TForm* Form = nullptr;
  std::filesystem::path Dir;
};

TEST_F(FormImages, EveryFormatIsWrittenFromTheSamePaint) {
  const struct {
    const char* Name;
    // The bytes a file of the format begins with. The upper-case extension in a.SVG checks that
    // the type is chosen without regard to case.
    const char* Magic;
  } cases[] = {{"a.png", "\x89PNG"}, {"a.SVG", "<?xml"}, {"a.pdf", "%PDF"}};
  for (const auto& c : cases) {
    // A new trace for each format, so the single record expected below belongs to this rendering
    // alone.
    TPaintTrace trace;
    std::string error;
    const std::string path = (Dir / c.Name).string();
    ASSERT_TRUE(RenderToFile(*Form, path, error, &trace)) << error;
    std::ifstream in(path, std::ios::binary);
    // Five bytes cover the longest signature, <?xml; shorter ones are compared over their own
    // length.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head.substr(0, std::strlen(c.Magic)), c.Magic) << c.Name;
    ASSERT_EQ(trace.Records().size(), 1u) << c.Name;
    // The rectangle is built from the label's actual size, so the expected text does not depend on
    // how wide the font makes it.
    EXPECT_EQ(TPaintTrace::ToJson(trace.Records()[0]),
              "{\"control\": \"Caption\", \"op\": \"DrawText\", \"rect\": [0, 0, " +
                  std::to_string(Form->Controls(0)->Width()) + ", " + std::to_string(Form->Controls(0)->Height()) +
                  "], \"format\": 64, \"colour\": -9, \"text\": \"Hello\"}");
  }
}

TEST_F(FormImages, BadPathsAreReportedWithTheirReason) {
  std::string error;
  EXPECT_FALSE(RenderToFile(*Form, (Dir / "a.bmp").string(), error));
  EXPECT_NE(error.find("a.bmp: unknown image type"), std::string::npos) << error;
  // The extension is valid here, so the failure comes from the absent directory and carries the
  // system's reason.
  EXPECT_FALSE(RenderToFile(*Form, (Dir / "missing" / "a.png").string(), error));
  EXPECT_NE(error.find("cannot write: No such file or directory"), std::string::npos) << error;
  // An unknown type is refused without leaving a file behind.
  EXPECT_FALSE(std::filesystem::exists(Dir / "a.bmp"));
}

}  // namespace
}  // namespace host
