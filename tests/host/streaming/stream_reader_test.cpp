// Reading form descriptions: creation, ownership, fields, handlers, the loading state and
// the order in which values reach the setters.

#include <gtest/gtest.h>
#include <host/streaming/form_writer.h>

#include <functional>

#include "stream_fixture.h"

namespace host {
namespace {

using testing::Load;
using testing::TProbeForm;
using testing::TProbeLabel;

// Shared by many tests below, which rely on its values, such as Probe = 7 and the caption 'one'.
// Probe1 and Clock are named after published fields of TProbeForm, and LabelClick and ClockTick
// after its published methods. Probe1 comes first, so it already exists when the timer is read.
constexpr const char* kProbeForm = R"(object Main: TProbeForm
  Left = 10
  Caption = 'Probe'#9'form'
  BorderIcons = [biSystemMenu]
  Color = clWhite
  object Probe1: TProbeLabel
    Left = 5
    Width = 40
    Probe = 7
    Caption = 'one'
    OnClick = LabelClick
  end
  object Clock: TTimer
    Interval = 250
    OnTimer = ClockTick
    Left = -3
    Top = 40
  end
end
)";

TEST(FormReader, CreatesComponentsOwnedAndParentedByTheRootIntoItsFields) {
  auto form = Load(kProbeForm);
  // Load() returns a plain TForm; the cast proves that the class named in the text was the one
  // created.
  auto* f = dynamic_cast<TProbeForm*>(form.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Name(), "Main");
  EXPECT_EQ(f->Left(), 10);
  EXPECT_EQ(f->Caption(), "Probe\tform");
  EXPECT_EQ(f->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(f->Color(), clWhite);
  ASSERT_EQ(f->ComponentCount(), 2);
  ASSERT_NE(f->Probe1, nullptr);
  // Components are listed in the order of the text, and the published field points to the same
  // object as the list.
  EXPECT_EQ(f->Components(0), f->Probe1);
  EXPECT_EQ(f->Probe1->Owner(), f);
  EXPECT_EQ(f->Probe1->Parent(), f);
  EXPECT_EQ(f->Probe1->Left(), 5);
  EXPECT_EQ(f->Probe1->Width(), 40);
  EXPECT_EQ(f->Probe1->Probe(), 7);
  EXPECT_EQ(f->Probe1->Caption(), "one");
  ASSERT_NE(f->Clock, nullptr);
  EXPECT_EQ(f->Clock->Owner(), f);
  EXPECT_EQ(f->Clock->Interval(), 250u);
  // The timer runs since it has both an interval and a handler; a later test shows that it stays
  // stopped without a handler.
  EXPECT_TRUE(f->Clock->Running());
  // A timer has no bounds, so its Left and Top are packed into DesignInfo: Top in the upper 16
  // bits, Left in the lower 16 as two's complement. Top 40 is $0028 and Left -3 is $FFFD, together
  // $0028FFFD. The cast makes the comparison unsigned.
  EXPECT_EQ(static_cast<std::uint32_t>(f->Clock->DesignInfo()), (40u << 16) | 0xFFFDu);
}

// Timer() and OnClick are called directly, so nothing depends on real time or on mouse input. Each
// handler stores its Sender, which shows both that the right method was bound and that it got the
// right component.
TEST(FormReader, EventsCallTheRootsPublishedMethods) {
  auto form = Load(kProbeForm);
  auto* f = static_cast<TProbeForm*>(form.get());
  f->Clock->Timer();
  f->Clock->Timer();
  f->Probe1->OnClick(f->Probe1);
  EXPECT_EQ(f->Ticks, (std::vector<TObject*>{f->Clock, f->Clock}));
  EXPECT_EQ(f->Clicks, (std::vector<TObject*>{f->Probe1}));
}

// The label notes its state twice: in SetProbe(), while its values are applied, and in Loaded().
// csReading must be gone by the second time while csLoading is still set, and both must be cleared
// once Load() returns.
TEST(FormReader, ValuesApplyWhileReadingAndLoadedRunsAfterwards) {
  auto form = Load(kProbeForm);
  auto* label = static_cast<TProbeForm*>(form.get())->Probe1;
  EXPECT_EQ(label->StateWhenSet & (csReading | csLoading), csReading | csLoading);
  // StateWhenLoaded starts as 0xFF, so this also fails if Loaded() was never called.
  EXPECT_EQ(label->StateWhenLoaded & csReading, 0);
  EXPECT_EQ(label->StateWhenLoaded & csLoading, csLoading);
  EXPECT_EQ(label->ComponentState() & (csReading | csLoading), 0);
  EXPECT_EQ(form->ComponentState() & (csReading | csLoading), 0);
}

TEST(FormReader, AutoSizeWaitsUntilReadingEnds) {
  // The label's AutoSize is on; the stored Width must survive the stored Caption.
  auto form = Load("object F: TForm\n object L: TProbeLabel\n  Width = 300\n  Caption = 'x'\n end\nend\n");
  // Caption is applied after Width, so a label that resized itself at that moment would have lost
  // the 300.
  EXPECT_EQ(static_cast<TControl*>(form->Components(0))->Width(), 300);
}

TEST(FormReader, UnknownHandlersCanBeReportedAndLeftUnassigned) {
  // Two unknown handlers and a known one: each unknown one is reported where it stands,
  // its event stays empty, and everything after it is still read.
  testing::RegisterProbeClasses();
  std::vector<std::string> reports;
  TFormReadOptions options;
  // With this callback set, an unknown handler is passed to it as a complete message with its
  // position, and reading goes on; without it the same message is thrown. The lambda refers to
  // reports, which therefore has to outlive the LoadForm() call.
  options.OnUnknownHandler = [&](const std::string& message) { reports.push_back(message); };
  auto form = LoadForm(
      "object Main: TProbeForm\n"
      " object Probe1: TProbeLabel\n  OnClick = Missing\n  Probe = 3\n end\n"
      " object Clock: TTimer\n  OnTimer = AlsoMissing\n end\n"
      " object Probe2: TProbeLabel\n  OnClick = LabelClick\n end\n"
      "end\n",
      "v.txt", options);
  auto* f = static_cast<TProbeForm*>(form.get());
  // Both names start at column 13, after two spaces and "OnClick = " or "OnTimer = ", and the
  // reports come in the order of the text.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "v.txt:3:13: unknown event handler 'Missing': TProbeForm has no such method",
                         "v.txt:7:13: unknown event handler 'AlsoMissing': TProbeForm has no such method"}));
  ASSERT_NE(f->Probe1, nullptr);
  EXPECT_FALSE(f->Probe1->OnClick);
  // Probe follows the unknown handler in the same object, so the rest of that object was read too.
  EXPECT_EQ(f->Probe1->Probe(), 3);
  EXPECT_FALSE(f->Clock->OnTimer());
  EXPECT_FALSE(f->Clock->Running()) << "a timer without a handler does not run";
  // TProbeForm has no field called Probe2; such a component is still created and is found by name.
  auto* probe2 = static_cast<TProbeLabel*>(f->FindComponent("Probe2"));
  ASSERT_NE(probe2, nullptr);
  probe2->OnClick(probe2);
  EXPECT_EQ(f->Clicks, (std::vector<TObject*>{probe2}));
  // Without the option the same text is refused.
  EXPECT_THROW(
      LoadForm("object Main: TProbeForm\n object Probe1: TProbeLabel\n  OnClick = Missing\n end\nend\n", "v.txt"),
      EFormError);
}

