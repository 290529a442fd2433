// Paint benchmarks: a full paint of the demonstration form into its surface, one sundial
// tick (two immediate repaints), and a baseline that draws the same 48 text runs (16
// captions, three colours each) straight with cairo into a surface of the same size. The
// run ends with the ratios between them.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <demo/form1.h>
#include <host/host.h>
#include <relief_text/relief_text.h>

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

// The 48 runs: each label's caption at its three layer offsets in its three colours, turned
// by its angle, drawn with cairo's own text call in the same face.
struct TRun {
  double X, Y, AngleRadians;
  TRgb Colour;
  std::string Text;
};

std::vector<TRun> Runs(int& ascent, cairo_font_face_t*& face, double& size) {
  std::vector<TRun> runs;
  for (int i = 0; i < Form().ControlCount(); ++i) {
    auto* label = dynamic_cast<TReliefText*>(Form().Controls(i));
    if (!label) continue;
    const HFONT font = label->Font()->Handle();
    ascent = font->Ascent();
    face = font->Face()->CairoFace();
    size = font->EmPixels();
    const TDirectionOffset h = DirectionOffset(label->DirectionHighlight());
    const TDirectionOffset s = DirectionOffset(label->DirectionShadow());
    const int dh = label->DepthHighlight(), ds = label->DepthShadow();
    const int shift = std::min({dh * h.dx, dh * h.dy, ds * s.dx, ds * s.dy, 0});
    const TPoint offsets[3] = {
        {ds * s.dx - shift, ds * s.dy - shift}, {dh * h.dx - shift, dh * h.dy - shift}, {-shift, -shift}};
    const TColor colours[3] = {label->ColourShadow(), label->ColourHighlight(), label->Font()->Color()};
    for (int layer = 0; layer < 3; ++layer)
      runs.push_back(TRun{
          static_cast<double>(label->Left() + offsets[layer].X), static_cast<double>(label->Top() + offsets[layer].Y),
          label->Angle() * std::numbers::pi / 180.0, ColorToRgbBytes(colours[layer]), label->Caption()});
  }
  return runs;
}

void CairoBaseline(benchmark::State& state) {
  int ascent = 0;
  cairo_font_face_t* face = nullptr;
  double size = 0;
  const std::vector<TRun> runs = Runs(ascent, face, size);
  const TRect client = Form().ClientRect();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.Width(), client.Height());
  const TRgb back = ColorToRgbBytes(Form().Color());
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, back.R / 255.0, back.G / 255.0, back.B / 255.0);
    cairo_paint(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    for (const TRun& run : runs) {
      cairo_save(cr);
      cairo_translate(cr, run.X, run.Y);
      cairo_rotate(cr, -run.AngleRadians);
      cairo_set_source_rgb(cr, run.Colour.R / 255.0, run.Colour.G / 255.0, run.Colour.B / 255.0);
      cairo_move_to(cr, 0, ascent);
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

// The 48 runs as cairo-text reads them: the background, then one tab-separated line per run.
bool WriteRuns(const char* path) {
  int ascent = 0;
  cairo_font_face_t* face = nullptr;
  double size = 0;
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  const TRect client = Form().ClientRect();
  const TRgb back = ColorToRgbBytes(Form().Color());
  std::fprintf(out, "%d %d %d %d %d\n", client.Width(), client.Height(), back.R, back.G, back.B);
  std::size_t at = 0;
  const std::vector<TRun> runs = Runs(ascent, face, size);
  for (int i = 0; i < Form().ControlCount(); ++i) {
    auto* label = dynamic_cast<TReliefText*>(Form().Controls(i));
    if (!label) continue;
    const HFONT font = label->Font()->Handle();
    for (int layer = 0; layer < 3 && at < runs.size(); ++layer, ++at) {
      const TRun& run = runs[at];
      std::fprintf(out, "%g\t%g\t%.17g\t%d\t%d\t%d\t%s\t%d\t%d\t%g\t%d\t%s\n", run.X, run.Y, run.AngleRadians,
                   run.Colour.R, run.Colour.G, run.Colour.B, font->Face()->Family().c_str(), font->Face()->Bold(),
                   font->Face()->Italic(), font->EmPixels(), font->Ascent(), run.Text.c_str());
    }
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
  ratio("sundial-tick/full-paint", "sundial-tick", "full-paint");
  ratio("rotated-360-angles/rotated-one-angle", "rotated-360-angles", "rotated-one-angle");
  // One form of 16,000 labels against ten forms of 1,600.
  ratio("load-16000/load-1600", "load/16000/1", "load/1600/10");
  ratio("free-16000/free-1600", "free/16000/1", "free/1600/10");
  return 0;
}
