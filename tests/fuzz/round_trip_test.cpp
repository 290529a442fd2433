// The round trip of round_trip.h over generated descriptions, and over the small forms
// whose shown values used to be lost by a write and a read.

#include "round_trip.h"

#include <demo/form1.h>
#include <gtest/gtest.h>
#include <host/streaming/form_lexer.h>
#include <host/streaming/form_reader.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace relief_test {
namespace {

// Turns a seed into description text. FormValues and LabelValues list candidate lines as lambdas,
// Some keeps about half of them, Shuffled orders them, and Form sets them out between object and
// end. Every draw comes from FRandom, so adding or reordering one changes what a seed gives from
// there on. The standard leaves the algorithms of shuffle and uniform_int_distribution open, so a
// seed repeats its text only with the same standard library.
class TDescriptionGenerator {
 public:
  explicit TDescriptionGenerator(unsigned seed) : FRandom(seed) {}

  // A form with up to four labels (and sometimes a timer). The form's own values may come
  // before or after its children, and every object's values come in any order, as in a
  // hand-made description. With ownProperties, labels also set the label's own properties.
  std::string Form(bool ownProperties) {
    // The loop moves some of the form's values to tail, which is written after the children. It
    // stops at the first miss, so tail often stays empty. With head A, B, C and the draws hit,
    // hit, miss, A stays in head and tail becomes C, B.
    std::vector<std::string> head = Shuffled(FormValues()), tail;
    while (!head.empty() && Chance(3)) {
      tail.push_back(head.back());
      head.pop_back();
    }
    std::string text = "object Form1: TForm\n";
    for (const std::string& v : head) text += "  " + v + "\n";
    const int labels = Between(0, 4);
    for (int i = 0; i < labels; ++i) {
      text += "  object Label" + std::to_string(i + 1) + ": TReliefText\n";
      for (const std::string& v : Shuffled(LabelValues(ownProperties))) text += "    " + v + "\n";
      text += "  end\n";
    }
    if (Chance(4)) {
      text += "  object Timer1: TTimer\n";
      if (Chance(2)) text += "    Enabled = " + Bool() + "\n";
      if (Chance(2)) text += "    Interval = " + std::to_string(Between(0, 2000)) + "\n";
      text += "  end\n";
    }
    // A label written above may take its font or colour from the form, so these late values reach
    // the form after the label has been read.
    for (const std::string& v : tail) text += "  " + v + "\n";
    return text + "end\n";
  }

