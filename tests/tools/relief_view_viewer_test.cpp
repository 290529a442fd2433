// relief-view's viewer without a window: selection, the title, the keys, saving and
// reloading, on a copy of the demonstration form's description.

#include <demo/form1.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <host/core/utf8.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_scaling.h>
#include <host/streaming/form_writer.h>
#include <tools/relief_render/form_state.h>
#include <tools/relief_view/relief_view.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "support/files.h"

namespace {

using relief_text::TReliefText;
using relief_view::TViewer;
using test_support::Slurp;
using test_support::WriteFile;

// Standard error of this process, caught in a file while it lives.
class TStderrCapture {
 public:
  TStderrCapture() : FPath(std::filesystem::temp_directory_path() / ("relief-view-err-" + std::to_string(getpid()))) {
    std::fflush(stderr);
    FSaved = dup(2);
    const int fd = open(FPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~TStderrCapture() {
    Restore();
    std::filesystem::remove(FPath);
  }
  std::string Text() {
    std::fflush(stderr);
    return Slurp(FPath);
  }
  void Restore() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    dup2(FSaved, 2);
    close(FSaved);
    FSaved = -1;
  }

 private:
  std::string FPath;
  int FSaved = -1;
};

class Viewer : public test_support::TScratchFolderTest {
 protected:
  Viewer() : TScratchFolderTest("relief-view-test") {}
  void SetUp() override {
    demo::RegisterClasses();
    TScratchFolderTest::SetUp();
    if (HasFatalFailure()) return;
    Path = Dir + "/form1.txt";
    WriteFile(Path, Slurp(FORM1_TXT));
  }

  TReliefText* Label(TViewer& v, const std::string& name) {
    return dynamic_cast<TReliefText*>(v.Form()->FindComponent(name));
  }
  // A left press at the centre of a label, as the window would deliver it.
  static void Click(TViewer& v, const TReliefText& label) {
    host::TMouseMessage m;
    m.Kind = host::mmButtonDown;
    m.X = label.Left() + label.Width() / 2;
    m.Y = label.Top() + label.Height() / 2;
    v.Form()->MouseMessage(m);
  }
  static void Char(TViewer& v, char c) { v.Form()->KeyMessage({host::kmChar, 0, c, 0}); }
  static void Down(TViewer& v, std::uint16_t key, host::TShiftState shift = 0) {
    v.Form()->KeyMessage({host::kmKeyDown, key, 0, shift});
  }

  std::string Path;
};

TEST_F(Viewer, AClickSelectsALabelAndTheStatusBarSummarisesIt) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt");
  EXPECT_EQ(viewer.StatusText(), "? for keys");
  TReliefText* gold = Label(viewer, "ReliefText3");
  ASSERT_NE(gold, nullptr);
  Click(viewer, *gold);
  EXPECT_EQ(viewer.Selected(), gold);
  EXPECT_EQ(viewer.StatusText(), "ReliefText3: esRaised csGold, highlight edUpLeft 1, shadow edDownRight 1, Angle 0");
  EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt") << "a selection changes nothing";
  // The click selected; it pressed nothing.
  TReliefText* button = Label(viewer, "ReliefText11");
  ASSERT_TRUE(button && button->AsButton());
  Click(viewer, *button);
  EXPECT_EQ(button->EffectStyle(), relief_text::esRaised) << "a designer's click does not push the button";
  EXPECT_NE(viewer.StatusText().find("ReliefText11: esRaised csWindows"), std::string::npos) << viewer.StatusText();
  EXPECT_NE(viewer.StatusText().find(", AsButton"), std::string::npos) << viewer.StatusText();

  // The frame is the label's bounds grown by a pixel.
  const host::TRect frame = viewer.SelectionFrame(*gold);
  EXPECT_EQ(frame, (host::TRect{gold->Left() - 1, gold->Top() - 1, gold->Left() + gold->Width() + 1,
                                gold->Top() + gold->Height() + 1}));

  // A press on no label, and Escape, clear the selection.
  host::TMouseMessage empty;
  empty.Kind = host::mmButtonDown;
  empty.X = 2;
  empty.Y = 2;
  viewer.Form()->MouseMessage(empty);
  EXPECT_EQ(viewer.Selected(), nullptr);
  Click(viewer, *gold);
  Down(viewer, host::VK_ESCAPE);
  EXPECT_EQ(viewer.Selected(), nullptr);
  EXPECT_EQ(viewer.StatusText(), "? for keys");
}

TEST_F(Viewer, SavingWritesTheKeysChangesAndNotWhatTheTimersDid) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  TReliefText* label = Label(viewer, "ReliefText7");
  Click(viewer, *label);
  Char(viewer, 'e');
  for (int i = 0; i < 3; ++i) Down(viewer, host::VK_RIGHT);
  // The sundial turns while the viewer runs.
  auto* live = static_cast<demo::TForm1*>(viewer.Form());
  live->Timer1->Timer();
  live->Timer1->Timer();
  Down(viewer, 'S', host::ssCtrl);