TEST(FormReader, LoadFormGivesTheRootTheOwnerAsked) {
  testing::RegisterProbeClasses();
  // Declared before form and so destroyed after it, which keeps the owner alive for as long as the
  // form is registered with it.
  TComponent owner(nullptr);
  TFormReadOptions options;
  options.Owner = &owner;
  std::unique_ptr<TForm> form = LoadForm("object Main: TProbeForm\nend\n", "o.txt", options);
  EXPECT_EQ(form->Owner(), &owner);
  ASSERT_EQ(owner.ComponentCount(), 1);
  // Both the unique_ptr and the owner know the form. Its destructor must take it off the owner's
  // list, or the owner would later destroy it a second time.
  form.reset();
  EXPECT_EQ(owner.ComponentCount(), 0) << "the caller destroys it; the owner lets go";
}

// A repeated property is no error: each value goes to the setter in turn and the last one stays.
// The same holds for a property of a sub-object such as Font.
TEST(FormReader, LaterValuesOverrideEarlierOnesInStoredOrder) {
  auto form = Load("object F: TForm\n Left = 1\n Left = 2\n Font.Height = -20\n Font.Height = -30\nend\n");
  EXPECT_EQ(form->Left(), 2);
  EXPECT_EQ(form->Font()->Height(), -30);
}

