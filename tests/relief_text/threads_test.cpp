// Labels painted from several threads at once. Eight threads paint labels of their own
// (straight and turned, in several faces and sizes and in other scripts, alone through
// PaintTo and on forms read from descriptions) while a ninth keeps the font caches
// evicting, and every picture
// must be byte for byte the one the same label paints alone on one thread afterwards.
// The threads start together on cold caches: the sizes here are used by no other test.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/core/utf8.h>
#include <host/host.h>
#include <host/output/form_render.h>
#include <host/streaming/form_reader.h>
#include <relief_text/relief_text.h>
#include <relief_text/relief_text_properties.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace relief_text {
namespace {

using namespace host;

struct TLabelSpec {
  const char* Caption;
  const char* Face;
  int Height;
  TFontStyles Style;
  TAngleRange Angle;
  TEffectStyle Effect;
  TColourScheme Scheme;
  bool Opaque;
};

const TLabelSpec kSpecs[] = {
    {"Raised", "Times New Roman", -29, TFontStyles{fsBold}, 0, esRaised, csText, false},
    {"Sunken", "Arial", -23, {}, 0, esSunken, csWindows, true},
    {"Shadow", "Courier New", -17, TFontStyles{fsItalic}, 0, esShadow, csGold, false},
    {"Flying\r\ntwo lines", "System", -15, {}, 0, esFlying, csSteel, false},
    {"Rotate", "Times New Roman", -31, TFontStyles{fsBold}, 30, esRaised, csEmbossed, false},
    {"Combo", "Arial", -37, TFontStyles{fsBold, fsItalic}, 135, esSunken, csText, true},
    {"Engraved", "Liberation Serif", -11, {}, 271, esNone, csGold, false},
    {"Wj fi \u00c6Q", "Courier New", -41, TFontStyles{fsUnderline}, 359, esShadow, csSteel, true},
    {"Tiny", "System", -9, TFontStyles{fsBold}, 3, esFlying, csWindows, false},
    // Text in other scripts: shaped, ordered right to left, in fallback faces, in colour.
    {"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
     "Arial",
     -25,
     {},
     0,
     esRaised,
     csText,
     false},
    {"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", "Times New Roman", -21, {}, 30, esSunken, csGold, false},
    {"\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e",
     "Arial",
     -27,
     {},
     0,
     esShadow,
     csSteel,
     true},
    {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e0a\u0e32\u0e27\u0e42\u0e25\u0e01 \u0e44\u0e17\u0e22",
     "Arial",
     -19,
     {},
     0,
     esFlying,
     csWindows,
     false},
    {"Caf\u00e9 \U0001F600 \U0001F44D", "Arial", -23, {}, 45, esRaised, csEmbossed, false},
};

void Apply(TReliefText& label, const TLabelSpec& s) {
  label.SetCaption(s.Caption);
  label.Font()->SetName(s.Face);
  label.Font()->SetHeight(s.Height);
  label.Font()->SetStyle(s.Style);
  label.SetEffectStyle(s.Effect);
  label.SetColourScheme(s.Scheme);
  label.SetAngle(s.Angle);
  label.SetTransparent(!s.Opaque);
}

using TPicture = std::vector<std::uint8_t>;

TPicture Bytes(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface), height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  TPicture bytes(data, data + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  // The size goes with the bytes, so that pictures of other sizes never compare equal.
  for (const int v : {cairo_image_surface_get_width(surface), height})
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  return bytes;
}

// The label alone, fitted to its caption, drawn by PaintTo onto a grey picture.
TPicture PaintAlone(const TLabelSpec& spec) {
  TReliefText label(nullptr);
  Apply(label, spec);
  const TRect fit = label.CaptionBounds();
  label.SetBounds(0, 0, fit.Right, fit.Bottom);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, fit.Width()), std::max(1, fit.Height()));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  label.PaintTo(cr, -fit.Left, -fit.Top);
  cairo_destroy(cr);
  TPicture bytes = Bytes(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

// A form description holding every label, one below the other.
std::string FormText() {
  std::string text = "object Form1: TForm\n  Width = 520\n  Height = 1100\n  Color = clSilver\n";
  int top = 4;
  for (std::size_t i = 0; i < std::size(kSpecs); ++i) {
    const TLabelSpec& s = kSpecs[i];
    text += "  object Label" + std::to_string(i) + ": TReliefText\n    Left = 8\n    Top = " + std::to_string(top) +
            "\n    Width = 200\n    Height = 70\n    Caption = '" + std::string(Utf8CharPrefix(s.Caption, 6)) +
            "'\n    Font.Name = '" + s.Face + "'\n    Font.Height = " + std::to_string(s.Height) +
            "\n    Angle = " + std::to_string(s.Angle) + "\n  end\n";
    top += 74;
  }
  return text + "end\n";
}

// The form read from its description and drawn into an image of its client area.
TPicture PaintForm(const std::string& text) {
  std::unique_ptr<TForm> form = LoadForm(text, "threads.txt");
  form->HandleNeeded();
  form->Show();
  cairo_surface_t* surface = RenderToImage(*form);
  TPicture bytes = Bytes(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

TEST(Threads, LabelsPaintedAtOnceGiveThePicturesTheyGiveAlone) {
  RegisterClasses();
  constexpr std::size_t kThreads = 8;
  constexpr int kRounds = 12;
  const std::string formText = FormText();
  std::vector<std::vector<TPicture>> alone(kThreads, std::vector<TPicture>(std::size(kSpecs)));
  std::vector<std::vector<TPicture>> forms(kThreads);
  std::atomic<bool> painting = true;

  ::testing::internal::CaptureStderr();
  {
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
          // Each thread goes through the labels in an order of its own.
          for (std::size_t k = 0; k < std::size(kSpecs); ++k) {
            const std::size_t i = (k + t + static_cast<std::size_t>(round)) % std::size(kSpecs);
            TPicture picture = PaintAlone(kSpecs[i]);
            if (round == 0)
              alone[t][i] = std::move(picture);
            else
              EXPECT_TRUE(picture == alone[t][i]) << "thread " << t << " round " << round << " label " << i;
          }
          if (static_cast<std::size_t>(round) % 4 == t % 4) forms[t].push_back(PaintForm(formText));
          // A family no face has: the fallback is noted once, whichever thread asks first.
          TFontFace::Find("No Such Family For Threads", false, false);
        }
      });
    // Meanwhile fonts of many sizes come and go, so that the caches behind the labels'
    // fonts evict while the labels draw with them.
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int height = -200; painting.load(); height = height < -700 ? -200 : height - 1) {
        TLogFont lf;
        lf.SetFaceName(height % 2 ? "Arial" : "Courier New");
        lf.lfHeight = static_cast<std::int16_t>(height);
        lf.lfEscapement = static_cast<std::int16_t>(-height % 3600);
        const HFONT font = TFontResource::Create(lf);
        font->TextWidth("churn");
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
        cairo_t* cr = cairo_create(s);
        font->ScaledFontFor(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
      }
    });
    for (std::size_t t = 0; t < kThreads; ++t) threads[t].join();
    painting = false;
    threads.back().join();
  }
  const std::string notes = ::testing::internal::GetCapturedStderr();

  // The same paints, one at a time on this thread, with the caches as the threads left them.
  const TPicture formAlone = PaintForm(formText);
  for (std::size_t i = 0; i < std::size(kSpecs); ++i) {
    const TPicture picture = PaintAlone(kSpecs[i]);
    ASSERT_GT(picture.size(), 8u);
    for (std::size_t t = 0; t < kThreads; ++t) EXPECT_TRUE(alone[t][i] == picture) << "thread " << t << " label " << i;
  }
  for (std::size_t t = 0; t < kThreads; ++t) {
    EXPECT_EQ(forms[t].size(), 3u);
    for (const TPicture& f : forms[t]) EXPECT_TRUE(f == formAlone) << "thread " << t;
  }
  EXPECT_EQ(notes,
            "relief-text: no installed face for font \"No Such Family For Threads\"; using \"Liberation Sans\" "
            "instead\n");
}

