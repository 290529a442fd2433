// Laying out text: a Latin caption of 40 characters, which takes the plain layout, against a
// mixed one of the same length (Latin, Hebrew, Arabic, Devanagari, ideographs and an emoji),
// which is shaped, ordered and drawn in fallback faces. Both warm, as a label lays out its
// caption at every paint: faces are open, fallback orders sorted, and the mixed caption's
// layout is the one kept from the last call. shaped-caption-cold lays out a different mixed
// caption each time, 1,024 of them in turn, so that no layout or shaped run is kept from
// before: what shaping itself costs.

#include <benchmark/benchmark.h>
#include <host/graphics/glyph_run.h>
#include <host/graphics/winapi.h>

#include <string>
#include <vector>

namespace {

using namespace host;

HFONT CaptionFont() {
  TLogFont lf;
  lf.lfHeight = -27;
  lf.lfWeight = FW_BOLD;
  lf.SetFaceName("Times New Roman");
  return CreateFontIndirect(&lf);
}

void LayOut(benchmark::State& state, const std::string& utf8) {
  const HFONT font = CaptionFont();
  const std::u32string text = DecodeUtf8Text(utf8);
  if (text.size() != 40) state.SkipWithError("the captions are 40 code points long");
  LayoutGlyphLine(*font, text);  // the first layout opens faces and sorts fallbacks
  for (auto _ : state) benchmark::DoNotOptimize(LayoutGlyphLine(*font, text).Width);
}

void LatinCaption(benchmark::State& state) { LayOut(state, "Relief text in raised and sunken letters"); }
BENCHMARK(LatinCaption)->Name("latin-caption");

const char* const kMixed =
    "Relief \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u0939\u093F\u0928\u094D\u0926\u0940 "
    "\u4E2D\u6587\u6807\u7B7E \U0001F600 text ok!";

void ShapedCaption(benchmark::State& state) { LayOut(state, kMixed); }
BENCHMARK(ShapedCaption)->Name("shaped-caption");

void ShapedCaptionCold(benchmark::State& state) {
  const HFONT font = CaptionFont();
  // The mixed caption with its last four Latin letters and its ideographs varied.
  std::vector<std::u32string> captions;
  const std::u32string base = DecodeUtf8Text(kMixed);
  for (char32_t i = 0; i < 1024; ++i) {
    std::u32string text = base;
    text[29] = U'\u4E00' + i;
    text[36] = U'a' + i % 26;
    text[37] = U'a' + i / 26 % 26;
    captions.push_back(text);
  }
  for (const std::u32string& text : captions) LayoutGlyphLine(*font, text);  // faces open, orders sorted
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LayoutGlyphLine(*font, captions[next]).Width);
    next = (next + 1) % captions.size();
  }
}
BENCHMARK(ShapedCaptionCold)->Name("shaped-caption-cold");

}  // namespace
