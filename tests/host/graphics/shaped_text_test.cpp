// Text in every script: the full layout (shaping, bidi order, fallback faces) against what
// correct output means for each script, and against the plain layout for Latin text.

#include <gtest/gtest.h>
#include <host/graphics/font_fallback.h>
#include <host/graphics/glyph_run.h>
#include <host/graphics/shaped_line.h>
#include <host/graphics/text_shaper.h>
#include <host/graphics/unicode_text.h>
#include <host/graphics/winapi.h>
#include <host/host.h>

#include <algorithm>
#include <string>

namespace host {
namespace {

HFONT Font(const char* face, int height, bool bold = false, bool italic = false, int escapementTenths = 0) {
  TLogFont lf;
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfEscapement = static_cast<std::int16_t>(escapementTenths);
  lf.SetFaceName(face);
  return CreateFontIndirect(&lf);
}

// The font a glyph of a line is drawn in.
const TFontResource& FontOf(const HFONT& font, const TGlyphLine& line, const TLaidGlyph& g) {
  return g.Face == 0 ? *font : *line.Faces.at(g.Face - 1u);
}

// The glyph id a face gives a code point.
std::uint32_t GlyphId(const TFontResource& font, char32_t c) { return font.Glyph(c).Index; }

// The glyphs of a line whose cluster is the code point at index.
std::vector<TLaidGlyph> GlyphsOfCluster(const TGlyphLine& line, std::size_t index) {
  std::vector<TLaidGlyph> out;
  for (const TLaidGlyph& g : line.Glyphs)
    if (g.Cluster == index) out.push_back(g);
  return out;
}

// Forced through the shaper, Latin, Greek and Cyrillic lines come out glyph for glyph as
// the plain layout lays them out: same glyphs, positions, advances and clusters, in every
// Liberation face the host maps to, at every size, with and without tab stops.
TEST(ShapedText, LatinThroughTheShaperEqualsThePlainLayoutGlyphForGlyph) {
  const struct {
    const char* Face;
    bool Bold, Italic;
  } faces[] = {{"Times New Roman", false, false},
               {"Times New Roman", true, false},
               {"Times New Roman", false, true},
               {"Arial", false, false},
               {"Arial", true, true},
               {"System", false, false},
               {"Courier New", false, false}};
  const char* lines[] = {
      "Raised",
      "Sunken rotated Combo",
      "The quick brown fox jumps over the lazy dog. 0123456789",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
      "AV To Wa Yo LT P. F, r. y. Te Vo",  // kerning pairs: no kerning, as the plain layout
      "office ffl fi fl affluent",         // ligatures: none
      "Café naïve Ærøskøbing ß ÿ ĀĒĪ ő ű",
      "Ελληνικά Αθήνα, Кириллица ЖЗИЙ",
      "tab\tstop\t\tx",
      "  spaces  at both ends  ",
  };
  int compared = 0;
  for (const auto& f : faces)
    for (const int height : {-13, -19, -27, -40, 15})
      for (const char* utf8 : lines)
        for (const int tabWidth : {0, 64}) {
          const HFONT font = Font(f.Face, height, f.Bold, f.Italic);
          const std::u32string text = DecodeUtf8Text(utf8);
          const TGlyphLine plain = LayoutPlainLine(*font, text, tabWidth);
          const TGlyphLine shaped = LayoutShapedLine(*font, text, tabWidth, nullptr, false);
          SCOPED_TRACE(std::string(f.Face) + " " + std::to_string(height) + " \"" + utf8 + "\"");
          ASSERT_EQ(shaped.Glyphs.size(), plain.Glyphs.size());
          EXPECT_EQ(shaped.Width, plain.Width);
          EXPECT_TRUE(shaped.Faces.empty());
          for (std::size_t i = 0; i < plain.Glyphs.size(); ++i) {
            const TLaidGlyph &a = plain.Glyphs[i], &b = shaped.Glyphs[i];
            EXPECT_EQ(b.Index, a.Index) << i;
            EXPECT_EQ(b.X, a.X) << i;
            EXPECT_EQ(b.Y, a.Y) << i;
            EXPECT_EQ(b.Advance, a.Advance) << i;
            EXPECT_EQ(b.Cluster, a.Cluster) << i;
            EXPECT_EQ(b.Drawn, a.Drawn) << i;
            EXPECT_EQ(b.Face, 0) << i;
          }
          ++compared;
        }
  EXPECT_EQ(compared, 7 * 5 * 10 * 2);
}

// Ideographs and Hangul syllables are laid out without the shaper (so that they load
// nothing); HarfBuzz gives them exactly the same glyphs and places, in the faces each
// language takes. (Kana are shaped: the CJK faces kern them.)
TEST(ShapedText, IdeographsAndHangulLayOutAsTheShaperWould) {
  const HFONT font = Font("Arial", -27);
  const char* lines[] = {"中文标签", "한국어텍스트", "（括弧）「引用」々〆", "ＡＢＣ１２３！？", "漢字한글，。"};
  for (const char* utf8 : lines) {
    SCOPED_TRACE(utf8);
    const std::u32string text = DecodeUtf8Text(utf8);
    const TGlyphLine line = LayoutGlyphLine(*font, text);
    ASSERT_EQ(line.Glyphs.size(), text.size());
    // Each run of one face, shaped whole, as Chinese, Japanese or Korean in the line's language.
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = start + 1;
      while (end < text.size() && line.Glyphs[end].Face == line.Glyphs[start].Face) ++end;
      ASSERT_NE(line.Glyphs[start].Face, 0);
      const std::string language = CjkLanguage(text);
      TShapeRequest request;
      request.Text = std::u32string_view(text).substr(start, end - start);
      request.Script = IsHangul(text[start]) ? ScriptTag("Hang") : ScriptTag("Hani");
      request.Language = language;
      std::vector<TShapedGlyph> shaped;
      ASSERT_TRUE(ShapeRun(FontOf(font, line, line.Glyphs[start]), request, shaped));
      ASSERT_EQ(shaped.size(), end - start);
      int pen = 0;
      for (std::size_t k = 0; k < shaped.size(); ++k) {
        const TLaidGlyph& g = line.Glyphs[start + k];
        EXPECT_EQ(g.Index, shaped[k].Index) << start + k;
        EXPECT_EQ(g.X - line.Glyphs[start].X, (pen + shaped[k].XOffset + 32) >> 6) << start + k;
        EXPECT_EQ(g.Y, -((shaped[k].YOffset + 32) >> 6)) << start + k;
        pen += shaped[k].XAdvance;
      }
      start = end;
    }
  }
}

// Each script comes out as correct text in it looks: the checks say what that means.
class ScriptLine : public ::testing::Test {
 protected:
  HFONT Sans = Font("Arial", -27);
  TGlyphLine Lay(const char* utf8) { return LayoutGlyphLine(*Sans, DecodeUtf8Text(utf8)); }
};

TEST_F(ScriptLine, IdeographsComeFromACjkFaceOnTheLatinBaselineAndCell) {
  const TGlyphLine line = Lay("中文标签");
  ASSERT_EQ(line.Glyphs.size(), 4u);
  for (const TLaidGlyph& g : line.Glyphs) {
    ASSERT_NE(g.Face, 0);
    const TFontResource& face = FontOf(Sans, line, g);
    EXPECT_NE(face.Face()->Family().find("CJK"), std::string::npos) << face.Face()->Family();
    EXPECT_NE(g.Index, 0u);
    EXPECT_EQ(g.Y, 0);
    // The same em size as the line's font.
    EXPECT_EQ(face.EmPixels(), Sans->EmPixels());
  }
  EXPECT_EQ(line.Width, 4 * 27);  // ideographs are one em wide
  // The line's cell is still the font's, shorter than the CJK face's own.
  TRect rect{0, 0, 1000, 100};
  TCanvas canvas;
  canvas.Font()->SetName("Arial");
  canvas.Font()->SetHeight(-27);
  EXPECT_EQ(DrawText(canvas.DeviceContext(), "中文标签", rect, DT_CALCRECT), Sans->CellHeight());
  EXPECT_EQ(DrawText(canvas.DeviceContext(), "Latin", rect, DT_CALCRECT), Sans->CellHeight());
}

TEST_F(ScriptLine, ArabicIsJoinedAndRunsRightToLeft) {
  const char* text = "مرحبا بالعالم";
  const TGlyphLine line = Lay(text);
  ASSERT_FALSE(line.Glyphs.empty());
  // Visual order: the first letter is rightmost, the clusters fall from left to right.
  EXPECT_EQ(line.Glyphs.back().Cluster, 0u);
  for (std::size_t i = 1; i < line.Glyphs.size(); ++i)
    EXPECT_LE(line.Glyphs[i].Cluster, line.Glyphs[i - 1].Cluster) << i;
  // Joined: the first meem takes its initial form, not the glyph of a meem alone.
  const TGlyphLine alone = Lay("م");
  ASSERT_EQ(alone.Glyphs.size(), 1u);
  const std::vector<TLaidGlyph> meem = GlyphsOfCluster(line, 0);
  ASSERT_EQ(meem.size(), 1u);
  ASSERT_EQ(FontOf(Sans, line, meem[0]).Face(), FontOf(Sans, alone, alone.Glyphs[0]).Face());
  EXPECT_NE(meem[0].Index, alone.Glyphs[0].Index);
}

TEST_F(ScriptLine, HebrewWithLatinShowsTheRunsInVisualOrderAndLatinAtItsOwnAdvances) {
  // "שלום abc 123 עולם" shows as "עולם abc 123 שלום": clusters 13..16, then 5..11, then 0..3.
  const TGlyphLine line = Lay("שלום abc 123 עולם");
  std::vector<std::uint32_t> clusters;
  for (const TLaidGlyph& g : line.Glyphs) clusters.push_back(g.Cluster);
  const std::vector<std::uint32_t> expected = {16, 15, 14, 13, 12, 5, 6, 7, 8, 9, 10, 11, 4, 3, 2, 1, 0};
  EXPECT_EQ(clusters, expected);
  // "abc 123" has the glyphs and spacing it has alone (in the face its letters fall back to,
  // none here: the line's own face has them).
  const TGlyphLine latin = Lay("abc 123");
  ASSERT_EQ(latin.Glyphs.size(), 7u);
  const std::size_t first = 5;  // index in line.Glyphs of "a"
  for (std::size_t i = 0; i < 7; ++i) {
    const TLaidGlyph &g = line.Glyphs[first + i], &alone = latin.Glyphs[i];
    EXPECT_EQ(g.Index, alone.Index) << i;
    EXPECT_EQ(g.Face, 0) << i;
    EXPECT_EQ(g.X - line.Glyphs[first].X, alone.X) << i;
    EXPECT_EQ(g.Advance, alone.Advance) << i;
  }
}

TEST_F(ScriptLine, BracketsInRightToLeftTextAreMirrored) {
  // "שלום (abc)": the brackets belong to the right-to-left run, so the opening one, on the
  // left of "abc" as seen, is drawn with the glyph of ")" mirrored to "(".
  const TGlyphLine line = Lay("שלום (abc)");
  const std::vector<TLaidGlyph> open = GlyphsOfCluster(line, 5), close = GlyphsOfCluster(line, 9);
  ASSERT_EQ(open.size(), 1u);
  ASSERT_EQ(close.size(), 1u);
  const TFontResource& face = FontOf(Sans, line, open[0]);
  EXPECT_EQ(open[0].Index, GlyphId(face, U')'));
  EXPECT_EQ(close[0].Index, GlyphId(face, U'('));
  // Seen: ")" is the leftmost glyph, "(abc)" reads left to right before "שלום".
  EXPECT_EQ(line.Glyphs.front().Cluster, 9u);
  EXPECT_LT(GlyphsOfCluster(line, 6)[0].X, GlyphsOfCluster(line, 7)[0].X);
  EXPECT_LT(open[0].X, GlyphsOfCluster(line, 0)[0].X);
}

TEST_F(ScriptLine, DevanagariReordersTheVowelSignAndFormsConjunctsWithoutDottedCircles) {
  const std::u32string text = DecodeUtf8Text("हिन्दी क्षत्रिय");
  const TGlyphLine line = LayoutGlyphLine(*Sans, text);
  ASSERT_FALSE(line.Glyphs.empty());
  const TFontResource& face = FontOf(Sans, line, line.Glyphs[0]);
  EXPECT_NE(line.Glyphs[0].Face, 0);
  // ि (U+093F) is drawn before ह, the consonant it follows in the text: the cluster हि
  // starts with the vowel sign's glyph (a form of it that fits ह), then ह.
  const std::uint32_t ha = GlyphId(face, U'\u0939');
  ASSERT_GT(line.Glyphs.size(), 2u);
  EXPECT_EQ(line.Glyphs[0].Cluster, 0u);
  EXPECT_EQ(line.Glyphs[1].Cluster, 0u);
  EXPECT_NE(line.Glyphs[0].Index, ha);
  EXPECT_EQ(line.Glyphs[1].Index, ha);
  EXPECT_LT(line.Glyphs[0].X, line.Glyphs[1].X);
  // क्ष (क, virama, ष at 7, 8, 9) is one conjunct glyph, neither क nor ष.
  const std::vector<TLaidGlyph> kssa = GlyphsOfCluster(line, 7);
  ASSERT_EQ(kssa.size(), 1u);
  EXPECT_NE(kssa[0].Index, GlyphId(face, U'\u0915'));
  EXPECT_NE(kssa[0].Index, GlyphId(face, U'\u0937'));
  for (std::size_t i : {8u, 9u}) EXPECT_TRUE(GlyphsOfCluster(line, i).empty()) << i;
  // No dotted circle (U+25CC), which the shaper inserts for a mark it cannot attach.
  const std::uint32_t circle = GlyphId(face, U'\u25CC');
  for (const TLaidGlyph& g : line.Glyphs) {
    EXPECT_NE(g.Index, 0u);
    if (circle != 0) {
      EXPECT_NE(g.Index, circle);
    }
  }
}

TEST_F(ScriptLine, EmojiSequencesAreThreeColourGlyphsAndTheJoinerIsInvisible) {
  // 😀, 👍 with a skin tone, and the family 👨‍👩‍👧 (man, ZWJ, woman, ZWJ, girl).
  const TGlyphLine line = Lay("OK \U0001F600\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467");
  ASSERT_EQ(line.Glyphs.size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(line.Glyphs[i].Face, 0) << i;
  const std::uint32_t clusters[] = {3, 4, 6};
  for (std::size_t i = 3; i < 6; ++i) {
    const TLaidGlyph& g = line.Glyphs[i];
    ASSERT_NE(g.Face, 0) << i;
    EXPECT_TRUE(FontOf(Sans, line, g).Face()->Colour()) << i;
    EXPECT_NE(g.Index, 0u) << i;
    EXPECT_EQ(g.Cluster, clusters[i - 3]) << i;
    EXPECT_GT(g.Advance, 20) << i;
  }
}

TEST_F(ScriptLine, ACombiningAccentComposesIntoTheFacesOwnLetter) {
  // The line's face has é but no U+0301: e + U+0301 stays in it, composed.
  ASSERT_EQ(GlyphId(*Sans, U'\u0301'), 0u);
  const TGlyphLine composed = Lay("Cafe\xCC\x81"), precomposed = Lay("Caf\xC3\xA9");
  ASSERT_EQ(composed.Glyphs.size(), precomposed.Glyphs.size());
  EXPECT_EQ(composed.Width, precomposed.Width);
  for (std::size_t i = 0; i < composed.Glyphs.size(); ++i) {
    EXPECT_EQ(composed.Glyphs[i].Index, precomposed.Glyphs[i].Index) << i;
    EXPECT_EQ(composed.Glyphs[i].X, precomposed.Glyphs[i].X) << i;
    EXPECT_EQ(composed.Glyphs[i].Face, 0) << i;
  }
}

TEST_F(ScriptLine, TabsOrderEachSegmentOnItsOwnAndMeasureFromTheStartEdge) {
  const int stop = 100;
  // Left to right, exactly the plain rule: the segment after the tab starts at the stop.
  const TGlyphLine ltr = LayoutGlyphLine(*Sans, DecodeUtf8Text("ab\t\u05D0\u05D1"), stop);
  EXPECT_EQ(GlyphsOfCluster(ltr, 2)[0].X, Sans->Glyph(U'a').Advance + Sans->Glyph(U'b').Advance);
  EXPECT_EQ(std::min(GlyphsOfCluster(ltr, 3)[0].X, GlyphsOfCluster(ltr, 4)[0].X), stop);
  // Right to left: the first segment ends at the right edge, the tab stop is measured from
  // it, and the second segment ends at the stop's distance from that edge.
  const TGlyphLine rtl = LayoutGlyphLine(*Sans, DecodeUtf8Text("\u05D0\u05D1\tab"), stop);
  const TLaidGlyph alef = GlyphsOfCluster(rtl, 0)[0], b = GlyphsOfCluster(rtl, 4)[0];
  EXPECT_EQ(alef.X + alef.Advance, rtl.Width);
  EXPECT_EQ(b.X + b.Advance, rtl.Width - stop);
  EXPECT_FALSE(GlyphsOfCluster(rtl, 2)[0].Drawn);
}

// DrawText wraps ideographs between any two of them, but keeps closing punctuation on the
// line before; Latin text still breaks at its blanks alone.
TEST(ShapedText, WordWrapBreaksBetweenIdeographsAndThaiWords) {
  const HFONT font = Font("Arial", -20);
  const int em = 20;
  const struct {
    const char* Name;
    const char* Text;
    int Width;
    std::vector<std::u32string> Lines;
  } cases[] = {
      {"Ideographs", "中文标签中文标签", 3 * em, {U"中文标", U"签中文", U"标签"}},
      {"NoBreakBeforeAFullStop", "中文标。签", 3 * em, {U"中文", U"标。签"}},
      {"KanaAndHangul", "かなカナ한국", 2 * em, {U"かな", U"カナ", U"한국"}},
      {"ThaiWords", "สวัสดีครับ", 60, {U"สวัสดี", U"ครับ"}},
      {"LatinKeepsItsWords", "abcdefghij klm", 30, {U"abcdefghij", U"klm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TTextLine> lines = LayoutDrawText(*font, c.Text, TRect{0, 0, c.Width, 500}, DT_WORDBREAK);
    std::vector<std::u32string> texts;
    for (const TTextLine& line : lines) texts.push_back(line.Text);
    EXPECT_EQ(texts, c.Lines);
  }
}

// An ampersand marks the glyphs of its character's cluster: in right-to-left text the
// underline lies under ש at the right end, also when the line is turned.
TEST(ShapedText, AmpersandUnderlinesTheMarkedClusterInRightToLeftText) {
  for (const int escapement : {0, 300}) {
    const HFONT font = Font("Arial", -27, false, false, escapement);
    const std::vector<TTextLine> lines = LayoutDrawText(*font, "&שלום", TRect{0, 0, 500, 100}, 0);
    ASSERT_EQ(lines.size(), 1u);
    const TGlyphLine& line = lines[0].Glyphs;
    ASSERT_EQ(line.Glyphs.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(line.Glyphs[i].Underline, line.Glyphs[i].Cluster == 0) << escapement << " " << i;
    EXPECT_TRUE(line.Glyphs.back().Underline);
    EXPECT_EQ(line.Glyphs.back().X + line.Glyphs.back().Advance, line.Width);
  }
}

}  // namespace
}  // namespace host
