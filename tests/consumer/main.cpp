// An outside program built against the installed package: one relief-text label on a
// headless form, painted into an image. The face colour must land inside the label and
// only there, and the form's colour must stay around it. Built with CONSUMER_WINDOW, the
// form comes from the window library's application object, headless without Initialize().
#include <cairo.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <relief_text/relief_text.h>
#include <relief_text/version.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#ifdef CONSUMER_WINDOW
#include <host/window/application.h>
#endif

namespace {

constexpr int kLeft = 20, kTop = 10, kWidth = 160, kHeight = 40;

int Fail(const std::string& why) {
  std::fprintf(stderr, "consumer: %s\n", why.c_str());
  return 1;
}

// The pixel at (x, y) of an RGB image surface as 0x00RRGGBB.
std::uint32_t Pixel(cairo_surface_t* image, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, sizeof pixel);
  return pixel & 0xFFFFFF;
}

std::uint32_t Rgb(host::TColor colour) {
  const host::TRgb c = host::ColorToRgbBytes(colour);
  return (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
}

int CheckLabel(host::TForm* form) {
  form->SetClientWidth(200);
  form->SetClientHeight(60);
  form->SetColor(host::clSilver);
  auto* label = new relief_text::TReliefText(form);
  label->SetParent(form);
  label->SetBounds(kLeft, kTop, kWidth, kHeight);
  label->SetCaption("Outside");
  label->Font()->SetName("Arial");
  label->Font()->SetHeight(-27);
  label->SetParentFont(false);
  // Yellow and blue copies under a red face: the pure red pixels are the face's own.
  label->SetColourHighlight(host::clYellow);
  label->SetColourShadow(host::clBlue);
  label->Font()->SetColor(host::clRed);
  form->HandleNeeded();
  form->Show();

  cairo_surface_t* image = host::RenderToImage(*form);
  if (!image || cairo_image_surface_get_width(image) != 200 || cairo_image_surface_get_height(image) != 60)
    return Fail("no 200 x 60 image of the form");
  int faceInside = 0, faceOutside = 0, inkOutside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool inside = x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
      const std::uint32_t p = Pixel(image, x, y);
      if (p == Rgb(host::clRed)) ++(inside ? faceInside : faceOutside);
      if (!inside && p != Rgb(host::clSilver)) ++inkOutside;
    }
  cairo_surface_destroy(image);
  std::printf("consumer: %d face pixels inside the label, %d outside, %d other pixels outside\n", faceInside,
              faceOutside, inkOutside);
  if (faceInside < 50) return Fail("the face colour is missing from the label");
  if (faceOutside != 0 || inkOutside != 0) return Fail("the paint left the label's rectangle");
  return 0;
}

// A label without a form, as the README shows it: colours from red, green and blue,
// sized to its caption by one call and drawn by PaintTo. Every pixel it draws at its
// fitted size must be one it draws at a size far larger than its caption.
int CheckFittedLabel() {
  if (host::RgbToColor(255, 0, 0) != host::clRed || host::RgbToColor(0, 0, 128) != host::clNavy)
    return Fail("RgbToColor does not give the colour constants' values");
  relief_text::TReliefText label(nullptr);
  label.SetCaption("Fit me");
  label.Font()->SetName("Arial");
  label.Font()->SetHeight(-27);
  label.Font()->SetColor(host::RgbToColor(255, 0, 0));
  label.SetEffectStyle(relief_text::esFlying);
  label.SetBounds(5, 3, 1, 1);
  label.FitToCaption();
  if (label.Left() != 5 || label.Top() != 3) return Fail("FitToCaption moved the label");
  if (label.Width() < 60 || label.Height() < 25) return Fail("FitToCaption left the label too small");

  // The label's ink and its face pixels, drawn at (0, 0) onto a clear surface.
  auto inkOf = [&label](int& face) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
    cairo_t* cr = cairo_create(image);
    label.PaintTo(cr, 0, 0);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    int ink = 0;
    face = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, sizeof pixel);
        ink += (pixel >> 24) != 0;
        face += pixel == 0xFFFF0000u;
      }
    cairo_surface_destroy(image);
    return ink;
  };
  int fittedFace = 0, roomyFace = 0;
  const int fitted = inkOf(fittedFace);
  label.SetBounds(5, 3, 400, 200);
  const int roomy = inkOf(roomyFace);
  std::printf("consumer: fitted label %d ink pixels (%d of the face), %d at 400 x 200\n", fitted, fittedFace, roomy);
  if (fittedFace < 50) return Fail("the fitted label shows too little of its red face");
  if (fitted != roomy) return Fail("the fitted label cuts off some of its caption");
  return 0;
}

}  // namespace

int main() {
  const std::string version = std::to_string(RELIEF_TEXT_VERSION_MAJOR) + "." +
                              std::to_string(RELIEF_TEXT_VERSION_MINOR) + "." +
                              std::to_string(RELIEF_TEXT_VERSION_PATCH);
  if (version != RELIEF_TEXT_VERSION_STRING) return Fail("version numbers and string differ");
#ifdef CONSUMER_EXPECTED_VERSION  // the version the build system found the package at
  if (version != CONSUMER_EXPECTED_VERSION)
    return Fail("header version " + version + ", package version " CONSUMER_EXPECTED_VERSION);
#endif
#ifdef CONSUMER_WINDOW
  host::TApplication application;
  host::TForm* form = nullptr;
  application.CreateForm(form);
  int rc = CheckLabel(form);
  application.Run();  // headless: returns at once
#else
  auto* form = new host::TForm(nullptr);
  int rc = CheckLabel(form);
  delete form;
#endif
  if (rc == 0) rc = CheckFittedLabel();
  if (rc == 0) std::puts("consumer: ok " RELIEF_TEXT_VERSION_STRING);
  return rc;
}