  // The same setter calls made in code on the description as it was.
  std::unique_ptr<host::TForm> expected = host::LoadForm(Slurp(FORM1_TXT), "form1.txt");
  auto* same = static_cast<TReliefText*>(expected->FindComponent("ReliefText7"));
  same->SetEffectStyle(static_cast<relief_text::TEffectStyle>(same->EffectStyle() + 1));
  same->SetLeft(same->Left() + 3);
  EXPECT_EQ(Slurp(Path), host::WriteForm(*expected));
  EXPECT_NE(Slurp(Path), Slurp(FORM1_TXT));
  EXPECT_EQ(viewer.StatusText().find("not saved"), std::string::npos) << viewer.StatusText();
  // The form on screen is loaded from the saved file, its sundial back where the file has
  // it, the selection kept; the change notice that follows finds nothing new.
  auto* shown = static_cast<demo::TForm1*>(viewer.Form());
  EXPECT_NE(shown, live);
  EXPECT_EQ(shown->lblSundial->DirectionHighlight(), relief_text::edUpLeft);
  EXPECT_EQ(shown->ReliefText7->Left(), same->Left());
  EXPECT_EQ(shown->ReliefText7->EffectStyle(), relief_text::esFlying);
  EXPECT_EQ(viewer.Selected(), shown->ReliefText7);
  viewer.Reload();
  EXPECT_EQ(viewer.Form(), shown);
}

TEST_F(Viewer, OnADenseScreenTheFileKeepsItsOwnUnits) {
  // The form on screen is scaled to 192 pixels per inch; the saved one keeps the pixels
  // per inch it was designed for and the layout it has there, whatever they are.
  const std::string original = Slurp(FORM1_TXT);
  const struct { int DesignedPixelsPerInch, ShownWidth; } cases[] = {{96, 2 * 92}, {120, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DesignedPixelsPerInch);
    std::string text = original;
    text.replace(text.find("PixelsPerInch = 96"), 18, "PixelsPerInch = " + std::to_string(c.DesignedPixelsPerInch));
    WriteFile(Path, text);
    TViewer viewer(Path, 192);
    ASSERT_TRUE(viewer.Open());
    TReliefText* label = Label(viewer, "ReliefText7");
    EXPECT_EQ(label->Width(), c.ShownWidth) << "shown scaled";
    Click(viewer, *label);
    Down(viewer, host::VK_RIGHT);
    Down(viewer, 'S', host::ssCtrl);
    std::string expected = text;
    expected.replace(expected.find("    Left = 155\n", expected.find("object ReliefText7")), 15, "    Left = 156\n");
    EXPECT_EQ(Slurp(Path), expected);
  }
}

TEST_F(Viewer, ABrokenFileKeepsTheLastGoodFormAndTheNextGoodOneReplacesIt) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  Click(viewer, *Label(viewer, "ReliefText3"));
  host::TForm* good = viewer.Form();
  {
    TStderrCapture err;
    WriteFile(Path, "object Form1: TForm1\n  Left = \nend\n");
    viewer.Reload();
    EXPECT_EQ(err.Text(), Path + ":3:1: expected a value after '='\n");
  }
  EXPECT_EQ(viewer.Form(), good);
  EXPECT_EQ(viewer.StatusText(), Path + ":3:1: expected a value after '='");
  EXPECT_EQ(viewer.StatusKind(), relief_view::skError);
  EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt");
  // The broken edit is the user's: a save from the viewer would overwrite it.
  {
    TStderrCapture err;
    Char(viewer, 'e');
    Down(viewer, 'S', host::ssCtrl);
  }
  EXPECT_EQ(Slurp(Path), "object Form1: TForm1\n  Left = \nend\n");
  EXPECT_NE(viewer.StatusText().find("not saved: " + Path + " holds changes that are not loaded"), std::string::npos)
      << viewer.StatusText();
  EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt *") << "the change made is not saved";

  // The next good save on disk comes while a change is unsaved: the change stays on
  // screen, and the status bar says how to take the file instead.
  std::string text = Slurp(FORM1_TXT);
  text.replace(text.find("Caption = 'Gold'"), 16, "Caption = 'Brass'");
  WriteFile(Path, text);
  viewer.Reload();
  EXPECT_EQ(viewer.Form(), good);
  EXPECT_EQ(viewer.Selected()->EffectStyle(), relief_text::esSunken);
  EXPECT_EQ(viewer.StatusText(), "form1.txt changed on disk; Ctrl+R reloads it, dropping 1 change");
  {
    TStderrCapture err;
    Down(viewer, 'S', host::ssCtrl);
  }
  EXPECT_EQ(Slurp(Path), text) << "nor is that file overwritten";
  Down(viewer, 'R', host::ssCtrl);
  EXPECT_NE(viewer.Form(), good);
  ASSERT_NE(viewer.Selected(), nullptr) << "the selection is kept by name";
  EXPECT_EQ(viewer.Selected()->Caption(), "Brass");
  EXPECT_EQ(viewer.Selected()->EffectStyle(), relief_text::esRaised);
  EXPECT_EQ(viewer.StatusText().rfind("ReliefText3: esRaised csGold", 0), 0u) << viewer.StatusText();
  EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt");
}