// A grid of labels "Turn", each turned by a number of degrees of its own, touching each
// other row on row.
std::string TurnedGridText() {
  std::string text = "object Form1: TForm\n  Width = 660\n  Height = 700\n";
  for (int i = 0; i < 120; ++i)
    text += "  object Turn" + std::to_string(i) + ": TReliefText\n    Left = " + std::to_string(i % 12 * 54) +
            "\n    Top = " + std::to_string(i / 12 * 48) + "\n    Width = 54\n    Height = 48\n    Caption = 'Turn'\n" +
            "    Angle = " + std::to_string(i * 3) + "\n    Font.Name = 'Arial'\n    Font.Height = -13\n" +
            "    ParentFont = False\n  end\n";
  return text + "end\n";
}

// A large form painted in bands at once on several threads, on cold caches, gives the same
// PNG, byte for byte, as the same form painted whole on one thread afterwards; and the
// bands did go to more than one thread.
TEST(Threads, AFormPaintedInBandsGivesThePictureItGivesWhole) {
  RegisterClasses();
  for (const std::string& text : {FormText(), TurnedGridText()}) {
    std::unique_ptr<TForm> form = LoadForm(text, "bands.txt");
    form->HandleNeeded();
    form->Show();
    const int width = form->ClientWidth(), height = form->ClientHeight();
    ASSERT_GE(static_cast<long long>(width) * height, 256 * 1024) << "too small to be painted in bands";
    std::mutex lock;
    std::set<std::thread::id> painters;
    const TBandPaint bands{[&](cairo_t* cr, int top, int bottom) {
                             {
                               std::lock_guard guard(lock);
                               painters.insert(std::this_thread::get_id());
                             }
                             form->PaintRows(cr, top, bottom);
                           },
                           form->RowsBetweenChildren()};
    const auto whole = [&](cairo_t* cr) { form->PaintTo(cr); };
    TRenderOptions eight;
    eight.Threads = 8;
    std::string banded, alone, error;
    ASSERT_TRUE(RenderPicture(width, height, ifPng, eight, whole, banded, error, &bands)) << error;
    EXPECT_GT(painters.size(), 1u) << "painted on one thread";
    ASSERT_TRUE(RenderPicture(width, height, ifPng, TRenderOptions{}, whole, alone, error)) << error;
    EXPECT_TRUE(banded == alone) << "the banded picture differs";
  }
}

