// Painting on several threads at once: each thread paints a demonstration form of its own,
// with the fonts, faces and glyph caches behind them shared. Google Benchmark reports the
// wall time per paint over all threads, so with 8 threads that run in parallel a paint
// takes an eighth of the time it takes on one; threads that took turns would take as long.

#include <benchmark/benchmark.h>
#include <demo/form1.h>
#include <host/host.h>

#include <memory>

namespace {

void ThreadsPaint(benchmark::State& state) {
  // A form of this thread's own, made and painted once before the timing starts.
  thread_local std::unique_ptr<demo::TForm1> form;
  if (!form) {
    form.reset(demo::CreateForm1(nullptr));
    form->HandleNeeded();
    form->Show();
  }
  form->PaintAll();
  for (auto _ : state) form->PaintAll();
}
BENCHMARK(ThreadsPaint)->Name("full-paint-threads")->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
