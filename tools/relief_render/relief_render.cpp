// relief-render: loads a form description without a window (the built-in demonstration
// form, a file, or standard input), or builds one relief-text caption, fires the timers,
// and writes the results: a picture, a description, the state, the drawing calls.
// Exit codes: 0 on success, 2 for a bad command line, a bad form description, input that
// cannot be read or an output that cannot be written, 1 when the host fails otherwise (a
// timer that cannot be had). Each error is one line on standard error.

#include <cairo.h>
#include <demo/form1.h>
#include <host/core/message_text.h>
#include <host/core/notes.h>
#include <host/graphics/paint_trace.h>
#include <host/output/form_render.h>
#include <host/streaming/form_lexer.h>
#include <host/streaming/form_writer.h>
#include <relief_text/version.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

#include "command_line.h"
#include "form_state.h"
#include "output.h"
#include "scene.h"

namespace relief_render {
namespace {

// The picture and the trace come from the same paint; with no picture asked for, the
// paint goes to a scratch image.
void PaintAndWrite(const TOptions& o, TScene& scene) {
  host::TPaintTrace trace;
  auto paint = [&](cairo_t* cr) {
    if (!o.TracePath) return scene.Paint(cr);
    host::TPaintTraceScope scope(trace, host::CanvasNamesUnder(*scene.Form));
    scene.Paint(cr);
  };
  if (!o.ImagePath.empty()) {
    std::string bytes, error;
    // --width and --height scale the picture to that side.
    double scale = o.Scale;
    if (o.Width || o.Height) {
      const int side = o.Width ? scene.Width : scene.Height;
      if (side <= 0) throw EFailure(std::string(o.Width ? "--width" : "--height") + ": the picture is empty");
      scale = static_cast<double>(o.Width ? *o.Width : *o.Height) / side;
    }
    const host::TRenderOptions render{scale, scene.Alpha};
    if (!host::RenderPicture(scene.Width, scene.Height, o.ImageFormat, render, paint, bytes, error))
      throw EFailure(o.ImagePath + ": " + error);
    WriteOutput(o.ImagePath, bytes);
  } else if (o.TracePath) {
    cairo_surface_t* scratch =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, scene.Width), std::max(1, scene.Height));
    cairo_t* cr = cairo_create(scratch);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
  }
  if (o.TracePath) {
    std::ostringstream json;
    trace.WriteJson(json);
    WriteOutput(*o.TracePath, json.str());
  }
}

int Run(const TOptions& o) {
  if (o.Help) {
    WriteOutput(kStandardOutput, HelpText());
    return 0;
  }
  if (o.Version) {
    WriteOutput(kStandardOutput, "relief-render " RELIEF_TEXT_VERSION_STRING "\n");
    return 0;
  }
  if (o.ListProperties) {
    WriteOutput(kStandardOutput, PropertyListText());
    return 0;
  }
  host::SetNotesSilenced(o.Quiet);
  TScene scene = o.CaptionMode() ? BuildCaptionScene(o) : LoadFormScene(o);
  Tick(*scene.Form, o.Ticks);
  // RELIEF_EXIT_AFTER_LOAD=1: end here, before anything is written, so that a benchmark
  // can measure loading alone (its time and peak memory).
  if (const char* exit = std::getenv("RELIEF_EXIT_AFTER_LOAD"); exit && *exit) return 0;
  if (o.DumpStatePath) WriteOutput(*o.DumpStatePath, [&](const TTextSink& sink) { WriteFormState(*scene.Form, sink); });
  // A file takes the description piece by piece (a failure leaves it as it was); standard
  // output only once it is whole, so that a form that cannot be written writes nothing.
  if (o.SaveFormPath == kStandardOutput)
    WriteOutput(kStandardOutput, host::WriteForm(*scene.Form));
  else if (!o.SaveFormPath.empty())
    WriteOutput(o.SaveFormPath, [&](const TTextSink& sink) { host::WriteForm(*scene.Form, sink); });
  if (!o.ImagePath.empty() || o.TracePath) PaintAndWrite(o, scene);
  return 0;
}

}  // namespace
}  // namespace relief_render

int main(int argc, char** argv) {
  using namespace relief_render;
  // A file size limit makes a write fail (and the file be removed) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  demo::RegisterClasses();
  try {
    return Run(ParseCommandLine(argc, argv));
  } catch (const EUsage& e) {
    // A message that ends in a question ("did you mean ...?") takes no full stop.
    const std::string message = host::EscapeControls(e.what());
    std::fprintf(stderr, "relief-render: %s%s Try 'relief-render --help'.\n", message.c_str(),
                 message.ends_with('?') ? "" : ".");
    return 2;
  } catch (const EFailure& e) {
    std::fprintf(stderr, "relief-render: %s\n", host::EscapeControls(e.what()).c_str());
    return 2;
  } catch (const host::EFormError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "relief-render: %s\n", host::EscapeControls(e.what()).c_str());
    return 1;
  }
}
