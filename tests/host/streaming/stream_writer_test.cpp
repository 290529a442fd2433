// Writing forms: only stored, non-default values, in published order, in a form the
// reader takes back to the same state.

#include <gtest/gtest.h>
#include <host/streaming/form_writer.h>

#include <algorithm>

#include "stream_fixture.h"

namespace host {
namespace {

// Values go in out of order on purpose: BorderStyle is set before BorderIcons, yet the text lists
// BorderIcons first, so the output follows the published order and not the order of the calls.
TEST(FormWriter, StoresNonDefaultValuesInPublishedOrder) {
  testing::RegisterProbeClasses();
  testing::TProbeForm form(nullptr);
  form.SetName("Main");
  // The quote is doubled inside the literal, while CR and LF leave the quotes as character codes,
  // giving 'it''s'#13#10'here'.
  form.SetCaption("it's\r\nhere");
  form.SetBorderStyle(bsDialog);  // published after BorderIcons, set first
  form.SetBorderIcons(TBorderIcons{biSystemMenu});
  auto* label = new testing::TProbeLabel(&form);
  label->SetName("Probe1");
  label->SetParent(&form);
  label->SetAutoSize(false);
  label->SetBounds(5, -6, 40, 17);
  label->SetProbe(3);
  label->SetColor(clRed);  // clears ParentColor, so Color is stored
  auto* timer = new TTimer(&form);
  timer->SetName("Clock");
  timer->SetInterval(1000);  // the declared default: not stored
  // The design position packs top into the high word and left into the low word, so (7 << 16) | 9
  // is written as Left = 9, Top = 7.
  timer->SetDesignInfo((7 << 16) | 9);
  // An event assigned by code has no name to store.
  timer->SetOnTimer([](TObject*) {});

  EXPECT_EQ(WriteForm(form),
            "object Main: TProbeForm\n"
            "  Left = 0\n  Top = 0\n  Width = 435\n  Height = 300\n"
            "  BorderIcons = [biSystemMenu]\n"
            "  BorderStyle = bsDialog\n"
            "  Caption = 'it''s'#13#10'here'\n"
            "  Font.Color = clWindowText\n  Font.Height = -13\n  Font.Name = 'System'\n  Font.Style = []\n"
            "  PixelsPerInch = 96\n  TextHeight = 16\n"
            "  object Probe1: TProbeLabel\n"
            "    Left = 5\n    Top = -6\n    Width = 40\n    Height = 17\n"
            "    Probe = 3\n"
            "    AutoSize = False\n"
            "    Color = clRed\n"
            "    ParentColor = False\n"
            "  end\n"
            "  object Clock: TTimer\n"
            "    Left = 9\n    Top = 7\n"
            "  end\n"
            "end\n");
}

// The text is already in the writer's own order and layout, so the first write must match it byte
// for byte. UTF-8 bytes stay inside the quotes, while the tab becomes #9.
TEST(FormWriter, WhatIsWrittenReadsBackToTheSameDescription) {
  const char* text =
      "object Main: TProbeForm\n"
      "  Left = 10\n  Top = 20\n  Width = 300\n  Height = 200\n"
      "  Caption = 'caf\xC3\xA9'#9'tab'\n"
      "  Font.Color = clRed\n  Font.Height = -20\n  Font.Name = 'Serif'\n  Font.Style = [fsBold, fsUnderline]\n"
      "  PixelsPerInch = 96\n  Scaled = False\n  TextHeight = 16\n"
      "  object Probe1: TProbeLabel\n"
      "    Left = 1\n    Top = 2\n    Width = 3\n    Height = 4\n"
      "    Probe = -7\n"
      "    Caption = 'x'\n"
      "    Enabled = False\n"
      "    FocusControl = Main\n"
      "    OnClick = LabelClick\n"
      "  end\n"
      "  object Clock: TTimer\n"
      "    Interval = 20\n    OnTimer = ClockTick\n    Left = 0\n    Top = 0\n"
      "  end\n"
      "end\n";
  auto form = testing::Load(text);
  const std::string written = WriteForm(*form);
  EXPECT_EQ(written, text);
  // Loading the output once more shows whether it is stable by itself, which still says something
  // when the comparison above fails.
  EXPECT_EQ(WriteForm(*testing::Load(written)), written);
}

TEST(FormWriter, StoredValuesAreAComponentsLinesAndMakeACopyOfIt) {
  auto form = testing::Load(
      "object Main: TProbeForm\n"
      "  object Probe1: TProbeLabel\n"
      "    Left = 1\n    Top = 2\n    Width = 3\n    Height = 4\n"
      "    Probe = -7\n"
      "    Caption = 'a'#13#10'b'\n"
      "    Font.Color = clRed\n    Font.Height = -20\n    Font.Name = 'Serif'\n    Font.Style = [fsBold]\n"
      "    FocusControl = Main\n"
      "    OnClick = LabelClick\n"
      "  end\n"
      "end\n");
  auto* f = static_cast<testing::TProbeForm*>(form.get());
  const std::vector<std::string> values = StoredValues(*f->Probe1);
  // The block's lines without their indent, ParentFont (stored once the font is set) too.
  const std::string written = WriteForm(*f);
  // The label's own lines are indented by four spaces, so the first "  end" after its header
  // closes the label's block and not the form's.
  const std::size_t from = written.find("object Probe1"), to = written.find("  end\n", from);
  std::string block;
  for (const std::string& v : values) block += "    " + v + "\n";
  // Starts just past the header's newline and stops before the end line, so neither the name nor
  // the closing line is compared.
  EXPECT_EQ(written.substr(written.find('\n', from) + 1, to - written.find('\n', from) - 1), block);
  EXPECT_EQ(values.front(), "Left = 1");
  EXPECT_NE(std::find(values.begin(), values.end(), "Caption = 'a'#13#10'b'"), values.end());

  // Applied to another label, they make it a copy: the same values, the event bound to the
  // form's method, the reference set.
  auto* copy = new testing::TProbeLabel(f);
  copy->SetName("Copy");
  copy->SetParent(f);
  // The lines hold no name, so the copy keeps the one set above. The form is passed along because
  // FocusControl = Main and OnClick = LabelClick both refer to it.
  ApplyPropertyValues(*f, *copy, values, "copy");
  EXPECT_EQ(StoredValues(*copy), values);
  EXPECT_EQ(copy->FocusControl(), f);
  // Clicks records senders, so a list holding just the copy shows that its handler runs this
  // form's method.
  copy->OnClick(copy);
  EXPECT_EQ(f->Clicks, std::vector<TObject*>{copy});

  TTimer unnamed(nullptr);
  EXPECT_NO_THROW(StoredValues(unnamed)) << "a name is the block's header, not one of its values";
  TComponent plain(nullptr);
  EXPECT_THROW(StoredValues(plain), std::invalid_argument);
}

TEST(FormWriter, UnregisteredClassesAndUnnamedComponentsAreRefused) {
  TForm form(nullptr);
  form.SetName("F");
  auto* unnamed = new TTimer(&form);
  EXPECT_THROW(WriteForm(form), std::invalid_argument);
  // Removed first, so that the second refusal can only come from the plain component. Left in
  // place, it would make that check pass for the wrong reason.
  delete unnamed;
  TComponent plain(&form);
  plain.SetName("P");
  EXPECT_THROW(WriteForm(form), std::invalid_argument);
}

TEST(FormWriter, AValueOutsideItsEnumerationIsRefusedNotWrittenUnreadable) {
  TForm form(nullptr);
  form.SetName("F");
  form.SetBorderStyle(static_cast<TFormBorderStyle>(9));
  // Caught by hand because the message is checked too: it must give component, property, number
  // and type. Reaching ADD_FAILURE means the form was written without an exception.
  try {
    WriteForm(form);
    ADD_FAILURE() << "written";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "F.BorderStyle: 9 is not a value of TFormBorderStyle");
  }
}

}  // namespace
}  // namespace host
