// The values relief-render's command line reads, checked in the program's own code: the
// colour forms and the CSS names, and the edit distance behind its suggestions.

#include <gtest/gtest.h>
#include <host/core/color.h>

#include <algorithm>
#include <set>
#include <string>

#include "tools/relief_render/colour_text.h"
#include "tools/relief_render/suggest.h"

namespace relief_render {
namespace {

// Runs tables of text through the colour parser and the suggestion functions and compares the
// results with literals or with the host library's own constants. Accepted colour text must give a
// host::TColor, and refused text must throw EUsage with an exact message. One of those messages
// ends in the kind of suggestion that the later cases test directly. The tests share no state, so
// they can run in any order.
TEST(ColourText, EveryFormGivesTheColourADescriptionWouldStore) {
  const struct {
    const char* Text;
    // A TColor keeps red in its low byte, so 255, $000000FF and #ff0000 are all clRed. Negative
    // values are system colours: clBtnFace is -16, which -$10 also gives. A short # form doubles
    // each digit, so #f80 means ff, 88, 00.
    host::TColor Expected;
  } cases[] = {
      {"clRed", host::clRed},
      {"clbtnface", host::clBtnFace},
      {"255", host::clRed},
      {"-16", host::clBtnFace},
      {"$000000FF", host::clRed},
      {"$00C0C0C0", host::clSilver},
      {"-$10", -16},
      {"#ff0000", host::clRed},
      {"#FF0000", host::clRed},
      {"#f00", host::clRed},
      {"#f80", host::RgbToColor(0xFF, 0x88, 0x00)},
      {"#123456", host::RgbToColor(0x12, 0x34, 0x56)},
      {"#abc", host::RgbToColor(0xAA, 0xBB, 0xCC)},
      {"red", host::clRed},
      {"Navy", host::clNavy},
      {"rebeccapurple", host::RgbToColor(0x66, 0x33, 0x99)},
      {"cornflowerblue", host::RgbToColor(0x64, 0x95, 0xED)},
      {"lightgoldenrodyellow", host::RgbToColor(0xFA, 0xFA, 0xD2)},
      {"darkgrey", host::RgbToColor(0xA9, 0xA9, 0xA9)},
      {"yellowgreen", host::RgbToColor(0x9A, 0xCD, 0x32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseColourText(c.Text), c.Expected);
  }
}

TEST(ColourText, TheSixteenNamedColoursAreTheirCssNamesToo) {
  int named = 0;
  for (const std::string_view ident : host::ColorIdents()) {
    const host::TColor value = *host::IdentToColor(ident);
    if (value < 0) continue;  // a system colour: no CSS name
    ++named;
    // Cuts the two-letter cl prefix, so clRed ends up as red. The cast to unsigned char below
    // matters because std::tolower is undefined for negative values other than EOF.
    std::string css(ident.substr(2));
    for (char& c : css) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SCOPED_TRACE(css);
    EXPECT_EQ(ParseColourText(css), value);
  }
  // Without this count, an empty ident list would pass with nothing checked.
  EXPECT_EQ(named, 16);
}

TEST(ColourText, TheCssTableHoldsTheNamedColoursOfCss) {
  const std::vector<std::string> names = CssColourNames();
  EXPECT_EQ(names.size(), 148u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // is_sorted accepts equal neighbours, so a doubled name needs this check: the set would come out
  // smaller.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // Every name reads back, and the grey and gray spellings are one colour.
  for (const std::string& name : names) EXPECT_NO_THROW(ParseColourText(name)) << name;
  for (const char* gray :
       {"gray", "darkgray", "darkslategray", "dimgray", "lightgray", "lightslategray", "slategray"}) {
    std::string grey = gray;
    grey.replace(grey.rfind("gray"), 4, "grey");
    EXPECT_EQ(ParseColourText(gray), ParseColourText(grey)) << gray;
  }
  EXPECT_EQ(ParseColourText("aqua"), ParseColourText("cyan"));
  EXPECT_EQ(ParseColourText("fuchsia"), ParseColourText("magenta"));
}

TEST(ColourText, TextThatIsNoColourIsRefusedSayingWhy) {
  const struct {
    const char* Text;
    // The whole message is compared. $100000000 is 4294967296, past 32 bits, and 2147483648 is one
    // above the range; reed is one edit from red, so it gets a suggestion instead of the list of
    // forms.
    const char* Message;
  } cases[] = {
      {"#ff00", "expected #rgb or #rrggbb, got '#ff00'"},
      {"#ggg", "expected #rgb or #rrggbb, got '#ggg'"},
      {"#", "expected #rgb or #rrggbb, got '#'"},
      {"$100000000", "colour $100000000 is out of range: -2147483648 to 2147483647"},
      {"2147483648", "colour 2147483648 is out of range: -2147483648 to 2147483647"},
      {"reed", "unknown colour 'reed'; did you mean 'red'?"},
      {"", "expected a colour (clRed, $000000FF, 255, #ff0000, #f00 or red), got ''"},
      {"12ab", "expected a colour (clRed, $000000FF, 255, #ff0000, #f00 or red), got '12ab'"},
      {"red green", "expected a colour (clRed, $000000FF, 255, #ff0000, #f00 or red), got 'red green'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      ParseColourText(c.Text);
      // Reached only when nothing was thrown; without it, text wrongly accepted would pass.
      ADD_FAILURE() << "accepted";
    } catch (const EUsage& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(Suggest, EditDistanceCountsASwapOfNeighboursAsOneEdit) {
  const struct {
    const char* A;
    const char* B;
    // Case costs nothing, and Angel to Angle is one swap. ca to abc is 3, not 2: a swapped pair
    // may not be edited again, so the route ca, ac, abc does not count.
    std::size_t Distance;
  } cases[] = {
      {"Angle", "Angle", 0},     {"angle", "ANGLE", 0}, {"Angel", "Angle", 1},    {"Angl", "Angle", 1},
      {"Anglee", "Angle", 1},    {"Ongle", "Angle", 1}, {"", "Angle", 5},         {"Angle", "", 5},
      {"esFlat", "esFlying", 4}, {"ca", "abc", 3},      {"kitten", "sitting", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " / " + c.B);
    EXPECT_EQ(EditDistance(c.A, c.B), c.Distance);
    EXPECT_EQ(EditDistance(c.B, c.A), c.Distance);
  }
}

TEST(Suggest, OnlyNamesNearEnoughAreSuggestedNearestFirst) {
  const std::vector<std::string> names{"Left", "Top", "Tag", "Width", "Height", "DepthHighlight", "DepthShadow"};
  const struct {
    const char* Given;
    // The allowed distance is not one fixed number: DepthHighlite is three edits from
    // DepthHighlight and accepted, while To is two from Tag and refused.
    std::vector<std::string> Nearest;
  } cases[] = {
      {"Widht", {"Width"}},
      {"Tap", {"Top", "Tag"}},  // two at one edit, in the order of the names
      {"DepthHighlite", {"DepthHighlight"}},
      {"Heigth", {"Height"}},
      {"Xyzzy", {}},    // nothing near
      {"To", {"Top"}},  // one edit: Tag would need two
      {"a", {}},        // too short to be a slip of anything
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Given);
    EXPECT_EQ(NearestNames(c.Given, names), c.Nearest);
  }
  EXPECT_EQ(DidYouMean("Tap", names), "; did you mean 'Top' or 'Tag'?");
  // colr is one edit from color and two from colour, and only color is offered. The third argument
  // goes before the name, inside the quotes.
  EXPECT_EQ(DidYouMean("colr", {"color", "colour"}, "--"), "; did you mean '--color'?");
  EXPECT_EQ(DidYouMean("Xyzzy", names), "");
}

}  // namespace
}  // namespace relief_render
