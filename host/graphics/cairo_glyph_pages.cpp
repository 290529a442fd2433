#include "host/graphics/cairo_glyph_pages.h"

#include <cairo.h>
#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace host {
namespace {

// Where the thread waits. Never destroyed: the thread waits on it while the process exits.
struct TPark {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Parked = false;
};

TPark& Park() {
  static auto* park = new TPark;
  return *park;
}

// The drawing callback of our font's glyph, called by cairo inside the lookup: it reports
// that the cache is held and then waits for good.
cairo_status_t HoldLookup(cairo_scaled_font_t*, unsigned long, cairo_t*, cairo_text_extents_t*) {
  TPark& park = Park();
  std::unique_lock lock(park.Lock);
  park.Parked = true;
  park.Changed.notify_all();
  park.Changed.wait(lock, [] { return false; });
  return CAIRO_STATUS_SUCCESS;
}

// Set on the thread that was said to draw text alone.
thread_local bool tDrawsAlone = false;

}  // namespace

void DrawTextOnThisThreadOnly() { tDrawsAlone = true; }

void KeepCairoGlyphPages() {
  if (tDrawsAlone) return;
  [[maybe_unused]] static const bool held = [] {
    if (cairo_version() >= CAIRO_VERSION_ENCODE(1, 18, 0)) return false;
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, HoldLookup);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &identity, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
      cairo_scaled_font_destroy(font);
      return false;
    }
    // The glyph's extents are what cairo draws the glyph for; the font is the thread's for good.
    std::thread([font] {
      pthread_setname_np(pthread_self(), kCairoGlyphPagesThreadName);
      const cairo_glyph_t glyph{0, 0, 0};
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
    }).detach();
    TPark& park = Park();
    std::unique_lock lock(park.Lock);
    park.Changed.wait(lock, [&] { return park.Parked; });
    return true;
  }();
}

}  // namespace host
