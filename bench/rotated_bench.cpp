// Painting many turned labels: 360 labels at 360 distinct angles against the same labels
// all at one angle. Each label's turned font keeps its rendered glyphs, so the distinct
// angles must not cost glyph rendering on every paint.

#include <benchmark/benchmark.h>
#include <demo/form1.h>
#include <host/host.h>
#include <host/streaming/form_reader.h>

#include <memory>
#include <string>

namespace {

constexpr int kLabels = 360;

// kLabels labels on an 18 x 20 grid; label i is turned by angleOf(i) degrees.
std::unique_ptr<host::TForm> TurnedLabels(int (*angleOf)(int)) {
  demo::RegisterClasses();
  std::string text = "object Form1: TForm\n  Width = 1000\n  Height = 1000\n";
  for (int i = 0; i < kLabels; ++i)
    text += "  object ReliefText" + std::to_string(i) + ": TReliefText\n    Left = " + std::to_string(i % 18 * 54) +
            "\n    Top = " + std::to_string(i / 18 * 48) +
            "\n    Width = 54\n    Height = 48\n    Caption = 'Turn'\n    Angle = " + std::to_string(angleOf(i)) +
            "\n    Font.Name = 'Arial'\n    Font.Height = -15\n    ParentFont = False\n  end\n";
  text += "end\n";
  std::unique_ptr<host::TForm> form = host::LoadForm(text, "turned");
  form->HandleNeeded();
  form->Show();
  form->PaintAll();  // the first paint builds the fonts
  return form;
}

void Paint(benchmark::State& state, int (*angleOf)(int)) {
  std::unique_ptr<host::TForm> form = TurnedLabels(angleOf);
  for (auto _ : state) form->PaintAll();
}

BENCHMARK_CAPTURE(Paint, distinct, [](int i) { return i; })->Name("rotated-360-angles");
BENCHMARK_CAPTURE(Paint, one, [](int) { return 30; })->Name("rotated-one-angle");

}  // namespace
