// Loading and freeing forms of many labels: the cost per label must not grow with their
// number in a form (names are checked against an index, removal finds the last component
// at once).

#include <benchmark/benchmark.h>
#include <demo/form1.h>
#include <host/host.h>
#include <host/streaming/form_reader.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Each case handles the same kind of form: range(0) labels in each of range(1) forms, all
// loaded before any is freed, so that sixteen thousand labels in one form compare with ten
// forms of sixteen hundred at the same memory footprint, and the ratio shows how the cost
// grows with the number of labels in one form, not the cache size.
std::vector<std::unique_ptr<host::TForm>> LoadForms(const std::string& text, std::int64_t forms) {
  std::vector<std::unique_ptr<host::TForm>> loaded;
  for (std::int64_t i = 0; i < forms; ++i) loaded.push_back(host::LoadForm(text, "many"));
  return loaded;
}

void Load(benchmark::State& state) {
  demo::RegisterClasses();
  const std::string& text = ManyLabels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::unique_ptr<host::TForm>> forms = LoadForms(text, state.range(1));
    benchmark::DoNotOptimize(forms.data());
    state.PauseTiming();
    forms.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(Load)->Name("load")->Args({1600, 10})->Args({16000, 1})->Unit(benchmark::kMillisecond);

void Free(benchmark::State& state) {
  demo::RegisterClasses();
  const std::string& text = ManyLabels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<host::TForm>> forms = LoadForms(text, state.range(1));
    state.ResumeTiming();
    forms.clear();
  }
}
BENCHMARK(Free)->Name("free")->Args({1600, 10})->Args({16000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
