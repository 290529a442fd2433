// relief-view's keys, headless: which message finds which row, and what each shaping row
// leaves on a label through the label's own setters and their coupling rules.

#include <cairo.h>
#include <gtest/gtest.h>
#include <relief_text/relief_text.h>
#include <tools/relief_view/relief_view_keys.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace relief_text;
using host::TKeyMessage;
using relief_view::FindKeyBinding;

// Builds a character message. Its key code stays 0 because a typed character is looked up by the
// character itself, so 'e' and 'E' are different messages even with no shift state given.
TKeyMessage Char(char c, host::TShiftState shift = 0) { return TKeyMessage{host::kmChar, 0, c, shift}; }
// Builds a key-down message, the counterpart of Char: the key code is filled in and the character
// stays 0. Letter keys are given by their capital, so Down('S', host::ssCtrl) is Ctrl+S.
TKeyMessage Down(std::uint16_t key, host::TShiftState shift = 0) { return TKeyMessage{host::kmKeyDown, key, 0, shift}; }

// What a shaping key can change.
struct TState {
  // Coupled to the fields below: a key that changes a depth or a direction also turns this to
  // esCustom, while choosing a style can rewrite the depths, directions and highlight colour.
  TEffectStyle Style;
  // Choosing a scheme other than csCustom sets the three colours below. Stepping on to csCustom
  // keeps the colours of the scheme just left, so steel's aqua, navy and teal remain.
  TColourScheme Scheme;
  int DepthHighlight, DepthShadow;
  TEffectDirection DirectionHighlight, DirectionShadow;
  // In degrees, turned in steps of 15 that wrap round the full circle: 350 + 15 gives 5, and 0 -
  // 15 gives 345.
  int Angle;
  bool AsButton;
  int Left, Top;
  host::TColor ColourHighlight, ColourShadow, FontColor;
  // Compares every field, so a case fails when a key moves something it should leave alone, not
  // just when it misses its own change.
  bool operator==(const TState&) const = default;
};

// Reads the label back through its getters. The values must stay in the field order of TState:
// many neighbours share a type, so swapping two depths or two colours would still compile.
TState StateOf(const TReliefText& l) {
  return TState{l.EffectStyle(),     l.ColourScheme(), l.DepthHighlight(), l.DepthShadow(), l.DirectionHighlight(),
                l.DirectionShadow(), l.Angle(),        l.AsButton(),       l.Left(),        l.Top(),
                l.ColourHighlight(), l.ColourShadow(), l.Font()->Color()};
}

// Spells a state out for failure messages, with enumerators and colours as plain numbers in the
// order of the fields.
std::string Describe(const TState& s) {
  return "style " + std::to_string(s.Style) + " scheme " + std::to_string(s.Scheme) + " depths " +
         std::to_string(s.DepthHighlight) + "/" + std::to_string(s.DepthShadow) + " directions " +
         std::to_string(s.DirectionHighlight) + "/" + std::to_string(s.DirectionShadow) + " angle " +
         std::to_string(s.Angle) + " button " + std::to_string(s.AsButton) + " at " + std::to_string(s.Left) + "," +
         std::to_string(s.Top) + " colours " + std::to_string(s.ColourHighlight) + "/" +
         std::to_string(s.ColourShadow) + "/" + std::to_string(s.FontColor);
}

// A new label: esRaised, csWindows, depths 1/1, edUpLeft/edDownRight, Angle 0, at (10, 10).
constexpr TState kNew{esRaised,      csWindows,     1,           1, edUpLeft, edDownRight, 0, false, 10, 10,
                      host::clWhite, host::clBlack, host::clGray};