// Whatever way the edit on disk fails to load, the viewer's save leaves it alone; only a
// FORM that is gone is written anew.
TEST_F(Viewer, ASaveNeverOverwritesAFileThatDidNotLoad) {
  namespace fs = std::filesystem;
  struct TCase {
    const char* What;
    std::function<void(const std::string& path)> Put;
    bool Saves;
  };
  const TCase cases[] = {
      {"a NUL byte", [](auto& path) { WriteFile(path, std::string("object Form1: TForm1\n\0end\n", 26)); }, false},
      {"a line over 64 KiB",
       [](auto& path) {
         WriteFile(path, "object Form1: TForm1\n  Caption = '" + std::string(70000, 'x') + "'\nend\n");
       },
       false},
      {"more than 64 MiB",
       [](auto& path) {
         WriteFile(path, "object Form1: TForm1\n");
         fs::resize_file(path, (std::uintmax_t{64} << 20) + 1);
       },
       false},
      {"a folder in FORM's place, which cannot be read at all",
       [](auto& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       false},
      {"a description that does not parse", [](auto& path) { WriteFile(path, "object Form1: TForm1\n  Left =\n"); },
       false},
      {"no FORM any more", [](auto& path) { fs::remove(path); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Path);
    WriteFile(Path, Slurp(FORM1_TXT));
    TViewer viewer(Path);
    ASSERT_TRUE(viewer.Open());
    Click(viewer, *Label(viewer, "ReliefText3"));
    TStderrCapture err;
    c.Put(Path);
    viewer.Reload();
    const bool wasFile = fs::is_regular_file(Path);
    const std::uintmax_t size = wasFile ? fs::file_size(Path) : 0;
    const std::string before = wasFile && size < (1u << 20) ? Slurp(Path) : "";
    Char(viewer, 'e');
    EXPECT_EQ(viewer.Save(), c.Saves);
    err.Restore();
    if (c.Saves) {
      EXPECT_NE(Slurp(Path).find("csGold"), std::string::npos) << "written anew";
      continue;
    }
    EXPECT_NE(viewer.StatusText().find("not saved: " + Path), std::string::npos) << viewer.StatusText();
    EXPECT_EQ(fs::is_regular_file(Path), wasFile);
    if (wasFile) {
      EXPECT_EQ(fs::file_size(Path), size);
      if (size < (1u << 20)) {
        EXPECT_EQ(Slurp(Path), before);
      }
    }
  }
}

TEST_F(Viewer, AFormThatIsALinkIsReadThroughTheLinkAsItIsNow) {
  namespace fs = std::filesystem;
  std::string text = Slurp(FORM1_TXT);
  WriteFile(Dir + "/gold.txt", text);
  text.replace(text.find("Caption = 'Gold'"), 16, "Caption = 'Brass'");
  WriteFile(Dir + "/brass.txt", text);
  fs::remove(Path);
  fs::create_symlink("gold.txt", Path);
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  EXPECT_EQ(Label(viewer, "ReliefText3")->Caption(), "Gold");
  // The link is replaced by one to another file, as `ln -sf` does.
  fs::remove(Path);
  fs::create_symlink("brass.txt", Path);
  viewer.Reload();
  EXPECT_EQ(Label(viewer, "ReliefText3")->Caption(), "Brass");
  // A save replaces the file the link now names, and the link stays.
  Click(viewer, *Label(viewer, "ReliefText3"));
  Char(viewer, 'e');
  ASSERT_TRUE(viewer.Save()) << viewer.Title();
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(Slurp(Dir + "/gold.txt"), Slurp(FORM1_TXT));
  EXPECT_NE(Slurp(Dir + "/brass.txt"), text);
  EXPECT_NE(Slurp(Dir + "/brass.txt").find("Brass"), std::string::npos);
}

TEST_F(Viewer, UnknownHandlersAreReportedOnceAndKeepTheFileFromBeingOverwritten) {
  const std::string text =
      "object Form1: TForm\n  object Timer1: TTimer\n    OnTimer = Timer1Timer\n  end\n"
      "  object L: TReliefText\n    Caption = 'x'\n  end\nend\n";
  WriteFile(Path, text);
  TStderrCapture err;
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  const std::string once =
      Path + ":3:15: unknown event handler 'Timer1Timer': TForm has no such method (left unbound)\n";
  EXPECT_EQ(err.Text(), once);
  // Loaded again (a touch that changed the text's spacing only at the end): not again.
  WriteFile(Path, text + "\n");
  viewer.Reload();
  EXPECT_EQ(err.Text(), once);

  Click(viewer, *Label(viewer, "L"));
  Char(viewer, 'e');
  EXPECT_FALSE(viewer.Save());
  err.Restore();
  EXPECT_EQ(Slurp(Path), text + "\n") << "writing would have dropped OnTimer";
  EXPECT_NE(viewer.StatusText().find("not saved: 1 event handler(s) this viewer does not provide would be dropped"),
            std::string::npos)
      << viewer.StatusText();
}

TEST_F(Viewer, AFileThatCannotBeLoadedAtFirstFailsTheOpen) {
  TStderrCapture err;
  WriteFile(Path, "object Form1: TNoSuchForm\nend\n");
  TViewer viewer(Path);
  EXPECT_FALSE(viewer.Open());
  EXPECT_EQ(err.Text(), Path + ":1:15: unknown class 'TNoSuchForm'\n");
  TViewer missing(Dir + "/missing.txt");
  EXPECT_FALSE(missing.Open());
  EXPECT_NE(err.Text().find("relief-view: cannot read '" + Dir + "/missing.txt': No such file or directory"),
            std::string::npos)
      << err.Text();
}

}  // namespace

namespace {

// The form's state as relief-render --dump-state prints it.
std::string DumpState(const host::TForm& form) {
  std::string state;
  relief_render::WriteFormState(form, [&](std::string_view piece) { state += piece; });
  return state;
}

// Types text into the viewer, one character message per code point.
void Type(TViewer& v, const std::string& text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = host::DecodeUtf8(text, pos);
    v.Form()->KeyMessage({host::kmChar, 0, cp < 0x7F ? static_cast<char>(cp) : char{0}, 0, cp});
  }
}

std::set<std::string> ComponentNames(const host::TForm& form) {
  std::set<std::string> names;
  for (int i = 0; i < form.ComponentCount(); ++i) names.insert(form.Components(i)->Name());
  return names;
}

}  // namespace