// Threads that each draw in fonts of sizes and angles of their own, thousands of them, so
// that the glyphs cairo keeps for all fonts together overflow what it keeps and it drops
// old fonts' glyphs while other threads look glyphs up in theirs. They must all finish:
// should they stop making progress (threads waiting on each other for good), the test
// fails at once, as the threads can then neither finish nor be joined.
TEST(Threads, ThousandsOfFontsOnEveryThreadNeverStallEachOther) {
  constexpr std::size_t kThreads = 8;
  constexpr int kLabels = 500;
  std::atomic<int> painted = 0;
  std::atomic<bool> done = false;
  std::vector<std::thread> threads;
  std::latch start(kThreads);
  for (std::size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kLabels; ++i) {
        const int n = static_cast<int>(t) * kLabels + i;
        const TLabelSpec spec{"Quick brown fox jumps",
                              n % 2 ? "Arial" : "Times New Roman",
                              -(9 + n % 47),
                              TFontStyles{},
                              static_cast<TAngleRange>(n * 7 % 360),
                              esRaised,
                              csText,
                              false};
        EXPECT_GT(PaintAlone(spec).size(), 8u);
        ++painted;
      }
    });
  std::thread watchdog([&] {
    int last = -1;
    auto since = std::chrono::steady_clock::now();
    while (!done.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int now = painted.load();
      if (now != last) {
        last = now;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(30)) {
        std::fprintf(stderr, "threads stalled for 30 s after %d of %d labels: they wait on each other for good\n", now,
                     static_cast<int>(kThreads) * kLabels);
        std::_Exit(1);
      }
    }
  });
  for (std::thread& t : threads) t.join();
  done = true;
  watchdog.join();
  EXPECT_EQ(painted.load(), static_cast<int>(kThreads) * kLabels);
}

}  // namespace
}  // namespace relief_text