 private:
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
  // Chance(1) is always true and Chance(4) is true for one draw in four; oneIn must be at least 1
  // to give Between a valid range.
  bool Chance(int oneIn) { return Between(1, oneIn) == 1; }
  // The result refers into items, which must not be empty. A braced list at the call makes a
  // temporary vector that dies with the full expression, so callers copy or append the string at
  // once. T has to be spelled out there, as it cannot be deduced from braces.
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }
  std::string Bool() { return Chance(2) ? "True" : "False"; }
  std::string Colour() {
    return Pick<std::string>({"clWindow", "clBtnFace", "clWindowText", "clRed", "clNavy", "clWhite", "$00123456", "0"});
  }
  // Covers what quoting has to carry: an empty text, a doubled quote standing for one quote,
  // control characters written as #13#10 and #9 outside the quotes, and a two-byte UTF-8
  // character.
  std::string Caption() {
    return Pick<std::string>({"''", "'Raised'", "'a''b'", "'Two'#13#10'lines'", "'caf\xC3\xA9'", "'&Accel'",
                              "'tab'#9'bed'", "'A long caption that will need to wrap'"});
  }
  std::vector<std::string> Shuffled(std::vector<std::string> items) {
    std::shuffle(items.begin(), items.end(), FRandom);
    return items;
  }
  // Each candidate value is kept with one chance in two.
  std::vector<std::string> Some(const std::vector<std::function<std::string()>>& candidates) {
    std::vector<std::string> out;
    // A candidate runs only when it is kept, so one left out costs a single draw. The kept lines
    // stay in candidate order; mixing them is left to Shuffled.
    for (const auto& c : candidates)
      if (Chance(2)) out.push_back(c());
    return out;
  }
  // The lambdas hold this generator's address and draw when called, not when the list is built, so
  // they must be run while the generator lives. Font.Height takes either sign but never 0: 8 to 30
  // one time in four, otherwise -30 to -8.
  std::vector<std::function<std::string()>> FontValues() {
    return {
        [&] { return "Font.Color = " + Colour(); },
        [&] { return "Font.Height = " + std::to_string(Chance(4) ? Between(8, 30) : -Between(8, 30)); },
        [&] {
          return "Font.Name = " +
                 Pick<std::string>({"'Arial'", "'Times New Roman'", "'Courier New'", "'System'", "'MS Sans Serif'"});
        },
        [&] {
          return "Font.Style = " + Pick<std::string>({"[]", "[fsBold]", "[fsItalic, fsUnderline]", "[fsStrikeOut]"});
        },
        [&] {
          return "Font.Pitch = " + Pick<std::string>({"fpDefault", "fpVariable", "fpFixed"});
        },
    };
  }
  std::vector<std::string> FormValues() {
    auto candidates = FontValues();
    candidates.insert(candidates.end(), {
                                            [&] { return "Left = " + std::to_string(Between(-100, 500)); },
                                            [&] { return "Width = " + std::to_string(Between(100, 800)); },
                                            [&] { return "Height = " + std::to_string(Between(100, 600)); },
                                            [&] { return "Caption = " + Caption(); },
                                            [&] { return "Color = " + Colour(); },
                                            [&] {
                                              return "PixelsPerInch = " + Pick<std::string>({"96", "72", "120", "144"});
                                            },
                                            [&] {
                                              return "TextHeight = " + Pick<std::string>({"16", "13", "20"});
                                            },
                                        });
    return Some(candidates);
  }
  // Sizes start at 0, so labels without area occur. Shuffling may put AutoSize, ParentFont or
  // ParentColor before or after the size, font or colour they bear on. Candidates outside the
  // ownProperties branch must name none of the label's own properties, or the first test stops at
  // its NamesOwnLabelProperties check.
  std::vector<std::string> LabelValues(bool ownProperties) {
    auto candidates = FontValues();
    candidates.insert(candidates.end(),
                      {
                          [&] { return "Left = " + std::to_string(Between(-50, 300)); },
                          [&] { return "Top = " + std::to_string(Between(-50, 300)); },
                          [&] { return "Width = " + std::to_string(Between(0, 200)); },
                          [&] { return "Height = " + std::to_string(Between(0, 120)); },
                          [&] { return "Caption = " + Caption(); },
                          [&] { return "Color = " + Colour(); },
                          [&] { return "ParentColor = " + Bool(); },
                          [&] { return "ParentFont = " + Bool(); },
                          [&] { return "Transparent = " + Bool(); },
                          [&] { return "Visible = " + Bool(); },
                          [&] { return "Enabled = " + Bool(); },
                          [&] { return "AutoSize = " + Bool(); },
                          [&] { return "WordWrap = " + Bool(); },
                          [&] { return "ShowAccelChar = " + Bool(); },
                          [&] {
                            return "Alignment = " + Pick<std::string>({"taLeftJustify", "taRightJustify", "taCenter"});
                          },
                          [&] { return "Tag = " + std::to_string(Between(-5, 5)); },
                      });
    if (ownProperties) {
      // Static because the lambdas below use it after this block has ended, when Some runs them;
      // an ordinary local captured by reference would be gone by then.
      static const std::vector<std::string> directions{"edNone", "edUp",       "edUpRight", "edRight", "edDownRight",
                                                       "edDown", "edDownLeft", "edLeft",    "edUpLeft"};
      candidates.insert(candidates.end(),
                        {
                            [&] { return "DepthHighlight = " + std::to_string(Between(0, 10)); },
                            [&] { return "DepthShadow = " + std::to_string(Between(0, 10)); },
                            [&] { return "DirectionHighlight = " + Pick(directions); },
                            [&] { return "DirectionShadow = " + Pick(directions); },
                            [&] { return "ColourHighlight = " + Colour(); },
                            [&] { return "ColourShadow = " + Colour(); },
                            [&] {
                              return "EffectStyle = " + Pick<std::string>({"esNone", "esCustom", "esRaised", "esSunken",
                                                                           "esShadow", "esFlying"});
                            },
                            [&] {
                              return "ColourScheme = " + Pick<std::string>({"csCustom", "csText", "csWindows",
                                                                            "csEmbossed", "csGold", "csSteel"});
                            },
                            [&] { return "AsButton = " + Bool(); },
                            [&] {
                              return "Angle = " + Pick<std::string>({"0", "30", "90", "135", "200", "359"});
                            },
                        });
    }
    return Some(candidates);
  }