TEST_F(Viewer, UndoAndRedoReturnToEveryStateOfTwoHundredChanges) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  // Every key that changes a label or the form's labels, and Tab to move among them.
  const std::vector<host::TKeyMessage> keys = [] {
    std::vector<host::TKeyMessage> k;
    for (char c : std::string("eEcCrR][}{dDbfn")) k.push_back({host::kmChar, 0, c, 0});
    for (std::uint16_t key : {host::VK_LEFT, host::VK_RIGHT, host::VK_UP, host::VK_DOWN})
      for (int shift : {0, int{host::ssShift}, int{host::ssCtrl}, host::ssCtrl | host::ssShift})
        k.push_back({host::kmKeyDown, key, 0, static_cast<host::TShiftState>(shift)});
    k.push_back({host::kmKeyDown, host::VK_DELETE, 0, 0});
    k.push_back({host::kmKeyDown, 'D', 0, host::ssCtrl});
    return k;
  }();
  std::mt19937 random(21);
  std::vector<std::string> states{DumpState(*viewer.Form())};
  std::string saved;
  while (states.size() <= 200) {
    if (random() % 4 == 0) Down(viewer, host::VK_TAB, random() % 2 ? host::ssShift : 0);
    host::TMouseMessage move;
    move.Kind = host::mmMove;
    move.X = static_cast<int>(random() % 300);
    move.Y = static_cast<int>(random() % 200);
    viewer.Form()->MouseMessage(move);
    viewer.Form()->KeyMessage(keys[random() % keys.size()]);
    if (viewer.Unsaved() + (saved.empty() ? 0 : 100) == states.size() - 1) continue;  // nothing to change
    states.push_back(DumpState(*viewer.Form()));
    if (states.size() == 101 && saved.empty()) {
      // What is saved is what the form shown writes, and it loads back to what is then shown.
      const std::string written = host::WriteForm(*viewer.Form());
      ASSERT_TRUE(viewer.Save()) << viewer.StatusText();
      saved = Slurp(Path);
      EXPECT_EQ(saved, written);
      EXPECT_EQ(DumpState(*viewer.Form()), DumpState(*host::LoadForm(saved, "saved")));
      EXPECT_EQ(viewer.Unsaved(), 0u);
      EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt");
    }
  }
  // Saving kept the history: every change undoes, back to the description first loaded.
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    Down(viewer, 'Z', host::ssCtrl);
    ASSERT_EQ(DumpState(*viewer.Form()), states[i]) << "after undoing back to state " << i;
  }
  Down(viewer, 'Z', host::ssCtrl);
  EXPECT_EQ(DumpState(*viewer.Form()), states[0]) << "nothing more to undo";
  EXPECT_EQ(viewer.Unsaved(), 100u);
  for (std::size_t i = 1; i < states.size(); ++i) {
    Down(viewer, i % 2 ? 'Y' : 'Z', i % 2 ? host::ssCtrl : host::ssCtrl | host::ssShift);
    ASSERT_EQ(DumpState(*viewer.Form()), states[i]) << "after redoing to state " << i;
  }
  // A file saved after all of them loads back to what is shown.
  ASSERT_TRUE(viewer.Save()) << viewer.StatusText();
  EXPECT_EQ(DumpState(*viewer.Form()), DumpState(*host::LoadForm(Slurp(Path), "saved")));
}

