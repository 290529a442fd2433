// The caption editor: the cursor steps over whole graphemes, and Backspace and Delete
// remove one whole, however many code points it takes.

#include <gtest/gtest.h>
#include <tools/relief_view/relief_view_caption.h>

#include <string>
#include <vector>

namespace relief_view {
namespace {

// Graphemes of several code points each, and the byte offset of every boundary of their
// concatenation after the first.
const struct TGrapheme {
  const char* Name;
  std::string Text;
} kGraphemes[] = {
    {"e and a combining acute", "e\u0301"},
    {"a family: man ZWJ woman ZWJ girl", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"a thumb with a skin tone", "\U0001F44D\U0001F3FD"},
    {"the flag of France", "\U0001F1EB\U0001F1F7"},
    {"the flag of Germany", "\U0001F1E9\U0001F1EA"},
    {"Hangul jamo L V T", "\u1100\u1161\u11A8"},
    {"CR LF", "\r\n"},
    {"an Arabic number sign before its digit", "\u0600\u0661"},
    {"a Devanagari conjunct: ka virama ssa", "\u0915\u094D\u0937"},
    {"a Devanagari conjunct with a nukta: ka nukta virama ka", "\u0915\u093C\u094D\u0915"},
    {"Thai ko kai and sara am", "\u0E01\u0E33"},
    {"a plain letter", "x"},
};

TEST(CaptionEditor, BackspaceAndDeleteRemoveOneWholeGrapheme) {
  for (const TGrapheme& g : kGraphemes) {
    SCOPED_TRACE(g.Name);
    // Backspace at the end, between two plain letters.
    TCaptionEditor back("a" + g.Text);
    back.Backspace();
    EXPECT_EQ(back.Text(), "a");
    EXPECT_EQ(back.Cursor(), 1u);
    TCaptionEditor middle("a" + g.Text + "b");
    middle.Left();
    EXPECT_EQ(middle.Cursor(), 1 + g.Text.size());
    middle.Backspace();
    EXPECT_EQ(middle.Text(), "ab");
    EXPECT_EQ(middle.Cursor(), 1u);
    // Delete at the start and in the middle.
    TCaptionEditor del(g.Text + "b");
    del.Home();
    del.Delete();
    EXPECT_EQ(del.Text(), "b");
    EXPECT_EQ(del.Cursor(), 0u);
    TCaptionEditor inner("a" + g.Text + "b");
    inner.Home();
    inner.Right();
    inner.Delete();
    EXPECT_EQ(inner.Text(), "ab");
    EXPECT_EQ(inner.Cursor(), 1u);
  }
}

// Right from the start and Left from the end stop at every grapheme boundary of a text of
// all of them in a row, and nowhere else; at either end they stay.
TEST(CaptionEditor, LeftAndRightStepOverWholeGraphemes) {
  std::string text;
  std::vector<std::size_t> boundaries{0};
  for (const TGrapheme& g : kGraphemes) {
    text += g.Text;
    boundaries.push_back(text.size());
  }
  TCaptionEditor editor(text);
  editor.Home();
  std::vector<std::size_t> forward{editor.Cursor()};
  for (std::size_t i = 1; i < boundaries.size(); ++i) {
    editor.Right();
    forward.push_back(editor.Cursor());
  }
  EXPECT_EQ(forward, boundaries);
  editor.Right();
  EXPECT_EQ(editor.Cursor(), text.size()) << "Right at the end stays";

  std::vector<std::size_t> backward{editor.Cursor()};
  for (std::size_t i = 1; i < boundaries.size(); ++i) {
    editor.Left();
    backward.insert(backward.begin(), editor.Cursor());
  }
  EXPECT_EQ(backward, boundaries);
  editor.Left();
  EXPECT_EQ(editor.Cursor(), 0u) << "Left at the start stays";
  editor.Backspace();
  EXPECT_EQ(editor.Text(), text) << "Backspace at the start removes nothing";
  editor.End();
  editor.Delete();
  EXPECT_EQ(editor.Text(), text) << "Delete at the end removes nothing";
}

// Flags pair their regional indicators from the start of the run: a run of three holds a
// flag and a lone indicator, whichever end the cursor comes from.
TEST(CaptionEditor, RegionalIndicatorsPairFromTheStartOfTheirRun) {
  const std::string fr = "\U0001F1EB\U0001F1F7", lone = "\U0001F1E9";
  TCaptionEditor editor(fr + lone);
  editor.Left();
  EXPECT_EQ(editor.Cursor(), fr.size());
  editor.Backspace();
  EXPECT_EQ(editor.Text(), lone);
  EXPECT_EQ(editor.Cursor(), 0u);
}

// Typing goes in at the cursor, a code point at a time, and a combining mark typed after
// a letter joins it: the next Backspace takes both.
TEST(CaptionEditor, TypedMarksJoinTheLetterBeforeThem) {
  TCaptionEditor editor("ab");
  editor.Left();
  EXPECT_TRUE(editor.Insert(U'e'));
  EXPECT_TRUE(editor.Insert(U'\u0301'));
  EXPECT_EQ(editor.Text(), "ae\u0301b");
  EXPECT_EQ(editor.Cursor(), std::string("ae\u0301").size());
  EXPECT_FALSE(editor.Insert(U'\t')) << "no control characters";
  EXPECT_FALSE(editor.Insert(char32_t{0xD800})) << "no surrogates";
  editor.Backspace();
  EXPECT_EQ(editor.Text(), "ab");
}

}  // namespace
}  // namespace relief_view
