#include "job.h"

#include <sched.h>

#include <cairo.h>
#include <host/graphics/paint_trace.h>
#include <host/output/form_render.h>
#include <host/streaming/form_writer.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "form_state.h"
#include "output.h"
#include "scene.h"

namespace relief_render {
namespace {

// The picture and the trace come from the same paint; with no picture asked for, the
// paint goes to a scratch image.
void PaintAndWrite(const TOptions& o, TScene& scene, int threads) {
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
    const host::TRenderOptions render{scale, scene.Alpha, threads};
    // A trace records one paint in order, so a traced picture is painted whole.
    std::optional<host::TBandPaint> bands;
    if (scene.PaintRows && !o.TracePath) bands = host::TBandPaint{scene.PaintRows, scene.Form->RowsBetweenChildren()};
    if (!host::RenderPicture(scene.Width, scene.Height, o.ImageFormat, render, paint, bytes, error,
                             bands ? &*bands : nullptr))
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

}  // namespace

int CoresAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunJob(const TOptions& o, const TJobRun& run) {
  TScene scene = o.CaptionMode() ? BuildCaptionScene(o) : LoadFormScene(o);
  Tick(*scene.Form, o.Ticks);
  // RELIEF_EXIT_AFTER_LOAD=1: end here, before anything is written, so that a benchmark
  // can measure loading alone (its time and peak memory).
  if (const char* exit = std::getenv("RELIEF_EXIT_AFTER_LOAD"); exit && *exit) return;
  if (o.DumpStatePath) WriteOutput(*o.DumpStatePath, [&](const TTextSink& sink) { WriteFormState(*scene.Form, sink); });
  // A file takes the description piece by piece (a failure leaves it as it was); standard
  // output only once it is whole, so that a form that cannot be written writes nothing.
  if (o.SaveFormPath == kStandardOutput)
    WriteOutput(kStandardOutput, host::WriteForm(*scene.Form));
  else if (!o.SaveFormPath.empty())
    WriteOutput(o.SaveFormPath, [&](const TTextSink& sink) { host::WriteForm(*scene.Form, sink); });
  if (!o.ImagePath.empty() || o.TracePath) PaintAndWrite(o, scene, run.Threads);
  if (run.EndsProcess) {
    // Still reachable, so that a leak checker at exit does not count it.
    static auto* left = new std::vector<TScene>;
    left->push_back(std::move(scene));
  }
}

}  // namespace relief_render
