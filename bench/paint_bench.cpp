// Paint benchmarks: a full paint of the demonstration form into its surface, one sundial
// tick (two immediate repaints), and a baseline that draws the same 48 text runs (16
// captions, three colours each) straight with cairo into a surface of the same size. The
// run ends with the ratios between them.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <demo/form1.h>
#include <host/graphics/paint_trace.h>
#include <host/graphics/winapi.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <relief_text/relief_text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace host;
using namespace relief_text;

// The demonstration form, loaded from its description, shown, with its surface.
demo::TForm1& Form() {
  static std::unique_ptr<demo::TForm1> form = [] {
    std::unique_ptr<demo::TForm1> f(demo::CreateForm1(nullptr));
    f->HandleNeeded();
    f->Show();
    return f;
  }();
  return *form;
}

void FullPaint(benchmark::State& state) {
  demo::TForm1& form = Form();
  form.PaintAll();  // the first paint builds fonts and glyph tables
  const int matches = TFontFace::MatchCount(), instances = TFontResource::InstanceCount();
  for (auto _ : state) form.PaintAll();
  if (TFontFace::MatchCount() != matches || TFontResource::InstanceCount() != instances)
    state.SkipWithError("a paint after the first matched or built a font");
}
BENCHMARK(FullPaint)->Name("full-paint");

void SundialTick(benchmark::State& state) {
  demo::TForm1& form = Form();
  form.PaintAll();
  for (auto _ : state) form.Timer1Timer(form.Timer1);
}
BENCHMARK(SundialTick)->Name("sundial-tick");

// The 48 runs: each label's caption at its three layers, where the form's paint draws it
// (taken from the trace of one paint) and in the layer's colour. X, Y is the top-left
// corner of the run's first cell in the form's client area; a turned run turns about it.
// Clip is what the paint clips the run to: the label's bounds within the client area,
// and for a DrawText call its rectangle as well.
struct TRun {
  double X, Y, AngleRadians;
  TRgb Colour;
  TRect Clip;
  HFONT Font;
  std::string Text;
};

TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// The runs of one paint of the form, or an empty list with error set when a call cannot be
// expressed as a run: only single lines, left-aligned at their rectangle's top, are.
std::vector<TRun> Runs(std::string& error) {
  TPaintTrace trace;
  cairo_surface_destroy(RenderToImage(Form(), &trace));
  const TRect client{0, 0, Form().ClientRect().Width(), Form().ClientRect().Height()};
  std::vector<TRun> runs;
  std::map<std::string, double> angles;  // by control: the escapement of its last font
  for (const TTraceRecord& r : trace.Records()) {
    if (r.Op == opCreateFontIndirect) angles[r.Control] = CreateFontIndirect(&r.Font)->EscapementRadians();
    if (r.Op != opDrawText && r.Op != opTextOut) continue;
    auto* label = dynamic_cast<TReliefText*>(Form().FindComponent(r.Control));
    if (!label) {
      error = "a run drawn by \"" + r.Control + "\", which is no label";
      return {};
    }
    const HFONT font = label->Font()->Handle();
    const TRect bounds{label->Left(), label->Top(), label->Left() + label->Width(), label->Top() + label->Height()};
    TRun run{0, 0, angles[r.Control], ColorToRgbBytes(r.Colour), Intersect(bounds, client), font, r.Text};
    if (r.Op == opTextOut) {
      run.X = label->Left() + r.X;
      run.Y = label->Top() + r.Y;
    } else {
      const unsigned layout = r.Format & ~static_cast<unsigned>(DT_EXPANDTABS | DT_WORDBREAK);
      // Word breaks come only at spaces: a caption without one, or one that fits, is one line.
      const bool oneLine = r.Text.find(' ') == std::string::npos || font->TextWidth(r.Text) <= r.Rect.Width();
      if (layout != (DT_LEFT | DT_TOP) || r.Text.find_first_of("\r\n\t&") != std::string::npos || !oneLine ||
          run.AngleRadians != 0) {
        error = label->Name() + ": a DrawText call that is not one plain line";
        return {};
      }
      run.X = label->Left() + r.Rect.Left;
      run.Y = label->Top() + r.Rect.Top;
      run.Clip = Intersect(run.Clip, TRect{static_cast<int>(run.X), static_cast<int>(run.Y),
                                           label->Left() + r.Rect.Right, label->Top() + r.Rect.Bottom});
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

void CairoBaseline(benchmark::State& state) {
  std::string error;
  const std::vector<TRun> runs = Runs(error);
  if (runs.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // One face and size for every run, set once, as the form's labels all share one font.
  const HFONT font = runs.front().Font;
  for (const TRun& run : runs)
    if (run.Font != font) {
      state.SkipWithError("the runs use more than one font");
      return;
    }
  const TRect client = Form().ClientRect();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.Width(), client.Height());
  const TRgb back = ColorToRgbBytes(Form().Color());
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, back.R / 255.0, back.G / 255.0, back.B / 255.0);
    cairo_paint(cr);
    cairo_set_font_face(cr, font->Face()->CairoFace());
    cairo_set_font_size(cr, font->EmPixels());
    for (const TRun& run : runs) {
      cairo_save(cr);
      cairo_translate(cr, run.X, run.Y);
      cairo_rotate(cr, -run.AngleRadians);
      cairo_set_source_rgb(cr, run.Colour.R / 255.0, run.Colour.G / 255.0, run.Colour.B / 255.0);
      cairo_move_to(cr, 0, font->Ascent());
      cairo_show_text(cr, run.Text.c_str());
      cairo_restore(cr);
    }
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  state.counters["runs"] = static_cast<double>(runs.size());
}
BENCHMARK(CairoBaseline)->Name("cairo-baseline");

// Keeps the median real time of every benchmark over its repetitions for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain tables: the ratio lines that follow must start at the beginning of a line.
  TRatioReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && ((run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") ||
                                  (run.run_type == Run::RT_Iteration && run.repetitions <= 1)))
        Times[run.run_name.str()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// The 48 runs as cairo-text and floor-render read them (the format: bench/runs_file.h).
bool WriteRuns(const char* path) {
  std::string error;
  const std::vector<TRun> runs = Runs(error);
  if (runs.empty()) {
    std::fprintf(stderr, "relief-bench: %s\n", error.c_str());
    return false;
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  const TRect client = Form().ClientRect();
  const TRgb back = ColorToRgbBytes(Form().Color());
  std::fprintf(out, "%d %d %d %d %d\n", client.Width(), client.Height(), back.R, back.G, back.B);
  for (const TRun& run : runs) {
    const TFontFace& face = *run.Font->Face();
    std::fprintf(out, "%g\t%g\t%.17g\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%.17g\t%d\t%s\t%s\n", run.X, run.Y,
                 run.AngleRadians, run.Colour.R, run.Colour.G, run.Colour.B, run.Clip.Left, run.Clip.Top,
                 run.Clip.Right, run.Clip.Bottom, face.Family().c_str(), face.Bold(), face.Italic(),
                 run.Font->EmPixels(), run.Font->Ascent(), face.File().c_str(), run.Text.c_str());
  }
  return std::fclose(out) == 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-runs") return WriteRuns(argv[2]) ? 0 : 1;
  // Unless told otherwise: repetitions in random interleaved order, so that the figures of
  // one ratio are taken side by side on a machine that is busy with other work.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=12", interleave = "--benchmark_enable_random_interleaving=true",
              aggregates = "--benchmark_report_aggregates_only=true", minTime = "--benchmark_min_time=0.05";
  bool told = false;
  for (int i = 1; i < argc; ++i) told |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!told) args.insert(args.begin() + 1, {repetitions.data(), interleave.data(), aggregates.data(), minTime.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::cout.flush();
  auto time = [&](const char* name) {
    const auto it = reporter.Times.find(name);
    return it == reporter.Times.end() ? 0.0 : it->second;
  };
  // scale: what b is multiplied by (ten times 1,600 labels against 16,000).
  auto ratio = [&](const char* label, const char* a, const char* b, double scale = 1) {
    const double ta = time(a), tb = time(b) * scale;
    if (ta > 0 && tb > 0) std::printf("ratio %s: %.2f\n", label, ta / tb);
  };
  ratio("full-paint/cairo-baseline", "full-paint", "cairo-baseline");
  // Wall time per paint with eight threads painting forms of their own against one: 0.125
  // when they run fully in parallel, 1 when they take turns.
  ratio("full-paint-8-threads/full-paint-1-thread", "full-paint-threads/real_time/threads:8",
        "full-paint-threads/real_time/threads:1");
  ratio("sundial-tick/full-paint", "sundial-tick", "full-paint");
  ratio("rotated-360-angles/rotated-one-angle", "rotated-360-angles", "rotated-one-angle");
  // One form of 16,000 labels against ten forms of 1,600.
  ratio("load-16000/load-1600", "load/16000/1", "load/1600/10");
  ratio("free-16000/free-1600", "free/16000/1", "free/1600/10");
  ratio("shaped-caption/latin-caption", "shaped-caption", "latin-caption");
  return 0;
}