// Each case takes a new label through Setup, looks up the row for its message and calls that row's
// Shape on the label, then compares the whole state. Expected therefore lists the untouched values
// too, which is how unwanted side effects of the coupling rules show up.
TEST(ViewKeys, EachShapingKeyLeavesTheStateItsSettersGive) {
  struct TCase {
    const char* What;
    TKeyMessage Key;
    // A plain function pointer, so a setup lambda must not capture anything. It runs before the
    // key and gives the state the key starts from.
    void (*Setup)(TReliefText&);
    TState Expected;
  };
  auto none = [](TReliefText&) {};
  // Setups use the label's own setters, so coupled values have already moved when the key arrives.
  // With esShadow the depths become 0 and 2 and the highlight has no direction; D then turns that
  // direction to edUp and the style to esCustom, leaving the depths. Arrow keys move by 1, or by 8
  // with Shift, so Shift+Right takes Left from 10 to 18.
  const TCase cases[] = {
      {"e: raised to sunken",
       Char('e'),
       none,
       {esSunken, csWindows, 1, 1, edDownRight, edUpLeft, 0, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"E: raised back to custom, nothing else moves",
       Char('E'),
       none,
       {esCustom, csWindows, 1, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"E: none wraps to flying, the highlight takes the shadow colour",
       Char('E'),
       [](TReliefText& l) { l.SetEffectStyle(esNone); },
       {esFlying, csWindows, 1, 5, edDownRight, edDownRight, 0, false, 10, 10, host::clBlack, host::clBlack,
        host::clGray}},
      {"c: embossed to gold sets the gold colours",
       Char('c'),
       [](TReliefText& l) { l.SetColourScheme(csEmbossed); },
       {esRaised, csGold, 1, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clYellow, host::clBlack, host::clOlive}},
      {"c: steel wraps to custom, which holds the copy of steel",
       Char('c'),
       [](TReliefText& l) { l.SetColourScheme(csSteel); },
       {esRaised, csCustom, 1, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clAqua, host::clNavy, host::clTeal}},
      {"C: text back to custom",
       Char('C'),
       [](TReliefText& l) { l.SetColourScheme(csText); },
       {esRaised, csCustom, 1, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clWhite, host::clGray, host::clBlack}},
      {"r: 0 to 15",
       Char('r'),
       none,
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 15, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"r: 350 wraps to 5",
       Char('r'),
       [](TReliefText& l) { l.SetAngle(350); },
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 5, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"R: 0 wraps to 345",
       Char('R'),
       none,
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 345, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"]: a deeper shadow makes the style custom",
       Char(']'),
       none,
       {esCustom, csWindows, 1, 2, edUpLeft, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"[: a shadow depth of 0 stays, and so does the style",
       Char('['),
       [](TReliefText& l) { l.SetEffectStyle(esNone); },
       {esNone, csWindows, 0, 0, edNone, edNone, 0, false, 10, 10, host::clWhite, host::clBlack, host::clGray}},
      {"}: a highlight depth of 10 stays",
       Char('}'),
       [](TReliefText& l) { l.SetDepthHighlight(10); },
       {esCustom, csWindows, 10, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"{: a shallower highlight",
       Char('{'),
       none,
       {esCustom, csWindows, 0, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"d: the shadow turns clockwise",
       Char('d'),
       none,
       {esCustom, csWindows, 1, 1, edUpLeft, edDown, 0, false, 10, 10, host::clWhite, host::clBlack, host::clGray}},
      {"D: the highlight turns from up-left round to up",
       Char('D'),
       none,
       {esCustom, csWindows, 1, 1, edUp, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack, host::clGray}},
      {"D: no direction turns to up",
       Char('D'),
       [](TReliefText& l) { l.SetEffectStyle(esShadow); },
       {esCustom, csWindows, 0, 2, edUp, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack, host::clGray}},
      {"b: a sunken label becomes a raised button",
       Char('b'),
       [](TReliefText& l) { l.SetEffectStyle(esSunken); },
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 0, true, 10, 10, host::clWhite, host::clBlack, host::clGray}},
      {"b: a button stops being one and keeps its style",
       Char('b'),
       [](TReliefText& l) { l.SetAsButton(true); },
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 0, false, 10, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"Left",
       Down(host::VK_LEFT),
       none,
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 0, false, 9, 10, host::clWhite, host::clBlack, host::clGray}},
      {"Shift+Right",
       Down(host::VK_RIGHT, host::ssShift),
       none,
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 0, false, 18, 10, host::clWhite, host::clBlack,
        host::clGray}},
      {"Up",
       Down(host::VK_UP),
       none,
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 0, false, 10, 9, host::clWhite, host::clBlack, host::clGray}},
      {"Shift+Down",
       Down(host::VK_DOWN, host::ssShift),
       none,
       {esRaised, csWindows, 1, 1, edUpLeft, edDownRight, 0, false, 10, 18, host::clWhite, host::clBlack,
        host::clGray}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TReliefText label(nullptr);
    label.SetBounds(10, 10, 100, 40);
    // Checks the starting point before Setup runs. If a default of the label changed, each
    // expected state built on it would be wrong, and this stops the test with the real cause.
    ASSERT_EQ(StateOf(label), kNew) << Describe(StateOf(label));
    c.Setup(label);
    const relief_view::TKeyBinding* binding = FindKeyBinding(c.Key);
    ASSERT_NE(binding, nullptr);
    // Shape is set just for kcShape rows, so the command is checked before the pointer is called.
    ASSERT_EQ(binding->Command, relief_view::kcShape);
    binding->Shape(label);
    EXPECT_EQ(StateOf(label), c.Expected) << Describe(StateOf(label));
  }
}

// Looks up messages without running anything. For key-down messages the modifiers must match
// exactly, so Ctrl+Shift+S does not find Ctrl+S. For characters Shift is ignored, since it has
// already chosen between 'e' and 'E', but Ctrl or Alt prevents a match.
TEST(ViewKeys, MessagesFindTheirRowsAndOnlyThose) {
  struct TCase {
    const char* What;
    TKeyMessage Key;
    // The text expected in the row's Keys.
    const char* Row;  // null: no row
  };
  const TCase cases[] = {
      {"Escape", Down(host::VK_ESCAPE), "Escape"},
      {"Ctrl+S", Down('S', host::ssCtrl), "Ctrl+S"},
      {"Ctrl+Shift+S is not Ctrl+S", Down('S', host::ssCtrl | host::ssShift), nullptr},
      {"the letter key itself: its character is bound, not the key", Down('E'), nullptr},
      {"a character typed with Ctrl", Char('e', host::ssCtrl), nullptr},
      {"a character typed with Alt", Char('e', host::ssAlt), nullptr},
      {"Shift is in the character already", Char('E', host::ssShift), "E"},
      {"Ctrl+Left resizes", Down(host::VK_LEFT, host::ssCtrl), "Ctrl+Left"},
      {"Ctrl+Shift+Down", Down(host::VK_DOWN, host::ssCtrl | host::ssShift), "Ctrl+Shift+Down"},
      {"Alt+Left", Down(host::VK_LEFT, host::ssAlt), nullptr},
      {"Ctrl+Z undoes", Down('Z', host::ssCtrl), "Ctrl+Z"},
      {"Ctrl+Shift+Z redoes", Down('Z', host::ssCtrl | host::ssShift), "Ctrl+Shift+Z"},
      {"Ctrl+Y redoes", Down('Y', host::ssCtrl), "Ctrl+Y"},
      {"Shift+Tab", Down(host::VK_TAB, host::ssShift), "Shift+Tab"},
      {"F2", Down(host::VK_F1 + 1), "F2"},
      {"? is typed with Shift", Char('?', host::ssShift), "?"},
      {"Ctrl+R is not R", Down('R', host::ssCtrl), "Ctrl+R"},
      {"Shift+Enter alone is nothing", Down(host::VK_RETURN, host::ssShift), nullptr},
      {"a key going up", TKeyMessage{host::kmKeyUp, host::VK_LEFT, 0, 0}, nullptr},
      {"an unbound character", Char('s'), nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const relief_view::TKeyBinding* binding = FindKeyBinding(c.Key);
    if (!c.Row) {
      // The message after << is evaluated just when the check fails, and then binding is not null,
      // so reading Keys there is valid.
      EXPECT_EQ(binding, nullptr) << binding->Keys;
    } else {
      ASSERT_NE(binding, nullptr);
      EXPECT_STREQ(binding->Keys, c.Row);
    }
  }
}

TEST(ViewKeys, EveryRowHasOneMeaning) {
  // No two rows answer the same message, and exactly the shaping rows shape.
  const auto& rows = relief_view::KeyBindings();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Checked both ways: a shaping row without a function fails, and so does a function on a row
    // with another command.
    EXPECT_EQ(rows[i].Command == relief_view::kcShape, rows[i].Shape != nullptr) << rows[i].Keys;
    const TKeyMessage m{rows[i].Kind, rows[i].Key, rows[i].Char, rows[i].Shift};
    // Feeds each row's own message back to the lookup and compares addresses, not contents. A row
    // hidden by another that answers the same message gets the other's address and fails. For
    // this, rows has to refer to the very table the lookup searches; a copy would fail throughout.
    EXPECT_EQ(FindKeyBinding(m), &rows[i]) << rows[i].Keys;
  }
}

}  // namespace

namespace {

// The pixels of a label painted at (10, 10) onto a transparent 400 x 400 surface.
std::vector<std::uint32_t> Pixels(TReliefText& label) {
  // Cairo clears a new image surface, so pixels the label does not paint stay 0 and labels with
  // different bounds can be compared.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
  cairo_t* cr = cairo_create(surface);
  label.PaintTo(cr, 10, 10);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
  // reached it.
  cairo_surface_flush(surface);
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Reads the rows as one run, which holds because an ARGB32 row of 400 pixels takes 1600 bytes
  // with no padding. The copy must be made before the surface, which owns the memory, is
  // destroyed.
  std::vector<std::uint32_t> pixels(data, data + 400 * 400);
  cairo_surface_destroy(surface);
  return pixels;
}

TEST(ViewKeys, BoundsKeysResizeAndFitShowsATurnedCaptionWhole) {
  struct TCase {
    const char* What;
    TKeyMessage Key;
    // Left, top, right and bottom. The label starts as 10, 10, 110, 50, so a right edge of 111
    // means a width of 101.
    host::TRect Expected;
  };
  // The step is 1 pixel, or 8 with Shift, and the top left corner stays put: Ctrl+Shift+Up takes
  // the height from 40 to 32 and the bottom from 50 to 42.
  const TCase cases[] = {
      {"Ctrl+Right", Down(host::VK_RIGHT, host::ssCtrl), {10, 10, 111, 50}},
      {"Ctrl+Left", Down(host::VK_LEFT, host::ssCtrl), {10, 10, 109, 50}},
      {"Ctrl+Down", Down(host::VK_DOWN, host::ssCtrl), {10, 10, 110, 51}},
      {"Ctrl+Shift+Up", Down(host::VK_UP, host::ssCtrl | host::ssShift), {10, 10, 110, 42}},
      {"Ctrl+Shift+Left", Down(host::VK_LEFT, host::ssCtrl | host::ssShift), {10, 10, 102, 50}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TReliefText label(nullptr);
    label.SetBounds(10, 10, 100, 40);
    FindKeyBinding(c.Key)->Shape(label);
    EXPECT_EQ(label.BoundsRect(), c.Expected);
  }
  // A label cannot shrink below one pixel.
  TReliefText thin(nullptr);
  thin.SetBounds(0, 0, 3, 3);
  // The first press would give 3 - 8 = -5 and has to stop at 1; the second starts from that limit
  // and must stay there.
  for (int i = 0; i < 2; ++i) FindKeyBinding(Down(host::VK_LEFT, host::ssCtrl | host::ssShift))->Shape(thin);
  EXPECT_EQ(thin.Width(), 1);

  // Turned by 30 degrees in bounds fitted to the flat caption, a label shows a sliver; after
  // f it shows all that a label of any size would.
  for (int angle : {0, 30, 90, 200}) {
    SCOPED_TRACE(angle);
    TReliefText label(nullptr);
    label.SetCaption("Turned");
    label.Font()->SetHeight(-27);
    label.SetBounds(10, 10, 90, 35);
    label.SetAngle(static_cast<TAngleRange>(angle));
    // The reference picture: same caption, font height and angle, in bounds ample for any of the
    // angles. Painted at 10, its 380 pixels end at 390, inside the 400-pixel surface.
    TReliefText whole(nullptr);
    whole.SetCaption("Turned");
    whole.Font()->SetHeight(-27);
    whole.SetBounds(10, 10, 380, 380);
    whole.SetAngle(static_cast<TAngleRange>(angle));
    // Makes sure the comparison after f means something: at this angle the original bounds really
    // do cut the caption.
    if (angle == 30) {
      EXPECT_NE(Pixels(label), Pixels(whole)) << "clipped before f";
    }
    FindKeyBinding(Char('f'))->Shape(label);
    EXPECT_EQ(label.Left(), 10);
    EXPECT_EQ(label.Top(), 10);
    // Equal pixels need more than large enough bounds: the caption must also land at the same
    // place in the fitted label as in the big one.
    EXPECT_EQ(Pixels(label), Pixels(whole)) << "bounds " << label.Width() << " x " << label.Height();
    // Keeps f from passing by simply growing the label to the size of the reference.
    EXPECT_LT(label.Width(), 380);
  }
}

// Every row of the key table is on one line of the table shown over the form and in the
// README: the first row starts one, and each line names what it changes.
TEST(ViewKeys, TheKeyTableShowsEveryRowOnALine) {
  const auto& rows = relief_view::KeyBindings();
  // Must stop the test here, since front() on an empty table is undefined.
  ASSERT_FALSE(rows.empty());
  // A row with null LineKeys shares the line of a row before it, so the first row needs a line of
  // its own or it would belong to none.
  EXPECT_NE(rows.front().LineKeys, nullptr);
  // Reads the whole file with its line breaks, which the search below relies on. If it cannot be
  // opened the text is empty, and the first line looked up fails.
  const std::string readme = [] {
    std::ifstream in(README_MD);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  for (const auto& row : rows) {
    // The two halves of a line come together: a row either starts a line with both its keys and
    // its help, or has neither.
    EXPECT_EQ(row.LineKeys == nullptr, row.LineHelp == nullptr) << row.Keys;
    if (!row.LineKeys) continue;
    // The README's key table has the same line, "| `e` / `E` | next / previous EffectStyle |".
    const std::size_t at = readme.find(std::string(" | ") + row.LineHelp + " |\n");
    ASSERT_NE(at, std::string::npos) << "README's key table has no line '" << row.LineHelp << "'";
    // Cuts out the line from its start up to the bar before the help text. For the example above
    // that leaves "| `e` / `E`", which without its backticks is "| e / E" and must equal "| " plus
    // LineKeys. On the very first line rfind gives npos, and npos + 1 wraps to 0, so the cut still
    // starts correctly.
    std::string line = readme.substr(readme.rfind('\n', at) + 1, at - readme.rfind('\n', at) - 1);
    std::erase(line, '`');
    EXPECT_EQ(line, std::string("| ") + row.LineKeys) << row.LineHelp;
  }
}

}  // namespace
