// PaintTo: a label drawn by a plain cairo program, compared pixel for pixel with the same
// label drawn by its form, and the program's own picture around and under it.

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "relief_text/paint_fixture.h"

namespace relief_text::testing {
namespace {

using namespace host;

struct TLabelCase {
  const char* Name;
  std::function<void(TReliefText&)> Setup;
};

const TLabelCase kCases[] = {
    {"FlatRaised", [](TReliefText&) {}},
    {"TurnedSunken",
     [](TReliefText& l) {
       l.SetEffectStyle(esSunken);
       l.SetAngle(135);
     }},
    {"FlatOpaque",
     [](TReliefText& l) {
       l.SetTransparent(false);
       l.SetParentColor(false);
       l.SetColor(clYellow);
     }},
    {"TurnedOpaqueDeep",
     [](TReliefText& l) {
       l.SetTransparent(false);
       l.SetDepthShadow(4);
       l.SetAngle(30);
     }},
    // Fallback faces, right-to-left order and colour emoji.
    {"FlatScripts",
     [](TReliefText& l) {
       l.SetAngle(0);
       l.SetCaption("中文 שלום\r\nहिन्दी \U0001F600");
     }},
    {"TurnedScripts",
     [](TReliefText& l) {
       l.SetCaption("مرحبا \U0001F44D\U0001F3FD");
       l.SetAngle(30);
     }},
};

class PaintTo : public PaintedLabel {
 protected:
  int Width() const { return cairo_image_surface_get_width(Image); }
  int Height() const { return cairo_image_surface_get_height(Image); }

  // A surface of the form's client size in format, painted by fill, then the label drawn
  // onto it by PaintTo at the label's place, through a context translated by (tx, ty).
  cairo_surface_t* PaintOver(cairo_format_t format, const std::function<void(cairo_t*)>& fill, int tx = 0, int ty = 0) {
    cairo_surface_t* s = cairo_image_surface_create(format, Width(), Height());
    cairo_t* cr = cairo_create(s);
    fill(cr);
    cairo_translate(cr, tx, ty);
    Label->PaintTo(cr, Label->Left() - tx, Label->Top() - ty);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }
  static std::uint32_t At(cairo_surface_t* s, int x, int y) { return test_support::PixelAt(s, x, y); }
};

// Stripes of two colours, one pixel wide each way, so every pixel differs from its neighbours.
void Stripes(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.2, 0.6, 0.3);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.9, 0.1, 0.5);
  for (int x = 0; x < 400; x += 3) cairo_rectangle(cr, x, 0, 1, 400);
  for (int y = 0; y < 400; y += 4) cairo_rectangle(cr, 0, y, 400, 1);
  cairo_fill(cr);
}

TEST_F(PaintTo, EqualsTheFormsPixelsOverTheSameBackground) {
  Form->SetColor(clTeal);
  for (const TLabelCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    Label->SetBounds(LabelLeft, LabelTop, 110, 89);
    c.Setup(*Label);
    Paint();
    // Straight at the label's place, and through a translated context.
    for (const auto& [tx, ty] : {std::pair{0, 0}, std::pair{37, -12}}) {
      cairo_surface_t* own = PaintOver(
          CAIRO_FORMAT_RGB24,
          [](cairo_t* cr) {
            SetSourceColor(cr, clTeal);
            cairo_paint(cr);
          },
          tx, ty);
      int differing = 0;
      for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) differing += (At(own, x, y) & 0xFFFFFF) != Pixel(x, y);
      EXPECT_EQ(differing, 0) << "translated by " << tx << ", " << ty;
      cairo_surface_destroy(own);
    }
  }
}

TEST_F(PaintTo, LeavesTheCallersPixelsWhereItHasNoInk) {
  for (const TLabelCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    Label->SetBounds(LabelLeft, LabelTop, 110, 89);
    c.Setup(*Label);
    Paint();  // the image size
    // The label alone on a clear surface tells where its ink is.
    cairo_surface_t* ink = PaintOver(CAIRO_FORMAT_ARGB32, [](cairo_t*) {});
    cairo_surface_t* over = PaintOver(CAIRO_FORMAT_RGB24, Stripes);
    cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width(), Height());
    cairo_t* cr = cairo_create(plain);
    Stripes(cr);
    cairo_destroy(cr);
    cairo_surface_flush(plain);
    int inked = 0, changedWithoutInk = 0, outsideInked = 0;
    const TRect b = Label->BoundsRect();
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        const bool hasInk = (At(ink, x, y) >> 24) != 0;
        inked += hasInk;
        if (hasInk && (x < b.Left || x >= b.Right || y < b.Top || y >= b.Bottom)) ++outsideInked;
        if (!hasInk && At(over, x, y) != At(plain, x, y)) ++changedWithoutInk;
      }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outsideInked, 0);
    EXPECT_EQ(changedWithoutInk, 0);
    for (cairo_surface_t* s : {ink, over, plain}) cairo_surface_destroy(s);
  }
}

// A path as "M x y L x y ...", in user space.
std::string PathText(const cairo_path_t* path) {
  std::ostringstream out;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& h = path->data[i];
    out << "MLCZ"[h.header.type] << ' ';
    for (int p = 1; p < h.header.length; ++p)
      out << path->data[i + p].point.x << ' ' << path->data[i + p].point.y << ' ';
  }
  return out.str();
}