// Font.Size is points at the pixels per inch the description was designed for, by the
// Size rule; the writer keeps Font.Height alone, so what is written is unchanged.
TEST(FormReader, FontSizeIsReadAsAHeightAtTheDescriptionsPixelsPerInch) {
  // The height is -(size * pixels per inch / 72), rounded: 20 * 96 / 72 = 26.67 gives -27, 20 *
  // 120 / 72 = 33.33 gives -33 and 20 * 144 / 72 gives -40. In the last row 20 * 192 / 72 = 53.33
  // gives -53; doubling the already rounded -27 would give -54, so this row shows that scaling
  // works on points.
  const struct {
    const char* Name;
    std::string Form;         // the form's own values
    int ScreenPixelsPerInch;  // the reading option; 0 keeps the description's
    int Height;               // of the label's font once read
  } cases[] = {
      {"At96", "", 96, -27},                                // 20 points: -26.67, rounded
      {"DesignedAt120", " PixelsPerInch = 120\n", 0, -33},  // -33.33
      {"DesignedAt144", " PixelsPerInch = 144\n", 0, -40},
      {"LaterHeightOverrides", "", 96, -13},  // Font.Height = -13 follows Size
      // Designed at 96 and scaled to a screen of 192 by the form's text height: the
      // label's font scales in points, 20 points becoming 40 at 192.
      {"ScaledTo192", " PixelsPerInch = 96\n TextHeight = 16\n", 192, -53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Goes in after Font.Size, so the plain height is the later value and wins.
    const std::string extra = std::string(c.Name) == "LaterHeightOverrides" ? "  Font.Height = -13\n" : "";
    testing::RegisterProbeClasses();
    TFormReadOptions options;
    options.PixelsPerInch = c.ScreenPixelsPerInch;
    const std::string text = "object F: TForm\n" + c.Form +
                             " object L: TProbeLabel\n  ParentFont = False\n  Font.Size = 20\n" + extra + " end\nend\n";
    auto form = LoadForm(text, "t.txt", options);
    const auto* label = static_cast<TControl*>(form->Components(0));
    EXPECT_EQ(label->Font()->Height(), c.Height);
    const std::string written = WriteForm(*form);
    // The size doesn't survive as such: the writer gives the height that was computed from it, the
    // same one the label reports.
    EXPECT_EQ(written.find("Font.Size"), std::string::npos) << written;
    EXPECT_NE(written.find("    Font.Height = " + std::to_string(c.Height) + "\n"), std::string::npos) << written;
  }
  // The form's own font too, at the default 96.
  EXPECT_EQ(Load("object F: TForm\n Font.Size = 12\nend\n")->Font()->Height(), -16);
  // A size whose height leaves Font.Height's range is refused where it stands.
  try {
    // 30000 itself fits a SmallInt, so the size alone would pass; its height, 30000 * 96 / 72 =
    // 40000, doesn't. Column 15 is where the number starts.
    Load("object F: TForm\n object L: TProbeLabel\n  Font.Size = 30000\n end\nend\n");
    ADD_FAILURE() << "accepted";
  } catch (const EFormError& e) {
    EXPECT_STREQ(e.what(),
                 "t.txt:3:15: a size of 30000 points is a height of -40000 pixels at 96 pixels per inch, outside "
                 "-32768 to 32767");
  }
}

// Covers the keywords, class names, property names, enumerators and set elements.
TEST(FormReader, NamesAndKeywordsIgnoreAsciiCase) {
  auto form = Load("OBJECT F: tform\n LEFT = 3\n borderstyle = BSDIALOG\n font.style = [FSITALIC]\nEND\n");
  // ClassName() gives the class's own spelling, not the one in the text.
  EXPECT_EQ(form->ClassName(), std::string("TForm"));
  EXPECT_EQ(form->Left(), 3);
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  EXPECT_EQ(form->Font()->Style(), TFontStyles{fsItalic});
}

// A reference may name the root itself, a component that is still to come, or the label's own
// parent. That works because names are looked up after the whole text is read, when all components
// exist.
TEST(FormReader, FocusControlNamesAWindowedComponentOfTheRoot) {
  auto form = Load("object F: TForm\n object L: TProbeLabel\n  FocusControl = F\n end\nend\n");
  EXPECT_EQ(static_cast<TCustomLabel*>(form->Components(0))->FocusControl(), form.get());
  // Declared later, nested deeper, or both: references are set once everything is read.
  form = Load(
      "object F: TForm\n"
      " object L1: TProbeLabel\n  FocusControl = P2\n end\n"
      " object P1: TProbePanel\n  object L2: TProbeLabel\n   FocusControl = p1\n  end\n end\n"
      " object P2: TProbePanel\n  object L3: TProbeLabel\n   FocusControl = P1\n   FocusControl = P2\n  end\n end\n"
      "end\n");
  const auto focus = [&](const char* label) {
    // The search starts at the form and still finds L2 and L3, which sit inside panels: the form
    // owns nested components as well.
    return static_cast<TCustomLabel*>(form->FindComponent(label))->FocusControl();
  };
  EXPECT_EQ(focus("L1"), form->FindComponent("P2"));
  EXPECT_EQ(focus("L2"), form->FindComponent("P1"));
  EXPECT_EQ(focus("L3"), form->FindComponent("P2")) << "the last value stored wins";
}

TEST(FormReader, OutOfTimersPropagatesAfterFreeingThePartlyBuiltForm) {
  // The components of the failed read are gone and the fields reset before the error
  // reaches the caller.
  testing::RegisterProbeClasses();
  // Makes the creation of timers fail, so reading breaks off at Clock with Probe1 already built.
  // It holds for the whole process and has to be removed again, or later tests in the same run
  // would get no timers either.
  setenv("RELIEF_NO_TIMERS", "1", 1);
  TProbeForm form(nullptr);
  try {
    ReadForm(form, kProbeForm, "t.txt");
    ADD_FAILURE() << "no error";
  } catch (const EOutOfResources& e) {
    // The text has no "t.txt:line:column" in front: the error passes through the reader as it is,
    // not turned into an EFormError.
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
  unsetenv("RELIEF_NO_TIMERS");
  EXPECT_EQ(form.ComponentCount(), 0);
  // The label had the form as its parent as well as its owner, so it must leave both lists.
  EXPECT_EQ(form.ControlCount(), 0);
  EXPECT_EQ(form.Probe1, nullptr);
  EXPECT_EQ(form.Clock, nullptr);
}

// The host's cursors, read by the names of their constants and written back by them; a
// number without a name stays a number.
TEST(FormReader, CursorsAreReadAndWrittenByTheirNames) {
  const struct {
    const char* Name;
    int Value;
  } cursors[] = {{"crDefault", 0},   {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},    {"crIBeam", -4},
                 {"crSize", -5},     {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},
                 {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},
                 {"crVSplit", -15},  {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19},
                 {"crHelp", -20},    {"crHandPoint", -21}};
  // Both cursor properties take the same names but have different defaults, crDefault for Cursor
  // and crDrag for DragCursor.
  for (const auto& c : cursors) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    auto form = Load("object F: TForm\n object L: TProbeLabel\n  Cursor = " + name + "\n  DragCursor = " + name +
                     "\n end\nend\n");
    const auto* label = static_cast<TControl*>(form->Components(0));
    EXPECT_EQ(label->Cursor(), c.Value);
    EXPECT_EQ(label->DragCursor(), c.Value);
    // Each is written by its name unless it is the property's default.
    const std::string written = WriteForm(*form);
    // Compares two truth values: the line must be there for every name but the default, and must
    // be missing for the default.
    EXPECT_EQ(written.find("  Cursor = " + name + "\n") != std::string::npos, name != "crDefault") << written;
    EXPECT_EQ(written.find("  DragCursor = " + name + "\n") != std::string::npos, name != "crDrag") << written;
  }
  // -22 is just past the last named cursor and 7 is positive; neither has a name, so both must
  // come back as numbers.
  auto form = Load("object F: TForm\n Cursor = -22\n object L: TProbeLabel\n  Cursor = 7\n end\nend\n");
  EXPECT_EQ(form->Cursor(), -22);
  const std::string written = WriteForm(*form);
  EXPECT_NE(written.find("  Cursor = -22\n"), std::string::npos) << written;
  // Four spaces are the indent of a value of the label, two that of a value of the form.
  EXPECT_NE(written.find("    Cursor = 7\n"), std::string::npos) << written;
  try {
    // The beginning of a known name, here of crHandPoint, isn't enough; names must match whole.
    Load("object F: TForm\n Cursor = crHand\nend\n");
    ADD_FAILURE() << "accepted";
  } catch (const EFormError& e) {
    EXPECT_STREQ(e.what(), "t.txt:2:11: unknown name 'crHand' for Cursor (TCursor)");
  }
}

// A single assignment takes the same syntax as a line of a description, with a dotted path, sets,
// character codes, any case and optional spaces. The form is passed too, as it has the methods
// that a handler's name refers to.
TEST(PropertyValue, OneAssignmentAppliesAsADescriptionsValue) {
  auto form = Load(kProbeForm);
  auto* f = static_cast<TProbeForm*>(form.get());
  TProbeLabel& label = *f->Probe1;
  const struct {
    const char* Text;
    // Run after its own row was applied. All rows work on the same label, so each one checks just
    // the property it set.
    std::function<bool()> Applied;
  } cases[] = {
      {"Probe = 9", [&] { return label.Probe() == 9; }},
      {"probe=-2", [&] { return label.Probe() == -2; }},
      {"Caption = 'a'#13#10'b'", [&] { return label.Caption() == "a\r\nb"; }},
      {"Font.Style = [fsBold, fsItalic]",
       [&] {
         return label.Font()->Style() == TFontStyles{fsBold, fsItalic};
       }},
      {"Font.Color = $000000FF", [&] { return label.Font()->Color() == clRed; }},
      {"Color = clBtnFace", [&] { return label.Color() == clBtnFace; }},
      {"Alignment = taCenter", [&] { return label.Alignment() == taCenter; }},
      {"OnClick = LabelClick",
       [&] {
         // Calls the event to prove that it reaches the form's LabelClick. No earlier row clicks
         // the label, so exactly one click must be recorded.
         label.OnClick(&label);
         return f->Clicks.size() == 1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The last argument takes the place of a file name in error messages.
    ApplyPropertyValues(*f, label, {c.Text}, "--set");
    EXPECT_TRUE(c.Applied());
  }
}

// Each text is a source of its own that starts at 1:1. One complete assignment must use up all of
// it: in "Probe = 5 Left = 3" the error stands at column 11, where the second one begins.
TEST(PropertyValue, AnythingButOneAssignmentIsRefusedWithItsColumn) {
  auto form = Load(kProbeForm);
  auto* f = static_cast<TProbeForm*>(form.get());
  const struct {
    const char* Text;
    const char* Error;
  } cases[] = {
      {"Colour = clRed", "v:1:1: unknown property 'Colour' of TProbeLabel"},
      {"Font.Size2 = 3", "v:1:6: unknown property 'Size2' of TFont"},
      {"Probe = x", "v:1:9: expected an integer for Probe (SmallInt)"},
      {"Probe 5", "v:1:7: expected '=' after property name"},
      {"Probe = 5 Left = 3", "v:1:11: expected the end of the value"},
      {"Probe = 5 end object X: TTimer", "v:1:11: expected the end of the value"},
      {"", "v:1:1: expected a property name"},
      {"Font = 3", "v:1:1: expected '.' and a property of 'Font'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      ApplyPropertyValues(*f, *f->Probe1, {c.Text}, "v");
      ADD_FAILURE() << "accepted";
    } catch (const EPropertyValueError& e) {
      EXPECT_STREQ(e.what(), c.Error);
      // Index is the position of the faulty value in the list passed in; with a single value it
      // can only be 0.
      EXPECT_EQ(e.Index, 0u);
    }
  }
  // Two of the rows start with a valid "Probe = 5". The 7 from the description shows that it
  // wasn't applied before the rest was found to be wrong.
  EXPECT_EQ(f->Probe1->Probe(), 7);
}

TEST(PropertyValue, ManyApplyInPublishedOrderWhileLoadingAndThenLoadedRuns) {
  auto form = Load(kProbeForm);
  auto* f = static_cast<TProbeForm*>(form.get());
  TProbeLabel& label = *f->Probe1;
  // Loading the form has already filled both records, so they are reset to show what
  // ApplyPropertyValues() does.
  label.StateWhenSet = 0;
  label.StateWhenLoaded = 0xFF;
  // Given in this order, Font.Color would end ParentFont for good; in published order
  // ParentFont comes after the font and gives the label its parent's font back.
  ApplyPropertyValues(*f, label,
                      {"ParentFont = True", "Caption = 'b'", "Font.Color = clRed", "Probe = 4", "Caption = 'c'"}, "v");
  // The order applied is Font.Color, then ParentFont, so the red is replaced by the form's colour,
  // as the next check shows.
  EXPECT_TRUE(label.ParentFont());
  EXPECT_EQ(label.Font()->Color(), f->Font()->Color());
  EXPECT_EQ(label.Caption(), "c") << "values of one property apply in the order given";
  EXPECT_EQ(label.Probe(), 4);
  EXPECT_EQ(label.StateWhenSet & (csReading | csLoading), csReading | csLoading);
  // If Loaded() didn't run, the 0xFF would leave both bits set and this would fail.
  EXPECT_EQ(label.StateWhenLoaded & (csReading | csLoading), csLoading);
  EXPECT_EQ(label.ComponentState() & (csReading | csLoading), 0);
}

// Values pass through two stages. First all of them are parsed, and a syntax error there changes
// nothing. Then they are applied in published order, with references last; an error there stops
// the rest, but values already applied stay, as nothing is rolled back.
TEST(PropertyValue, AMalformedValueAppliesNoneAndABadOneStopsWhereItStandsInPublishedOrder) {
  auto form = Load(kProbeForm);
  auto* f = static_cast<TProbeForm*>(form.get());
  TProbeLabel& label = *f->Probe1;
  label.StateWhenLoaded = 0xFF;
  const struct {
    std::vector<std::string> Values;
    std::size_t Index;
    const char* Error;
    // This and the next two are the label's state after the failure, which shows how far applying
    // got. A value still at 7, "one" or true wasn't reached.
    int Probe;
    const char* Caption;
    bool Visible;
  } cases[] = {
      // Every value is read before any is applied.
      {{"Probe = 3", "Caption = 'x'", "Left ="}, 2, "v:1:7: expected a value after '='", 7, "one", true},
      // Probe comes before Alignment in published order, Caption and Visible after it.
      {{"Caption = 'x'", "Visible = False", "Probe = 3", "Alignment = taNowhere"},
       3,
       "v:1:13: expected one of taLeftJustify, taRightJustify, taCenter for Alignment (TAlignment)",
       3,
       "one",
       true},
      // A reference is set last of all, Visible before it although it comes after it in
      // published order, and its name looked up then.
      {{"FocusControl = Nowhere", "Visible = False", "Probe = 3", "Caption = 'x'"},
       0,
       "v:1:16: unknown component 'Nowhere' for FocusControl (TWinControl)",
       3,
       "x",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error);
    // Every row uses the same label, so what the row before left applied has to be undone first.
    label.SetProbe(7);
    label.SetCaption("one");
    label.SetVisible(true);
    try {
      ApplyPropertyValues(*f, label, c.Values, "v");
      ADD_FAILURE() << "accepted";
    } catch (const EPropertyValueError& e) {
      EXPECT_STREQ(e.what(), c.Error);
      // Counts in the order the caller gave, not in the order applied: FocusControl is applied
      // last in its row and is still reported as 0.
      EXPECT_EQ(e.Index, c.Index);
    }
    EXPECT_EQ(label.Probe(), c.Probe);
    EXPECT_EQ(label.Caption(), c.Caption);
    EXPECT_EQ(label.Visible(), c.Visible);
    // The loading state has to end after a failure too, or the label would go on behaving as if it
    // were being read.
    EXPECT_EQ(label.ComponentState() & (csReading | csLoading), 0);
    EXPECT_EQ(label.StateWhenLoaded, 0xFF) << "Loaded() runs only when every value applied";
  }
}

}  // namespace
}  // namespace host
