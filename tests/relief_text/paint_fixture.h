#pragma once
// A form with one relief-text label in the demonstration labels' font ("Times New Roman",
// bold, height -27), painted into an image while a trace records the drawing calls.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/graphics/paint_trace.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <relief_text/relief_text.h>

#include "support/image.h"

namespace relief_text::testing {

class PaintedLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new host::TForm(nullptr);
    Form->SetBounds(0, 0, 300, 260);
    Form->SetColor(host::clSilver);
    Label = new TReliefText(Form);
    Label->SetName("Label");
    Label->SetParent(Form);
    Label->SetBounds(LabelLeft, LabelTop, 80, 31);
    Label->SetCaption("Raised");
    Label->Font()->SetHeight(-27);
    Label->Font()->SetName("Times New Roman");
    Label->Font()->SetStyle(host::TFontStyles{host::fsBold});
    Label->SetParentFont(false);
    Form->HandleNeeded();
    Form->Show();
  }
  void TearDown() override {
    if (Image) cairo_surface_destroy(Image);
    delete Form;
  }

  // Paints the whole form once; the trace keeps the label's calls only.
  void Paint() {
    if (Image) cairo_surface_destroy(Image);
    host::TPaintTrace trace;
    Image = host::RenderToImage(*Form, &trace);
    Calls.clear();
    for (const host::TTraceRecord& r : trace.Records())
      if (r.Control == "Label") Calls.push_back(r);
  }
  std::vector<host::TTraceRecord> Only(host::TTraceOp op) const {
    std::vector<host::TTraceRecord> out;
    for (const auto& r : Calls)
      if (r.Op == op) out.push_back(r);
    return out;
  }
  // The pixel at form client (x, y) as 0x00RRGGBB.
  std::uint32_t Pixel(int x, int y) const { return test_support::RgbAt(Image, x, y); }
  static std::uint32_t Rgb(host::TColor colour) {
    const host::TRgb c = host::ColorToRgbBytes(colour);
    return (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
  }

  static constexpr int LabelLeft = 100, LabelTop = 100;
  host::TForm* Form = nullptr;
  TReliefText* Label = nullptr;
  cairo_surface_t* Image = nullptr;
  std::vector<host::TTraceRecord> Calls;
};

}  // namespace relief_text::testing
