// Loading and freeing forms of many labels: the cost per label must not grow with their
// number (names are checked against an index, removal finds the last component at once).

#include <benchmark/benchmark.h>
#include <demo/form1.h>
#include <host/host.h>
#include <host/streaming/form_reader.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A form of count labels on a grid, each with a few stored values of its own.
const std::string& ManyLabels(int count) {
  static std::map<int, std::string> texts;
  std::string& text = texts[count];
  if (!text.empty()) return text;
  text = "object Form1: TForm\n  Width = 800\n  Height = 600\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "  object ReliefText" + n + ": TReliefText\n    Left = " + std::to_string(i % 40 * 20) +
            "\n    Top = " + std::to_string(i / 40 % 30 * 20) + "\n    Caption = 'Label " + n +
            "'\n    EffectStyle = esSunken\n  end\n";
  }
  text += "end\n";
  return text;
}

void Load(benchmark::State& state) {
  demo::RegisterClasses();
  const std::string& text = ManyLabels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<host::TForm> form = host::LoadForm(text, "many");
    benchmark::DoNotOptimize(form.get());
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(Load)->Name("load")->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);

void Free(benchmark::State& state) {
  demo::RegisterClasses();
  const std::string& text = ManyLabels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<host::TForm> form = host::LoadForm(text, "many");
    state.ResumeTiming();
    form.reset();
  }
}
BENCHMARK(Free)->Name("free")->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