TEST_F(Viewer, ACaptionIsEditedInPlaceAndSavedAsTyped) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  TReliefText* gold = Label(viewer, "ReliefText3");
  Click(viewer, *gold);
  Down(viewer, host::VK_RETURN);
  ASSERT_TRUE(viewer.Editing());
  // The keys of the table type: 'e' is a letter here, not the next style.
  for (int i = 0; i < 4; ++i) Down(viewer, host::VK_BACK);
  EXPECT_EQ(gold->Caption(), "") << "the label shows the caption as typed";
  // An e with a combining acute accent is one grapheme: one Backspace takes both.
  Type(viewer, "\u00DCn\u00EFc\u00F8d\u00E9 &xe\u0301");
  EXPECT_EQ(gold->Caption(), "\u00DCn\u00EFc\u00F8d\u00E9 &xe\u0301");
  Down(viewer, host::VK_BACK);
  EXPECT_EQ(gold->Caption(), "\u00DCn\u00EFc\u00F8d\u00E9 &x");
  EXPECT_EQ(gold->EffectStyle(), relief_text::esRaised);
  // Left steps over one character; what is typed goes in there.
  Down(viewer, host::VK_LEFT);
  Down(viewer, host::VK_LEFT);
  Down(viewer, host::VK_RETURN, host::ssShift);
  EXPECT_EQ(gold->Caption(), "\u00DCn\u00EFc\u00F8d\u00E9 \r\n&x");
  EXPECT_EQ(viewer.StatusText().rfind("Caption of ReliefText3: \u00DCn\u00EFc\u00F8d\u00E9 \u00B6&x", 0), 0u)
      << viewer.StatusText();
  EXPECT_EQ(viewer.StatusCaret(), std::string("Caption of ReliefText3: \u00DCn\u00EFc\u00F8d\u00E9 \u00B6").size());
  EXPECT_EQ(viewer.Title(), "relief-view \u2014 form1.txt *");
  Down(viewer, host::VK_BACK);
  Down(viewer, host::VK_RETURN);
  EXPECT_FALSE(viewer.Editing());
  EXPECT_EQ(viewer.Unsaved(), 1u) << "one step";
  Down(viewer, 'S', host::ssCtrl);

  std::unique_ptr<host::TForm> expected = host::LoadForm(Slurp(FORM1_TXT), "form1.txt");
  static_cast<TReliefText*>(expected->FindComponent("ReliefText3"))->SetCaption("\u00DCn\u00EFc\u00F8d\u00E9 &x");
  EXPECT_EQ(Slurp(Path), host::WriteForm(*expected));
  EXPECT_EQ(static_cast<TReliefText*>(host::LoadForm(Slurp(Path), "saved")->FindComponent("ReliefText3"))->Caption(),
            "\u00DCn\u00EFc\u00F8d\u00E9 &x");

  // Escape puts the caption back, and makes no step; undo takes the typed one back.
  Down(viewer, host::VK_F1 + 1);
  Type(viewer, "zz");
  Down(viewer, host::VK_ESCAPE);
  EXPECT_EQ(Label(viewer, "ReliefText3")->Caption(), "\u00DCn\u00EFc\u00F8d\u00E9 &x");
  EXPECT_EQ(viewer.Unsaved(), 0u);
  Down(viewer, 'Z', host::ssCtrl);
  EXPECT_EQ(Label(viewer, "ReliefText3")->Caption(), "Gold");
}

TEST_F(Viewer, NewDeletedAndCopiedLabelsKeepNamesUniqueAndTheFileLoads) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  host::TMouseMessage move;
  move.Kind = host::mmMove;
  move.X = 30;
  move.Y = 40;
  viewer.Form()->MouseMessage(move);
  Char(viewer, 'n');
  ASSERT_NE(viewer.Selected(), nullptr);
  EXPECT_EQ(viewer.Selected()->Name(), "ReliefText16");
  EXPECT_EQ(viewer.Selected()->Caption(), "ReliefText16");
  EXPECT_EQ(viewer.Selected()->Left(), 30);
  EXPECT_EQ(viewer.Selected()->Top(), 40);
  Down(viewer, 'D', host::ssCtrl);
  EXPECT_EQ(viewer.Selected()->Name(), "ReliefText17");
  EXPECT_EQ(viewer.Selected()->Left(), 38);
  EXPECT_EQ(viewer.Selected()->Caption(), "ReliefText16") << "a copy of everything but the name";
  // The sundial goes; its timer still ticks over the form without it.
  Click(viewer, *Label(viewer, "lblSundial"));
  Down(viewer, host::VK_DELETE);
  EXPECT_EQ(viewer.Selected(), nullptr);
  EXPECT_EQ(Label(viewer, "lblSundial"), nullptr);
  static_cast<demo::TForm1*>(viewer.Form())->Timer1->Timer();
  Click(viewer, *Label(viewer, "ReliefText5"));
  Down(viewer, 'D', host::ssCtrl);
  Down(viewer, host::VK_TAB, host::ssShift);
  EXPECT_EQ(viewer.Selected()->Name(), "ReliefText17") << "Shift+Tab: the label made before it";
  // Its copy lies over it now: selected by name.
  viewer.Select(Label(viewer, "ReliefText5"));
  Down(viewer, host::VK_DELETE);
  Char(viewer, 'n');
  EXPECT_EQ(viewer.Selected()->Name(), "ReliefText5") << "the first free name";
  Down(viewer, host::VK_TAB);
  EXPECT_EQ(viewer.Selected()->Name(), "ReliefText1") << "Tab wraps to the first label";

  const std::set<std::string> names = ComponentNames(*viewer.Form());
  EXPECT_EQ(names.size(), static_cast<std::size_t>(viewer.Form()->ComponentCount()));
  ASSERT_TRUE(viewer.Save()) << viewer.StatusText();
  std::unique_ptr<host::TForm> saved;
  ASSERT_NO_THROW(saved = host::LoadForm(Slurp(Path), "saved"));
  EXPECT_EQ(ComponentNames(*saved), names);
  EXPECT_EQ(static_cast<demo::TForm1*>(saved.get())->ReliefText5, saved->FindComponent("ReliefText5"));
  EXPECT_EQ(DumpState(*saved), DumpState(*viewer.Form()));
}

