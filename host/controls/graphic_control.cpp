/*
 * Draws a windowless control by lending its canvas a cairo context for one Paint() call. A parent
 * window calls PaintAt directly, while PaintTo wraps it for outside callers and gives them back
 * their current path.
 */
#include "host/controls/graphic_control.h"

#include <cairo.h>

#include <string>

#include "host/core/message_text.h"
#include "host/core/notes.h"

namespace host {

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  return FCanvas.get();
}

void TGraphicControl::PaintAt(cairo_t* cr, int X, int Y) {
  cairo_save(cr);
  // cairo_clip uses the whole current path, so anything left in it would widen the clip beyond the
  // control.
  cairo_new_path(cr);
  cairo_rectangle(cr, X, Y, FWidth, FHeight);
  cairo_clip(cr);
  cairo_translate(cr, X, Y);
  TCanvas& canvas = *Canvas();
  canvas.SetHandle(cr);
  Paint();
  if (canvas.UndrawnGlyphs() > 0 && !FUndrawnReported) {
    FUndrawnReported = true;
    const std::string who = Name().empty() ? std::string("a ") + ClassName() : "'" + EscapeControls(Name()) + "'";
    Note("relief-text: " + who + " is drawn without " + std::to_string(canvas.UndrawnGlyphs()) +
         " glyphs that cannot be rendered at this size");
  }
  canvas.SetHandle(nullptr);
  cairo_restore(cr);
}

void TGraphicControl::PaintTo(cairo_t* cr, int X, int Y) {
  if (!cr || FWidth <= 0 || FHeight <= 0) return;
  // The current path is not part of cairo's saved state; the caller gets it back as it was.
  cairo_path_t* path = cairo_copy_path(cr);
  PaintAt(cr, X, Y);
  cairo_new_path(cr);
  // Waits until PaintAt has restored the matrix, because a copied path holds user-space
  // coordinates.
  if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

}  // namespace host
