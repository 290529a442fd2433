// Malformed form descriptions: every kind of fault gets its message at its place, and
// nothing of the partly built form is left (the sanitizer build checks for leaks).

#include <gtest/gtest.h>

#include <string>

#include "stream_fixture.h"

namespace host {
namespace {

// One row of the table: a description and the error that reading it must give. Where and Message
// are kept apart from the source name, which the test adds itself, so "2:8" becomes "t.txt:2:8:
// ...".
struct TBadInput {
  // Also the suffix of the generated test's name, so it has to be unique in the table and hold
  // nothing but letters, digits and underscores.
  const char* Name;
  // A std::string and not a plain pointer, because one row has a NUL byte inside its text and
  // others are put together at run time.
  std::string Text;
  std::string Where;  // "LINE:COL"
  // Compared in full, so a change of wording in the reader or the lexer needs the same change
  // here.
  std::string Message;
};

std::string Nested(int depth) {
  std::string text = "object F: TProbeForm\n";
  for (int i = 0; i < depth; ++i) text += "object L" + std::to_string(i) + ": TProbeLabel\n";
  // These close the labels; the last "end" below closes the root, so depth is the only fault in
  // the text.
  for (int i = 0; i < depth; ++i) text += "end\n";
  return text + "end\n";
}

const std::string kHead = "object F: TProbeForm\n";

// Lines and columns count from 1. A missing piece is reported at the token found in its place: in
// "  Left 5" the 5 stands at 2:8, and after "Left =" the next token is the "end" at 3:1. Scaling
// errors stand at the "object" of the component concerned. Their numbers can be recomputed: a
// label's 20000 * 16 / 8 is 40000, the form's width gives (20000 - 8) * 2 + 8 = 39992, and a font
// height of -9000 going from 24 to 96 pixels per inch gives -36000.
const TBadInput kBadInputs[] = {
    {"MissingEquals", kHead + "  Left 5\nend\n", "2:8", "expected '=' after property name"},
    {"MissingValue", kHead + "  Left =\nend\n", "3:1", "expected a value after '='"},
    {"UnknownClass", kHead + "  object X: TNoSuchThing\n  end\nend\n", "2:13", "unknown class 'TNoSuchThing'"},
    {"UnknownRootClass", "object X: TNoSuchForm\nend\n", "1:11", "unknown class 'TNoSuchForm'"},
    {"RootNotAForm", "object X: TTimer\nend\n", "1:11", "the root object must be a form, not a TTimer"},
    {"UnknownProperty", kHead + "  Lefty = 1\nend\n", "2:3", "unknown property 'Lefty' of TProbeForm"},
    {"UnknownSubProperty", kHead + "  Font.Weight = 1\nend\n", "2:8", "unknown property 'Weight' of TFont"},
    {"DotAfterPlainProperty", kHead + "  Left.X = 1\nend\n", "2:3", "'Left' has no properties of its own"},
    {"ObjectWithoutSubProperty", kHead + "  Font = 1\nend\n", "2:3", "expected '.' and a property of 'Font'"},
    {"StringForInteger", kHead + "  Left = 'ten'\nend\n", "2:10", "expected an integer for Left (SmallInt)"},
    {"IntegerForString", kHead + "  Caption = 10\nend\n", "2:13", "expected a quoted string for Caption (string)"},
    {"UnknownEnumerator", kHead + "  BorderStyle = bsRound\nend\n", "2:17",
     "expected one of bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin for BorderStyle "
     "(TFormBorderStyle)"},
    {"UnknownColour", kHead + "  Color = clPlaid\nend\n", "2:11", "unknown colour 'clPlaid' for Color (TColor)"},
    {"SetForInteger", kHead + "  Left = [biSystemMenu]\nend\n", "2:10", "a set is not a value for Left (SmallInt)"},
    {"UnknownSetElement", kHead + "  BorderIcons = [biSystemMenu, biClose]\nend\n", "2:32",
     "'biClose' is not an element of TBorderIcons"},
    {"UnclosedSet", kHead + "  BorderIcons = [biSystemMenu biMinimize]\nend\n", "2:31", "expected ',' or ']' in a set"},
    {"SixteenBitOverflow", kHead + "  Left = 32768\nend\n", "2:10",
     "value 32768 is out of range for Left (SmallInt): -32768 to 32767"},
    {"SixteenBitUnderflow", kHead + "  Top = -32769\nend\n", "2:9",
     "value -32769 is out of range for Top (SmallInt): -32768 to 32767"},
    {"ColourOverflow", kHead + "  Color = $100000000\nend\n", "2:11",
     "value $100000000 is out of range for Color (TColor): -2147483648 to 2147483647"},
    {"UnsignedUnderflow", kHead + "  object T: TTimer\n    Interval = -1\n  end\nend\n", "3:16",
     "value -1 is out of range for Interval (Cardinal): 0 to 4294967295"},
    {"UnterminatedString", kHead + "  Caption = 'abc\nend\n", "2:13", "unterminated string"},
    {"ObjectWithoutEnd", kHead + "  object P: TProbeLabel\n    Left = 1\n", "4:1",
     "expected 'end' for object 'P' opened at 2:3"},
    {"RootWithoutEnd", kHead + "  Left = 1\n", "3:1", "expected 'end' for object 'F' opened at 1:1"},
    {"StrayEnd", kHead + "end\nend\n", "3:1", "'end' without a matching 'object'"},
    {"EndFirst", "end\n", "1:1", "'end' without a matching 'object'"},
    {"TextAfterRoot", kHead + "end\nLeft = 1\n", "3:1", "expected the end of input after the root object"},
    {"EmptyInput", "", "1:1", "expected 'object'"},
    {"UnknownHandler", kHead + "  object T: TTimer\n    OnTimer = NoSuchMethod\n  end\nend\n", "3:15",
     "unknown event handler 'NoSuchMethod': TProbeForm has no such method"},
    {"HandlerOfTheWrongType", kHead + "  OnMouseDown = ClockTick\nend\n", "2:17",
     "method 'ClockTick' does not fit for OnMouseDown (TMouseEvent)"},
    {"DuplicateName", kHead + "  object P: TProbeLabel\n  end\n  object P: TProbeLabel\n  end\nend\n", "4:10",
     "a component named 'P' already exists"},
    {"DuplicateNameInAnotherCase",
     kHead + "  object Probe: TProbeLabel\n  end\n  object PROBE: TProbeLabel\n  end\nend\n", "4:10",
     "a component named 'Probe' already exists"},
    {"NameValueNotAnIdentifier", kHead + "  object P: TProbeLabel\n    Name = 'not an identifier'\n  end\nend\n",
     "3:12", "'not an identifier' is not a valid component name"},
    {"EmptyNameValue", kHead + "  object P: TProbeLabel\n    Name = ''\n  end\nend\n", "3:12",
     "'' is not a valid component name"},
    {"NameValueOfASibling",
     kHead + "  object P: TProbeLabel\n  end\n  object Q: TProbeLabel\n    Name = 'p'\n  end\nend\n", "5:12",
     "a component named 'P' already exists"},
    {"ScaledWidthPastSmallInt", kHead + "  TextHeight = 8\n  object P: TProbeLabel\n    Width = 20000\n  end\nend\n",
     "3:3", "scaling by 16/8 makes P.Width 40000, outside SmallInt (-32768 to 32767)"},
    {"ScaledFormWidthPastSmallInt", kHead + "  Width = 20000\n  TextHeight = 8\nend\n", "1:1",
     "scaling by 16/8 makes F.Width 39992, outside SmallInt (-32768 to 32767)"},
    {"RescaledFormFontPastSmallInt", kHead + "  PixelsPerInch = 24\n  Font.Height = -9000\nend\n", "1:1",
     "scaling from 24 to 96 pixels per inch makes F.Font.Height -36000, outside SmallInt (-32768 to 32767)"},
    {"RootNameValueNotAnIdentifier", kHead + "  Name = '1st'\nend\n", "2:10", "'1st' is not a valid component name"},
    {"FieldOfAnotherClass", kHead + "  object Clock: TProbeLabel\n  end\nend\n", "2:17",
     "field 'Clock' of TProbeForm cannot hold a TProbeLabel"},
    {"UnknownComponent", kHead + "  object P: TProbeLabel\n    FocusControl = Nowhere\n  end\nend\n", "3:20",
     "unknown component 'Nowhere' for FocusControl (TWinControl)"},
    // A later component of the wrong class is found, and refused where it is named.
    {"LaterComponentOfTheWrongClass",
     kHead + "  object P: TProbeLabel\n    FocusControl = Q\n  end\n  object Q: TProbeLabel\n  end\nend\n", "3:20",
     "'Q' is not a FocusControl (TWinControl)"},
    {"TooDeep", Nested(kMaxObjectDepth), std::to_string(kMaxObjectDepth + 1) + ":1",
     "objects nested deeper than 32 levels"},
    {"NulByte", kHead + std::string("  Caption = 'a\0b'\nend\n", 20), "2:15", "NUL byte in input"},
    {"InvalidUtf8", kHead + "  Caption = 'caf\xE9'\nend\n", "2:17", "invalid UTF-8 in string"},
    {"TenMegabyteLine", kHead + "  Caption = '" + std::string(10 << 20, 'x') + "'\nend\n", "2:65537",
     "line longer than 65536 bytes"},
};

// Cases print as their names (the texts can be megabytes long).
void PrintTo(const TBadInput& c, std::ostream* os) { *os << c.Name; }

// Needs no set-up of its own, since Load() registers the probe classes for every case.
class FormReaderErrors : public ::testing::TestWithParam<TBadInput> {};

// Runs once for each row. An exception of a type other than EFormError isn't caught here, and
// GoogleTest then reports the case as failed.
TEST_P(FormReaderErrors, NameSourceLineColumnAndWhatWasExpected) {
  const TBadInput& c = GetParam();
  try {
    testing::Load(c.Text);
    // Without this a text that loads by mistake would pass, as the check below runs in the handler
    // alone.
    ADD_FAILURE() << "loaded without an error";
  } catch (const EFormError& e) {
    EXPECT_EQ(std::string(e.what()), "t.txt:" + c.Where + ": " + c.Message);
  }
}

// The last argument names each case after its row in place of a running number, so a single fault
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Table, FormReaderErrors, ::testing::ValuesIn(kBadInputs),
                         [](const auto& test) { return std::string(test.param.Name); });

// ReadForm() fills a form that the caller owns and that lives on after the failure, so the reader
// has to take back what it added; destroying the form can't do it here.
TEST(FormReaderErrorsInto, AnExistingRootKeepsNoneOfTheFailedReadsComponents) {
  testing::RegisterProbeClasses();
  testing::TProbeForm form(nullptr);
  EXPECT_THROW(ReadForm(form, kHead + "  object Probe1: TProbeLabel\n  end\n  Left = x\nend\n", "t.txt"), EFormError);
  EXPECT_EQ(form.ComponentCount(), 0);
  // The field was set when Probe1 was created; left as it was, it would point to a destroyed
  // label.
  EXPECT_EQ(form.Probe1, nullptr);
}

// At one pixel per inch and a text height of 1, bounds of 32767 would scale by well over a
// thousand: the form is refused before any value leaves its type, and nothing is left.
TEST(FormReaderErrorsInto, ScalingPastSmallIntIsRefusedBeforeAnythingChanges) {
  testing::RegisterProbeClasses();
  testing::TProbeForm form(nullptr);
  const std::string text = kHead +
                           "  PixelsPerInch = 1\n  TextHeight = 1\n  object Probe1: TProbeLabel\n"
                           "    Left = 32767\n    Top = 32767\n    Width = 32767\n    Height = 32767\n  end\nend\n";
  try {
    ReadForm(form, text, "t.txt");
    ADD_FAILURE() << "no error";
  } catch (const EFormError& e) {
    // rfind() with start 0 can match at the very beginning only, so this tests for a prefix. The
    // first number of the factor is left open.
    EXPECT_EQ(std::string(e.what()).rfind("t.txt:4:3: scaling by ", 0), 0u) << e.what();
    // The "/1" is the TextHeight of 1 from the text. All four bounds are equally large, and Left
    // is the one that must be named.
    EXPECT_NE(std::string(e.what()).find("/1 makes Probe1.Left "), std::string::npos) << e.what();
  }
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.Probe1, nullptr);
}

// When reading into an existing form, the class in the text is compared with the class of that
// form. LoadForm() has no such form and refuses a TTimer root with another message, as the
// RootNotAForm row shows.
TEST(FormReaderErrorsInto, TheRootClassMustMatch) {
  TForm form(nullptr);
  try {
    ReadForm(form, "object F: TTimer\nend\n", "t.txt");
    ADD_FAILURE() << "no error";
  } catch (const EFormError& e) {
    // Column 11 is where the class name starts in "object F: TTimer".
    EXPECT_STREQ(e.what(), "t.txt:1:11: expected an object of class TForm, not TTimer");
  }
}

}  // namespace
}  // namespace host