TEST_F(Viewer, ACopyTakesEveryStoredValueButItsNameAndPlace) {
  // Every label of the demonstration form, and one with an event, a reference, AutoSize
  // and a font of its own.
  const std::string extra =
      "object Form1: TForm1\n  object L: TReliefText\n    Caption = 'x'#13#10'&y'\n    Angle = 200\n"
      "    AutoSize = True\n    EffectStyle = esCustom\n    DepthShadow = 7\n    ColourShadow = $00123456\n"
      "    Font.Style = [fsItalic]\n    FocusControl = Form1\n    OnClick = Timer1Timer\n  end\n"
      "  object lblSundial: TReliefText\n  end\nend\n";
  for (const std::string& text : {Slurp(FORM1_TXT), extra}) {
    WriteFile(Path, text);
    TViewer viewer(Path);
    ASSERT_TRUE(viewer.Open());
    std::vector<std::string> names;
    for (int i = 0; i < viewer.Form()->ComponentCount(); ++i)
      if (dynamic_cast<TReliefText*>(viewer.Form()->Components(i)))
        names.push_back(viewer.Form()->Components(i)->Name());
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      TReliefText* source = Label(viewer, name);
      viewer.Select(source);
      Down(viewer, 'D', host::ssCtrl);
      TReliefText* copy = viewer.Selected();
      ASSERT_NE(copy, source);
      std::vector<std::string> expected = host::StoredValues(*source);
      expected[0] = "Left = " + std::to_string(source->Left() + 8);
      expected[1] = "Top = " + std::to_string(source->Top() + 8);
      EXPECT_EQ(host::StoredValues(*copy), expected);
      EXPECT_EQ(copy->FocusControl(), source->FocusControl());
    }
  }
  // The copy's event calls the form's method, as the source's does: it turns the sundial.
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  viewer.Select(Label(viewer, "L"));
  Down(viewer, 'D', host::ssCtrl);
  ASSERT_TRUE(viewer.Selected()->OnClick);
  viewer.Selected()->OnClick(viewer.Selected());
  EXPECT_EQ(Label(viewer, "lblSundial")->DirectionHighlight(), relief_text::edUp);
}

