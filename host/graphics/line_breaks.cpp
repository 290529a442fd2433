/*
 * Sets the break flags in two passes over the text. The first takes each pair of neighbours and
 * allows a break where either is ideographic, unless a blank, punctuation or a grapheme cluster
 * forbids it. The second hands each unbroken run of Thai to libthai, through functions resolved
 * once per process, and adds what it finds to the same flags. Without the library the Thai pass
 * adds nothing.
 */
#include "host/graphics/line_breaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <mutex>
#include <span>
#include <string>

#include "host/graphics/shared_library.h"
#include "host/graphics/unicode_text.h"

namespace host {
namespace {

bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Closing punctuation, stops, small marks of iteration and length: never first on a line.
bool NoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U")]},.:;!?%\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF05\u300D\u300F\uFF09\u3015\u3011\u3009\u300B"
      U"\u3017\u3019\u301B\u301E\u301F\uFF3D\uFF5D\u30FB\u3005\u303B\u309D\u309E\u30FD\u30FE\u309B\u309C";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Opening punctuation: never last on a line.
bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kOpening =
      U"([{\u300C\u300E\uFF08\u3014\u3010\u3008\u300A\u3016\u3018\u301A\u301D\uFF3B\uFF5B";
  return kOpening.find(c) != std::u32string_view::npos;
}

struct TLibThai {
  decltype(&th_brk_new) brk_new = nullptr;
  decltype(&th_brk_wc_find_breaks) brk_wc_find_breaks = nullptr;
  ThBrk* Breaker = nullptr;  // the shared dictionary breaker; calls on it are serialised
  std::mutex Mutex;
};

TLibThai* LibThai() {
  // The initialiser runs once even when several threads arrive together, and a failure stays as
  // null, so later calls do not try to load the library again.
  static TLibThai* api = []() -> TLibThai* {
    const TSharedLibrary* lib = TSharedLibrary::Load("libthai.so.0", "Thai text wraps at its blanks only");
    if (!lib) return nullptr;
    static TLibThai table;
    if (!lib->Resolve(table.brk_new, "th_brk_new") || !lib->Resolve(table.brk_wc_find_breaks, "th_brk_wc_find_breaks"))
      return nullptr;
    table.Breaker = table.brk_new(nullptr);
    return table.Breaker ? &table : nullptr;
  }();
  return api;
}

// Marks the breaks libthai finds between the words of text[start, end), a run of Thai.
void ThaiBreaks(std::u32string_view text, std::size_t start, std::size_t end, std::vector<bool>& breaks) {
  TLibThai* thai = LibThai();
  if (!thai) return;
  const std::wstring run(text.begin() + static_cast<std::ptrdiff_t>(start),
                         text.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<int> positions(run.size() + 1);
  int count = 0;
  {
    const std::lock_guard lock(thai->Mutex);
    count = thai->brk_wc_find_breaks(thai->Breaker, run.c_str(), positions.data(), positions.size());
  }
  // A negative count becomes an empty span. Positions count from the start of the run, so 0 and
  // the run's length, its two ends, are dropped and the rest shifted: with start 5, position 3
  // sets breaks[8].
  for (const int at : std::span(positions.data(), static_cast<std::size_t>(std::max(count, 0))))
    if (at > 0 && static_cast<std::size_t>(at) < run.size()) breaks[start + static_cast<std::size_t>(at)] = true;
}

}  // namespace

std::vector<bool> BreakOpportunities(std::u32string_view text) {
  std::vector<bool> breaks(text.size(), false);
  // Starts at 1 because each step reads text[i - 1]; the flag of the first code point thus stays
  // false.
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char32_t before = text[i - 1], c = text[i];
    if (!IsIdeographic(before) && !IsIdeographic(c)) continue;
    if (before == U' ' || c == U' ' || before == U'\t' || c == U'\t') continue;  // blanks break as blanks
    if (NoBreakBefore(c) || NoBreakAfter(before) || !IsGraphemeBoundary(text, i)) continue;
    breaks[i] = true;
  }
  for (std::size_t i = 0; i < text.size();) {
    if (!IsThai(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsThai(text[end])) ++end;
    ThaiBreaks(text, i, end, breaks);
    i = end;
  }
  return breaks;
}

}  // namespace host
