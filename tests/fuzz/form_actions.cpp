/*
 * Drives one loaded form through mouse input, timer ticks and painting, then hands that same, by
 * now altered form to the round trip check. Results travel as strings: an empty one means the step
 * held, and the first failure from painting or the round trip is returned. The mouse and timer
 * steps return nothing, so what they upset shows only as an escaping exception, a crash or a
 * failure in a later step.
 */
#include "form_actions.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <host/host.h>
#include <host/streaming/form_reader.h>

#include <algorithm>
#include <memory>

#include "round_trip.h"

namespace relief_test {
namespace {

using namespace host;

// Accepts each chunk and drops it, so the SVG and PDF surfaces generate their whole output without
// storing it.
cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Paints the client area into surface, which is destroyed here. A paint that leaves cairo
// in an error state is a failure.
std::string PaintInto(TForm& form, cairo_surface_t* surface, const char* kind) {
  cairo_t* cr = cairo_create(surface);
  form.PaintTo(cr);
  // The status has to be read before the context is destroyed. Finishing the surface then writes
  // out what a vector format still holds, so errors from that stage appear only in the surface's
  // status. A drawing error is reported first.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : finished;
  return status == CAIRO_STATUS_SUCCESS ? std::string()
                                        : std::string(kind) + " paint failed: " + cairo_status_to_string(status);
}

void Mouse(TForm& form, TMouseMessageKind kind, TMouseButton button, TShiftState shift, int x, int y,
           bool doubleClick = false) {
  TMouseMessage m;
  m.Kind = kind;
  m.Button = button;
  m.Shift = shift;
  m.X = x;
  m.Y = y;
  m.DoubleClick = doubleClick;
  form.MouseMessage(m);
}

// Controls are taken by index, so a handler that changes them only shortens the walk.
void ClickEverything(TForm& form) {
  for (int i = 0; i < form.ControlCount(); ++i) {
    const TRect b = form.Controls(i)->BoundsRect();
    // The rectangle is a copy, so the points stay put even if a handler moves the control. Left 10
    // and Right 110 give x = 60, and the drag outside goes to 113.
    const int x = b.Left + (b.Right - b.Left) / 2, y = b.Top + (b.Bottom - b.Top) / 2;
    Mouse(form, mmMove, mbLeft, 0, x, y);
    Mouse(form, mmButtonDown, mbLeft, ssLeft, x, y);
    Mouse(form, mmMove, mbLeft, ssLeft, b.Right + 3, b.Bottom + 3);
    Mouse(form, mmMove, mbLeft, ssLeft, x, y);
    Mouse(form, mmButtonUp, mbLeft, 0, x, y);
    Mouse(form, mmButtonDown, mbLeft, ssLeft | ssDouble, x, y, true);
    Mouse(form, mmButtonUp, mbLeft, 0, x, y);
    Mouse(form, mmButtonDown, mbRight, ssRight, x, y);
    Mouse(form, mmButtonUp, mbRight, 0, x, y);
    form.Update();
  }
}

void FireTimers(TForm& form) {
  for (int n = 0; n < kTicks; ++n)
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* timer = dynamic_cast<TTimer*>(form.Components(i))) timer->Timer();
  form.Update();
}

std::string PaintEverywhere(TForm& form) {
  const TRect client = form.ClientRect();
  const int width = std::clamp(client.Width(), 1, kMaxSide), height = std::clamp(client.Height(), 1, kMaxSide);
  // All three paints run while the list is built, before the first result is looked at; the
  // earliest failure is the one returned.
  for (std::string failure :
       {PaintInto(form, cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), "image"),
        PaintInto(form, cairo_svg_surface_create_for_stream(Discard, nullptr, width, height), "SVG"),
        PaintInto(form, cairo_pdf_surface_create_for_stream(Discard, nullptr, width, height), "PDF")})
    if (!failure.empty()) return failure;
  return {};
}

}  // namespace

std::string CheckActions(std::string_view text) {
  std::unique_ptr<TForm> form;
  try {
    form = LoadForm(text, "input");
  } catch (const EFormError&) {
    return {};
  }
  const TRect client = form->ClientRect();
  // A form too large to be shown still gets the clicks, ticks and paints below.
  if (client.Width() <= kMaxSide && client.Height() <= kMaxSide) form->Show();
  ClickEverything(*form);
  FireTimers(*form);
  if (std::string failure = PaintEverywhere(*form); !failure.empty()) return failure;
  return CheckRoundTrip(*form, !NamesOwnLabelProperties(text));
}

}  // namespace relief_test