TEST(ViewNames, ANewComponentTakesItsClassNameWithoutTAndTheSmallestFreeNumber) {
  struct TCase {
    std::vector<std::string> Names;  // of the form's components
    const char* ClassName;
    const char* Expected;
  };
  const TCase cases[] = {
      {{}, "TReliefText", "ReliefText1"},
      {{"ReliefText1", "ReliefText2", "ReliefText4"}, "TReliefText", "ReliefText3"},
      {{"reliefTEXT1", "RELIEFTEXT2"}, "TReliefText", "ReliefText3"},
      {{"ReliefText01", "ReliefText"}, "TReliefText", "ReliefText1"},
      {{"Timer1", "ReliefText2"}, "TTimer", "Timer2"},
      {{}, "Label", "Label1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    host::TForm form(nullptr);
    for (const std::string& name : c.Names) (new host::TComponent(&form))->SetName(name);
    EXPECT_EQ(relief_view::NextFreeName(form, c.ClassName), c.Expected);
  }
  // The demonstration form's labels are ReliefText1 to ReliefText15 and lblSundial.
  demo::RegisterClasses();
  EXPECT_EQ(relief_view::NextFreeName(*host::LoadForm(Slurp(FORM1_TXT), "form1.txt"), "TReliefText"), "ReliefText16");
}

// On a screen the form is scaled for, every key that places or sizes a label works in the
// file's units, so that what the window shows is what saving writes and loading shows
// again: nothing moves when the file is saved.
TEST_F(Viewer, OnADenseScreenALabelIsSavedWhereItWasShown) {
  struct TCase {
    const char* What;
    std::function<void(TViewer&)> Keys;
  };
  auto pointAt = [](TViewer& v, int x, int y) {
    host::TMouseMessage move;
    move.Kind = host::mmMove;
    move.X = x;
    move.Y = y;
    v.Form()->MouseMessage(move);
  };
  const TCase cases[] = {
      {"n at the pointer", [&](TViewer& v) { pointAt(v, 101, 77), Char(v, 'n'); }},
      {"n, then moved and resized",
       [&](TViewer& v) {
         pointAt(v, 333, 211);
         Char(v, 'n');
         Down(v, host::VK_RIGHT);
         Down(v, host::VK_DOWN, host::ssShift);
         Down(v, host::VK_LEFT, host::ssCtrl);
       }},
      {"arrows and Shift+arrows",
       [&](TViewer& v) {
         v.Select(Label(v, "ReliefText7"));
         for (auto [key, shift] :
              {std::pair{host::VK_RIGHT, 0}, {host::VK_DOWN, int{host::ssShift}}, {host::VK_LEFT, 0}, {host::VK_UP, 0}})
           Down(v, key, static_cast<host::TShiftState>(shift));
       }},
      {"Ctrl+arrows and Ctrl+Shift+arrows",
       [&](TViewer& v) {
         v.Select(Label(v, "ReliefText7"));
         Down(v, host::VK_RIGHT, host::ssCtrl);
         Down(v, host::VK_DOWN, host::ssCtrl | host::ssShift);
         Down(v, host::VK_UP, host::ssCtrl);
       }},
      {"Ctrl+D", [&](TViewer& v) { v.Select(Label(v, "ReliefText3")), Down(v, 'D', host::ssCtrl); }},
      {"r and f", [&](TViewer& v) { v.Select(Label(v, "ReliefText13")), Char(v, 'r'), Char(v, 'f'); }},
      {"undone and redone",
       [&](TViewer& v) {
         pointAt(v, 60, 250);
         Char(v, 'n');
         Down(v, host::VK_RIGHT, host::ssShift);
         Down(v, 'Z', host::ssCtrl);
         Down(v, 'Z', host::ssCtrl);
         Down(v, 'Y', host::ssCtrl);
       }},
  };
  const std::string original = Slurp(FORM1_TXT);
  for (const int designed : {96, 120}) {
    std::string text = original;
    text.replace(text.find("PixelsPerInch = 96"), 18, "PixelsPerInch = " + std::to_string(designed));
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.What) + ", designed at " + std::to_string(designed));
      WriteFile(Path, text);
      TViewer viewer(Path, 192);
      ASSERT_TRUE(viewer.Open());
      c.Keys(viewer);
      ASSERT_GT(viewer.Unsaved(), 0u);
      const std::string shown = DumpState(*viewer.Form());
      ASSERT_TRUE(viewer.Save()) << viewer.StatusText();
      EXPECT_EQ(DumpState(*viewer.Form()), shown) << "the form loaded from the saved file";
    }
  }
}

TEST_F(Viewer, OnADenseScreenAStepIsOneOfTheFilesPixelsAndANewLabelLandsAtThePointer) {
  TViewer viewer(Path, 192);
  ASSERT_TRUE(viewer.Open());
  TReliefText* label = Label(viewer, "ReliefText7");
  ASSERT_EQ(label->Left(), 2 * 155) << "the demonstration form doubles at 192";
  viewer.Select(label);
  const struct {
    std::uint16_t Key;
    host::TShiftState Shift;
    host::TRect Expected;  // on the screen: twice the file's
  } steps[] = {
      {host::VK_RIGHT, 0, {312, 176, 496, 238}},
      {host::VK_DOWN, host::ssShift, {312, 192, 496, 254}},
      {host::VK_RIGHT, host::ssCtrl, {312, 192, 498, 254}},
      {host::VK_UP, host::ssCtrl | host::ssShift, {312, 192, 498, 238}},
  };
  for (const auto& step : steps) {
    Down(viewer, step.Key, step.Shift);
    EXPECT_EQ(viewer.Selected()->BoundsRect(), step.Expected);
  }
  Down(viewer, 'D', host::ssCtrl);
  EXPECT_EQ(viewer.Selected()->BoundsRect(), (host::TRect{328, 208, 514, 254})) << "8 of the file's pixels";

  // A new label lands on the file's pixel under the pointer: within a screen pixel of it.
  for (const host::TPoint at : {host::TPoint{101, 77}, host::TPoint{0, 0}, host::TPoint{757, 507}}) {
    SCOPED_TRACE(std::to_string(at.X) + "," + std::to_string(at.Y));
    host::TMouseMessage move;
    move.Kind = host::mmMove;
    move.X = at.X;
    move.Y = at.Y;
    viewer.Form()->MouseMessage(move);
    Char(viewer, 'n');
    EXPECT_LE(std::abs(viewer.Selected()->Left() - at.X), 1);
    EXPECT_LE(std::abs(viewer.Selected()->Top() - at.Y), 1);
    EXPECT_EQ(viewer.Selected()->Left() % 2, 0);
    // Its font is the file's, scaled in points as loading scales it (-27, 20 points, is
    // 40 points at 96 pixels per inch: -53).
    const int designed = TReliefText(nullptr).Font()->Height();
    EXPECT_EQ(viewer.Selected()->Font()->Height(),
              host::TFont::PointsToHeight(2 * host::TFont::HeightToPoints(designed, 96), 96));
  }
}

