// The form mode: a form description read from a file, from standard input or built in.

#include <demo/form1.h>
#include <host/controls/timer.h>
#include <host/streaming/form_input.h>
#include <host/streaming/form_reader.h>

#include <cstdio>
#include <memory>

#include "output.h"
#include "scene.h"

namespace relief_render {
namespace {

// The description at path ("-": standard input), read within the input limits.
std::string ReadAll(const std::string& path) {
  if (path == "-") return host::ReadDescription(stdin, "<stdin>");
  try {
    // A file that cannot be read becomes EFailure with the same message. Errors in the description
    // itself arise later, in LoadForm, and pass through unchanged.
    return host::ReadDescriptionFile(path);
  } catch (const host::EDescriptionUnreadable& e) {
    throw EFailure(e.what());
  }
}

}  // namespace

TScene LoadFormScene(const TOptions& options) {
  TScene scene;
  if (options.FormPath.empty()) {
    scene.Form.reset(demo::CreateForm1(nullptr, options.PixelsPerInch));
  } else {
    const std::string text = ReadAll(options.FormPath);
    host::TFormReadOptions read;
    read.PixelsPerInch = options.PixelsPerInch;
    scene.Form = host::LoadForm(text, options.FormPath == "-" ? "<stdin>" : options.FormPath, read);
  }
  // The closures below hold this bare pointer, not the scene, so the scene may be moved while they
  // stay valid. They must not be called once the form is gone.
  host::TForm* form = scene.Form.get();
  // Measured at load, before RunJob fires the timers, so a timer that resizes the form does not
  // change the picture's size.
  scene.Width = form->ClientWidth();
  scene.Height = form->ClientHeight();
  scene.Paint = [form](cairo_t* cr) { form->PaintTo(cr); };
  scene.PaintRows = [form](cairo_t* cr, int top, int bottom) { form->PaintRows(cr, top, bottom); };
  return scene;
}

// Fires the timers in rounds: with timers A and B, two ticks run A, B, A, B. Intervals and the
// Enabled property are not consulted here, and zero or negative ticks fire nothing.
void Tick(host::TForm& form, long ticks) {
  std::vector<host::TTimer*> timers;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* t = dynamic_cast<host::TTimer*>(form.Components(i))) timers.push_back(t);
  for (long n = 0; n < ticks; ++n)
    for (host::TTimer* t : timers) t->Timer();
}

}  // namespace relief_render
