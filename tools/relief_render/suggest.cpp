/*
 * Turns a mistyped name into a clause to append to a message: DidYouMean takes the closest known
 * names from NearestNames, which measures each with EditDistance, and words them.
 */
#include "suggest.h"

#include <algorithm>
#include <cctype>

namespace relief_render {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  // Three rows of the optimal string alignment table: two back, one back, this one.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // Row 0: reaching j letters from nothing takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // A swap adds one edit to the cell two rows and two columns back: "el" to "le" costs 1, not
      // 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    // After both swaps previous is the row just filled and current the oldest, free to overwrite.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::vector<std::string> NearestNames(std::string_view given, const std::vector<std::string>& names) {
  // Three to eight letters allow 2 edits, nine allow 3, two allow 1, one or none 0; the guard
  // keeps the unsigned subtraction from wrapping.
  const std::size_t limit =
      std::min(std::max<std::size_t>(2, given.size() / 3), given.size() - (given.empty() ? 0 : 1));
  std::size_t best = limit + 1;
  std::vector<std::string> nearest;
  for (const std::string& name : names) {
    const std::size_t d = EditDistance(given, name);
    if (d > best || d > limit) continue;
    // A closer name drops those gathered so far; ties stay.
    if (d < best) nearest.clear();
    best = d;
    if (std::find(nearest.begin(), nearest.end(), name) == nearest.end()) nearest.push_back(name);
  }
  return nearest;
}

std::string DidYouMean(std::string_view given, const std::vector<std::string>& names, std::string_view prefix) {
  const std::vector<std::string> nearest = NearestNames(given, names);
  if (nearest.empty()) return {};
  std::string text = "; did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
    text += "'" + std::string(prefix) + nearest[i] + "'";
  }
  return text + "?";
}

}  // namespace relief_render
