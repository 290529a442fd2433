// Character properties and grapheme clusters: where text may be cut, which text the plain
// layout may draw, and which clusters are emoji.

#include <gtest/gtest.h>
#include <host/graphics/unicode_text.h>
#include <host/host.h>

#include <algorithm>
#include <string>

namespace host {
namespace {

std::string Repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// A cut at 255 code points backs off to the last grapheme boundary at or before it.
TEST(UnicodeText, GraphemePrefixBacksOffRatherThanSplitACluster) {
  const std::string a254 = Repeat("a", 254);
  const struct {
    const char* Name;
    std::string Text;
    std::string Kept;
  } cases[] = {
      {"AccentAfterTheCut", a254 + "e\xCC\x81", a254},                  // e + U+0301
      {"PrecomposedFits", a254 + "\xC3\xA9" + "x", a254 + "\xC3\xA9"},  // é is one code point
      {"CrLf", a254 + "\r\n", a254},                                    // CR LF is one cluster
      {"SkinTone", a254 + "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", a254},    // 👍 + U+1F3FD
      {"ZwjSequence", Repeat("a", 252) + "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
       Repeat("a", 252)},                                                     // 👨‍👩‍👧 across the cut
      {"Flag", Repeat("a", 254) + "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", a254},  // 🇫🇷
      {"TwoFlagsSplitBetween", Repeat("a", 253) + "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
       Repeat("a", 253) + "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
      {"HangulJamo", a254 + "\xE1\x84\x80\xE1\x85\xA1", a254},      // L + V
      {"DevanagariSign", a254 + "\xE0\xA4\xB9\xE0\xA4\xBF", a254},  // ह + ि
      {"PlainLetters", Repeat("a", 300), Repeat("a", 255)},
      {"Short", "e\xCC\x81", "e\xCC\x81"},
      {"OneClusterLongerThanTheLimit", "e" + Repeat("\xCC\x81", 300), "e" + Repeat("\xCC\x81", 254)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(std::string(GraphemePrefix(c.Text, 255)), c.Kept);
  }
}

TEST(UnicodeText, GraphemeBoundariesFollowTheExtendedClusterRules) {
  const struct {
    std::u32string Text;
    std::vector<std::size_t> Ends;  // the end of each cluster
  } cases[] = {
      {U"ab", {1, 2}},
      {U"e\u0301x", {2, 3}},
      {U"\r\nx", {2, 3}},
      {U"\n\u0301", {1, 2}},                          // a mark after a control stands alone
      {U"\u0915\u094D\u0937", {3}},                   // क + virama + ष: one conjunct (GB9c)
      {U"\u0915\u093C\u200D\u094D\u0915", {5}},       // nukta and ZWJ inside a conjunct
      {U"\u0995\u09CD\u09B7\u09BE", {4}},             // Bengali conjunct with its vowel sign
      {U"\u0915\u0941\u094D\u0937", {3, 4}},          // a vowel sign (class 0) ends the conjunct
      {U"a\u094D\u0937", {2, 3}},                     // a virama after a letter of no conjunct
      {U"\u0915\u094D\u0E01", {2, 3}},                // nor does it join a consonant of Thai
      {U"\u0915\u094D\u0B15", {3}},                   // the consonant may be of another conjunct script
      {U"\u0600\u0661\u0662", {2, 3}},                // a prepended number sign joins what follows (GB9b)
      {U"a\u0600\n", {1, 2, 3}},                      // but not a control, nor what comes before it
      {U"\u0E01\u0E33\u0E01", {2, 3}},                // Thai sara am is a spacing mark
      {U"\u1000\u102B", {1, 2}},                      // a Myanmar vowel sign that stands alone
      {U"\U0001F468\u09BE\u200D\U0001F469", {4}},     // a length mark extends, as a pictograph's mark
      {U"\U0001F468\u0903\u200D\U0001F469", {3, 4}},  // a spacing mark does not
      {U"\U0001F468\u200D\U0001F469x", {3, 4}},       // ZWJ between pictographs
      {U"a\u200D\U0001F469", {2, 3}},                 // ZWJ after a letter joins nothing
      {U"\U0001F1EB\U0001F1F7\U0001F1E9", {2, 3}},    // regional indicators pair up
      {U"\u1100\u1161\u11A8\u1100", {3, 4}},          // L V T, then L
      {U"\uAC00\u11A8\uAC01", {2, 3}},                // LV T, then LVT
      {U"\u0E01\u0E34\u0E01", {2, 3}},                // Thai vowel sign above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << &c - cases << ", " << c.Text.size() << " code points");
    std::vector<std::size_t> ends;
    for (std::size_t pos = 0; pos < c.Text.size(); pos = GraphemeEnd(c.Text, pos))
      ends.push_back(GraphemeEnd(c.Text, pos));
    EXPECT_EQ(ends, c.Ends);
    // Walked back from the end, GraphemeStart stops at the same boundaries, and from inside
    // a cluster it goes to the cluster's start.
    std::vector<std::size_t> starts{c.Text.size()};
    for (std::size_t pos = c.Text.size(); pos > 0;) starts.insert(starts.begin(), pos = GraphemeStart(c.Text, pos));
    std::vector<std::size_t> boundaries{0};
    boundaries.insert(boundaries.end(), c.Ends.begin(), c.Ends.end());
    EXPECT_EQ(starts, boundaries);
    for (std::size_t pos = 1; pos < c.Text.size(); ++pos) {
      const std::size_t expected = *(std::upper_bound(boundaries.begin(), boundaries.end(), pos - 1) - 1);
      EXPECT_EQ(GraphemeStart(c.Text, pos), expected) << "from " << pos;
    }
  }
}

TEST(UnicodeText, EmojiClustersAreThoseShownAsEmoji) {
  const struct {
    std::u32string Cluster;
    bool Emoji;
  } cases[] = {
      {U"\U0001F600", true},            // emoji presentation
      {U"\u263A", false},               // ☺ is text by default
      {U"\u263A\uFE0F", true},          // unless asked for as emoji
      {U"\U0001F600\uFE0E", false},     // and 😀 as text when asked
      {U"\U0001F44D\U0001F3FD", true},  // skin tone
      {U"1\uFE0F\u20E3", true},         // keycap
      {U"\U0001F1EB\U0001F1F7", true},  // flag
      {U"a", false},
      {U"\u4E2D", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEmojiCluster(c.Cluster), c.Emoji) << static_cast<unsigned>(c.Cluster[0]);
}

// The plain layout takes Latin, Greek, Cyrillic and common punctuation, never a mark, a
// format or bidi control, an emoji or a letter of a script that needs shaping.
TEST(UnicodeText, PlainCodePointsAreThoseThatNeedNoShaping) {
  for (const char32_t c : {U'a', U'Z', U' ', U'~', U'\u00E9', U'\u00AD', U'\u0152', U'\u03A9', U'\u0416', U'\u2014',
                           U'\u20AC', U'\u2122', U'\u2192', U'\u25A0', U'\uFB01'})
    EXPECT_TRUE(IsPlainCodePoint(c)) << static_cast<unsigned>(c);
  for (const char32_t c : {U'\u0301', U'\u0483', U'\u05D0', U'\u0627', U'\u0915', U'\u0E01', U'\u4E2D', U'\u200D',
                           U'\u200F', U'\u202E', U'\u231A', U'\U0001F600', U'\uFE0F', U'\u2028'})
    EXPECT_FALSE(IsPlainCodePoint(c)) << static_cast<unsigned>(c);
}

// The control's caption keeps whole clusters.
TEST(UnicodeText, CaptionsAreCutAtAGraphemeBoundary) {
  TGraphicControl control(nullptr);
  control.SetCaption(Repeat("a", 254) + "e\xCC\x81");
  EXPECT_EQ(control.Caption(), Repeat("a", 254));
  control.SetCaption(Repeat("x", 300));
  EXPECT_EQ(control.Caption(), Repeat("x", 255));
}

}  // namespace
}  // namespace host