TEST_F(Viewer, AChangeTheFileCannotHoldIsRefusedAndSaysWhy) {
  // Positions are 16-bit: 32767 is the last a file holds, and on a screen of twice the
  // pixels per inch 16383 is the last it shows.
  struct TCase {
    int ScreenPixelsPerInch;
    int Left;
  };
  const std::string original = Slurp(FORM1_TXT);
  for (const TCase c : {TCase{96, 32767}, TCase{192, 16383}}) {
    SCOPED_TRACE(c.ScreenPixelsPerInch);
    std::string text = original;
    text.replace(text.find("    Left = 155\n", text.find("object ReliefText7")), 15,
                 "    Left = " + std::to_string(c.Left) + "\n");
    WriteFile(Path, text);
    TStderrCapture err;
    TViewer viewer(Path, c.ScreenPixelsPerInch);
    ASSERT_TRUE(viewer.Open());
    TReliefText* label = Label(viewer, "ReliefText7");
    const int left = label->Left();
    viewer.Select(label);
    Down(viewer, host::VK_RIGHT);
    EXPECT_EQ(viewer.Selected()->Left(), left);
    EXPECT_EQ(viewer.Unsaved(), 0u);
    EXPECT_EQ(viewer.StatusText().rfind("not changed: ", 0), 0u) << viewer.StatusText();
    EXPECT_NE(viewer.StatusText().find("Left"), std::string::npos) << viewer.StatusText();
    EXPECT_EQ(viewer.StatusKind(), relief_view::skError);
    // The next change that fits is made, and the reason goes.
    Down(viewer, host::VK_LEFT);
    EXPECT_EQ(viewer.Selected()->Left(), left - c.ScreenPixelsPerInch / 96);
    EXPECT_EQ(viewer.StatusText().rfind("ReliefText7: ", 0), 0u) << viewer.StatusText();
    ASSERT_TRUE(viewer.Save()) << viewer.StatusText();
    EXPECT_NE(Slurp(Path).find("Left = " + std::to_string(c.Left - 1) + "\n"), std::string::npos);
  }
}

TEST_F(Viewer, ClosingWithUnsavedChangesAsksAndEachAnswerDoesWhatItSays) {
  struct TCase {
    relief_view::TSaveAnswer Answer;
    bool Closes;
    bool Saved;
  };
  for (const TCase c : {TCase{relief_view::saCancel, false, false}, TCase{relief_view::saDiscard, true, false},
                        TCase{relief_view::saSave, true, true}}) {
    SCOPED_TRACE(c.Answer);
    WriteFile(Path, Slurp(FORM1_TXT));
    TViewer viewer(Path);
    ASSERT_TRUE(viewer.Open());
    std::vector<std::string> asked;
    viewer.SetAskSave([&](const std::string& question) {
      asked.push_back(question);
      return c.Answer;
    });
    EXPECT_TRUE(viewer.CloseQuery()) << "nothing to save, nothing asked";
    EXPECT_TRUE(asked.empty());
    Click(viewer, *Label(viewer, "ReliefText3"));
    Char(viewer, 'e');
    EXPECT_EQ(viewer.CloseQuery(), c.Closes);
    EXPECT_EQ(asked, std::vector<std::string>{"Save changes to form1.txt?"});
    EXPECT_EQ(Slurp(Path) != Slurp(FORM1_TXT), c.Saved);
  }
}

TEST_F(Viewer, TheKeyTableShowsUntilAnyKeyAndThatKeyDoesNothingElse) {
  TViewer viewer(Path);
  ASSERT_TRUE(viewer.Open());
  Click(viewer, *Label(viewer, "ReliefText3"));
  Char(viewer, '?');
  EXPECT_TRUE(viewer.HelpShown());
  // The key e: its key-down closes the table, and its character is not typed.
  Down(viewer, 'E');
  Char(viewer, 'e');
  viewer.Form()->KeyMessage({host::kmKeyUp, 'E', 0, 0});
  EXPECT_FALSE(viewer.HelpShown());
  EXPECT_EQ(viewer.Unsaved(), 0u);
  Down(viewer, host::VK_F1);
  EXPECT_TRUE(viewer.HelpShown());
  Down(viewer, host::VK_ESCAPE);
  viewer.Form()->KeyMessage({host::kmKeyUp, host::VK_ESCAPE, 0, 0});
  EXPECT_FALSE(viewer.HelpShown());
  EXPECT_NE(viewer.Selected(), nullptr) << "Escape closed the table only";
  Char(viewer, 'e');
  EXPECT_EQ(viewer.Unsaved(), 1u) << "keys work again";
}
