// After any change and Update(), the form's surface equals a full repaint of the form:
// whatever a label painted before and does not paint now is gone.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <relief_text/relief_text.h>

#include <functional>

#include "support/image.h"

namespace relief_text {
namespace {

using namespace host;

// How many pixels of the form's surface differ from a fresh full paint of the form.
int PixelsDifferingFromAFullPaint(TForm& form) {
  cairo_surface_t* full = RenderToImage(form);
  cairo_surface_t* shown = form.Surface();
  cairo_surface_flush(shown);
  const int width = cairo_image_surface_get_width(full), height = cairo_image_surface_get_height(full);
  EXPECT_EQ(width, cairo_image_surface_get_width(shown));
  EXPECT_EQ(height, cairo_image_surface_get_height(shown));
  const int differing = test_support::DifferingPixels(full, shown);
  cairo_surface_destroy(full);
  return differing;
}

// A label on form with these bounds, caption, background colour, transparency and angle.
TReliefText* AddLabel(TForm& form, const TRect& bounds, const char* caption, TColor colour, bool transparent,
                      int angle) {
  auto* label = new TReliefText(&form);
  label->SetParent(&form);
  label->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  label->SetCaption(caption);
  label->SetColor(colour);
  label->SetTransparent(transparent);
  label->SetAngle(static_cast<TAngleRange>(angle));
  return label;
}

TEST(LabelRepaint, AfterAnyChangeTheSurfaceEqualsAFullRepaint) {
  const struct {
    const char* Name;
    bool Transparent;
    int Angle;
    std::function<void(TReliefText&)> Change;
  } cases[] = {
      {"OpaqueTurnedFurther", false, 30, [](TReliefText& l) { l.SetAngle(75); }},
      {"OpaqueTurnedBackFlat", false, 30, [](TReliefText& l) { l.SetAngle(0); }},
      {"OpaqueFlatTurned", false, 0, [](TReliefText& l) { l.SetAngle(135); }},
      {"OpaqueTurnedDeeperShadow", false, 30, [](TReliefText& l) { l.SetDepthShadow(6); }},
      {"OpaqueTurnedNewDirection", false, 30, [](TReliefText& l) { l.SetDirectionHighlight(edDownLeft); }},
      {"OpaqueTurnedNewStyle", false, 135, [](TReliefText& l) { l.SetEffectStyle(esFlying); }},
      {"OpaqueTurnedShorterCaption", false, 30, [](TReliefText& l) { l.SetCaption("Ro"); }},
      {"OpaqueTurnedBecomesTransparent", false, 30, [](TReliefText& l) { l.SetTransparent(true); }},
      {"TransparentTurnedBecomesOpaque", true, 30, [](TReliefText& l) { l.SetTransparent(false); }},
      {"OpaqueFlatDeeperShadow", false, 0, [](TReliefText& l) { l.SetDepthShadow(6); }},
      {"TransparentTurnedFurther", true, 30, [](TReliefText& l) { l.SetAngle(75); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 260);
    form.SetColor(clSilver);
    TReliefText* label = AddLabel(form, {60, 50, 200, 190}, "Rotate", clYellow, c.Transparent, c.Angle);
    form.HandleNeeded();
    form.Show();
    ASSERT_EQ(PixelsDifferingFromAFullPaint(form), 0) << "before the change";
    c.Change(*label);
    form.Update();
    EXPECT_EQ(PixelsDifferingFromAFullPaint(form), 0);
  }
}

TEST(LabelRepaint, AfterAMoveTheSurfaceEqualsAFullRepaint) {
  // Moves that leave the old and the new bounds overlapping (the invalid area is then no
  // rectangle) and moves clear of them, at angles whose edges are antialiased; a second
  // label under the moved one, which the new bounds reach only in part.
  const struct {
    int Dx, Dy, Width, Height;
  } moves[] = {{1, 0, 0, 0},  {0, 1, 0, 0},      {3, 2, 0, 0},   {-5, 7, 0, 0},
               {8, -8, 0, 0}, {-2, -3, -20, 10}, {120, 60, 0, 0}};
  for (const bool transparent : {false, true})
    for (const int angle : {0, 1, 30, 45, 135, 239, 333})
      for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << (transparent ? "transparent" : "opaque") << " at " << angle << " moved by "
                                          << m.Dx << ", " << m.Dy);
        TForm form(nullptr);
        form.SetBounds(0, 0, 360, 300);
        form.SetColor(clSilver);
        TReliefText* under = AddLabel(form, {150, 120, 250, 180}, "Under", clAqua, false, 20);
        TReliefText* label = AddLabel(form, {60, 50, 180, 160}, "Hello world", clYellow, transparent, angle);
        form.HandleNeeded();
        form.Show();
        ASSERT_EQ(PixelsDifferingFromAFullPaint(form), 0) << "before the move";
        label->SetBounds(label->Left() + m.Dx, label->Top() + m.Dy, label->Width() + m.Width,
                         label->Height() + m.Height);
        form.Update();
        EXPECT_EQ(PixelsDifferingFromAFullPaint(form), 0);
        // An immediate repaint of the label under it, which the moved one may overlap.
        under->Repaint();
        EXPECT_EQ(PixelsDifferingFromAFullPaint(form), 0) << "after repainting the label under it";
      }
}

}  // namespace
}  // namespace relief_text