TEST_F(PaintTo, LeavesTheContextsStateAsItFoundIt) {
  Label->SetAngle(30);
  Label->SetTransparent(false);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 300);
  cairo_t* cr = cairo_create(s);
  cairo_translate(cr, 5, 7);
  cairo_scale(cr, 2, 2);
  cairo_rectangle(cr, 0, 0, 120, 100);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.25, 0.5, 0.75);
  cairo_pattern_t* source = cairo_get_source(cr);
  cairo_move_to(cr, 3, 4);
  cairo_line_to(cr, 30, 40);
  cairo_matrix_t matrixBefore, matrixAfter;
  cairo_get_matrix(cr, &matrixBefore);
  double clipBefore[4], clipAfter[4];
  cairo_clip_extents(cr, &clipBefore[0], &clipBefore[1], &clipBefore[2], &clipBefore[3]);
  cairo_path_t* pathBefore = cairo_copy_path(cr);

  Label->PaintTo(cr, 10, 10);

  cairo_get_matrix(cr, &matrixAfter);
  cairo_clip_extents(cr, &clipAfter[0], &clipAfter[1], &clipAfter[2], &clipAfter[3]);
  cairo_path_t* pathAfter = cairo_copy_path(cr);
  EXPECT_EQ(std::memcmp(&matrixBefore, &matrixAfter, sizeof matrixBefore), 0);
  EXPECT_EQ(std::memcmp(clipBefore, clipAfter, sizeof clipBefore), 0);
  EXPECT_EQ(cairo_get_source(cr), source);
  EXPECT_EQ(PathText(pathAfter), PathText(pathBefore));
  EXPECT_EQ(PathText(pathBefore), "M 3 4 L 30 40 ");
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_path_destroy(pathBefore);
  cairo_path_destroy(pathAfter);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST_F(PaintTo, NeedsNoOwnerParentOrForm) {
  // The same label drawn by its form and, without owner or parent, by PaintTo.
  Form->SetColor(clTeal);
  Label->SetAngle(45);
  Paint();
  TReliefText alone(nullptr);
  alone.SetBounds(0, 0, Label->Width(), Label->Height());
  alone.SetCaption(Label->Caption());
  alone.SetFont(*Label->Font());
  alone.SetAngle(45);
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width(), Height());
  cairo_t* cr = cairo_create(own);
  SetSourceColor(cr, clTeal);
  cairo_paint(cr);
  alone.PaintTo(cr, LabelLeft, LabelTop);
  cairo_destroy(cr);
  cairo_surface_flush(own);
  int differing = 0, ink = 0;
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) {
      differing += (At(own, x, y) & 0xFFFFFF) != Pixel(x, y);
      ink += Pixel(x, y) != Rgb(clTeal);
    }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(own);
}

// A font that is too large once the context scales it (FreeType sizes faces to at most
// 65535 pixels per em) is left out, and nothing else: the context stays usable, the labels
// drawn after it draw as they would alone, and one note names the label.
TEST(PaintToScaled, AFontTooLargeToRenderLeavesOutOnlyItsOwnGlyphs) {
  const int scale = 3;
  auto label = [](const char* name, const char* caption, int height) {
    auto l = std::make_unique<TReliefText>(nullptr);
    l->SetName(name);
    l->SetCaption(caption);
    l->Font()->SetHeight(height);
    l->SetBounds(0, 0, 120, 40);
    return l;
  };
  const auto huge = label("Huge", "Huge", 32767);  // 32767 pixels per em, 98301 scaled
  const auto after = label("After", "After", -27);
  struct TFormat {
    const char* Name;
    std::function<cairo_surface_t*()> Make;
  };
  const TFormat formats[] = {
      {"image", [] { return cairo_image_surface_create(CAIRO_FORMAT_RGB24, 360, 300); }},
      {"pdf", [] { return cairo_pdf_surface_create_for_stream(nullptr, nullptr, 360, 300); }},
      {"svg", [] { return cairo_svg_surface_create_for_stream(nullptr, nullptr, 360, 300); }},
  };
  // The second label alone, as the picture should show it.
  cairo_surface_t* alone = formats[0].Make();
  cairo_t* cr = cairo_create(alone);
  cairo_scale(cr, scale, scale);
  after->PaintTo(cr, 0, 50);
  cairo_destroy(cr);
  cairo_surface_flush(alone);

  for (const TFormat& f : formats) {
    SCOPED_TRACE(f.Name);
    cairo_surface_t* s = f.Make();
    cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    ::testing::internal::CaptureStderr();
    huge->PaintTo(cr, 0, 0);
    huge->PaintTo(cr, 0, 0);
    const std::string notes = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(cr));
    after->PaintTo(cr, 0, 50);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    const bool image = cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE;
    if (image) {
      cairo_surface_flush(s);
      EXPECT_EQ(test_support::DifferingPixels(s, alone), 0);
      EXPECT_GT(test_support::FindInk(s, [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }).Count, 500);
    } else {
      cairo_surface_finish(s);
    }
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    // One note for the label, on its first paint only (it has been painted once per format
    // before this one, so only the first format hears of it).
    if (&f == &formats[0]) {
      EXPECT_EQ(notes, "relief-text: 'Huge' is drawn without 12 glyphs that cannot be rendered at this size\n");
    } else {
      EXPECT_EQ(notes, "");
    }
    cairo_surface_destroy(s);
  }
  cairo_surface_destroy(alone);

  // The limit is FreeType's, not a guess of ours: 65535 pixels per em once scaled are drawn,
  // 65538 are not.
  for (const auto& [height, leftOut] : {std::pair{-21845, false}, std::pair{-21846, true}}) {
    SCOPED_TRACE(height);
    cairo_surface_t* s = formats[0].Make();
    cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    ::testing::internal::CaptureStderr();
    label("Edge", "Edge", height)->PaintTo(cr, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().empty(), !leftOut);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
}

}  // namespace
}  // namespace relief_text::testing