  std::mt19937 FRandom;
};

class RoundTrip : public ::testing::Test {
 protected:
  // Runs once, before the first test: the descriptions name classes such as TReliefText, which
  // have to be registered for LoadForm to create them.
  static void SetUpTestSuite() { demo::RegisterClasses(); }
  static constexpr unsigned kDescriptions = 300;
};

TEST_F(RoundTrip, GeneratedDescriptionsOfInheritedPropertiesKeepStateAndDrawing) {
  for (unsigned seed = 1; seed <= kDescriptions; ++seed) {
    const std::string text = TDescriptionGenerator(seed).Form(false);
    // State is compared below, which holds only for descriptions without the label's own
    // properties; this catches a generator that strays from that.
    ASSERT_FALSE(NamesOwnLabelProperties(text));
    // Declared outside the macro, whose block would otherwise end the form's life before the round
    // trip is checked.
    std::unique_ptr<host::TForm> form;
    // A refused description is a failure here, unlike in CheckDescription, as everything the
    // generator writes is expected to load.
    ASSERT_NO_THROW(form = host::LoadForm(text, "generated")) << text;
    const std::string failure = CheckRoundTrip(*form, true);
    ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure << "--- description\n" << text;
  }
}

TEST_F(RoundTrip, GeneratedDescriptionsWithTheLabelsOwnPropertiesWriteWhatLoadsAndSettle) {
  for (unsigned seed = 1; seed <= kDescriptions; ++seed) {
    const std::string text = TDescriptionGenerator(seed).Form(true);
    std::unique_ptr<host::TForm> form;
    ASSERT_NO_THROW(form = host::LoadForm(text, "generated")) << text;
    const std::string failure = CheckRoundTrip(*form, false);
    ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure << "--- description\n" << text;
  }
}

// Forms whose shown values a write and a read used to lose.
TEST_F(RoundTrip, ShownValuesSurviveAWriteAndARead) {
  // Name doubles as the source name given to LoadForm. The two Before cases put the form's font or
  // colour after the label, so the label is read before the value it takes from its parent.
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"OpaqueLabel", "object F: TForm\n  object L: TReliefText\n    Transparent = False\n  end\nend\n"},
      {"LabelColourEqualToItsDeclaredDefault",
       "object F: TForm\n  Color = clRed\n  object L: TReliefText\n    Color = clWindow\n    Transparent = False\n  "
       "end\nend\n"},
      {"LabelTakingItsParentsFont",
       "object F: TForm\n  Font.Name = 'Arial'\n  object L: TReliefText\n    ParentFont = True\n    Caption = 'x'\n  "
       "end\nend\n"},
      {"ParentFontBeforeTheFormsFont",
       "object F: TForm\n  object L: TReliefText\n    ParentFont = True\n    Caption = 'x'\n  end\n  Font.Height = "
       "-20\nend\n"},
      {"ParentColorBeforeTheFormsColour",
       "object F: TForm\n  object L: TReliefText\n    Transparent = False\n  end\n  Color = clNavy\nend\n"},
      {"RenamedByAName", "object F: TForm\n  object L: TReliefText\n    Name = 'Other'\n  end\nend\n"},
      {"AutoSizedLabel",
       "object F: TForm\n  object L: TReliefText\n    AutoSize = True\n    Caption = 'Fit me'\n  end\nend\n"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<host::TForm> form;
    // A case that does not load ends the test, while a failed round trip is only noted, so the
    // remaining cases still run.
    ASSERT_NO_THROW(form = host::LoadForm(c.Text, c.Name)) << c.Name;
    const std::string failure = CheckRoundTrip(*form, true);
    EXPECT_TRUE(failure.empty()) << c.Name << ": " << failure;
  }
}

}  // namespace
}  // namespace relief_test
