// relief-view in a real window: it shows what relief-render draws, follows the file as an
// editor saves it, survives a broken save, shapes a label with the keys and writes it back,
// sleeps while nothing changes and ends with the window.

#include <demo/form1.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_writer.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "window_harness.h"

namespace window_test {
namespace {

using test_support::Slurp;

// Saves as editors do: a new file renamed over the old one.
void PutByRename(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  std::ofstream(temporary, std::ios::binary) << text;
  std::filesystem::rename(temporary, path);
}

// A form without timers, so that its picture holds still.
std::string StillForm(const std::string& style, const std::string& caption) {
  return "object Form1: TForm\n  Left = 120\n  Top = 90\n  Width = 320\n  Height = 150\n  Caption = 'Still'\n"
         "  object Label1: TReliefText\n    Left = 12\n    Top = 20\n    Width = 220\n    Height = 40\n" +
         (style.empty() ? "" : "    EffectStyle = " + style + "\n") + "    Caption = '" + caption +
         "'\n    Font.Height = -27\n    Font.Name = 'Times New Roman'\n    Font.Style = [fsBold]\n"
         "    ParentFont = False\n  end\nend\n";
}

// relief-render's picture of a form file after ticks timer ticks.
TImage Render(const std::string& form, int ticks = 0) {
  static int count = 0;
  const std::string path = ScratchDir() + "/view-render-" + std::to_string(++count) + ".png";
  int status = 0;
  Shell(std::string(RELIEF_RENDER) + " '" + form + "' --ticks " + std::to_string(ticks) + " -o " + path, &status);
  EXPECT_EQ(status, 0) << "relief-render failed on " << form;
  return TImage::LoadPng(path);
}

std::string Title(unsigned long window) {
  std::string name = Shell("xdotool getwindowname " + std::to_string(window) + " 2>/dev/null");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// CPU time (user and system) a process has used so far, in seconds.
double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::stoull(field);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class ViewWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!View || View->Wait(0ms)) return;
    Shell("wmctrl -i -c " + WindowId(Window));
    EXPECT_EQ(View->Wait(20s), std::optional<int>(0)) << View->Stderr();
  }

  // Writes text as NAME in a fresh folder, starts relief-view on it and waits for its
  // window's first frame.
  void Start(const std::string& text, const std::string& name = "form.txt") {
    Dir = ScratchDir() + "/view-" + std::to_string(++Runs);
    std::filesystem::create_directories(Dir);
    Path = Dir + "/" + name;
    std::ofstream(Path, std::ios::binary) << text;
    View = std::make_unique<TChild>(RELIEF_VIEW, std::vector<std::string>{}, std::vector<std::string>{Path});
    Window = FindWindow(View->Pid(), "relief-view \u2014 " + name, 20s);
    ASSERT_NE(Window, 0u) << "no window within 20 s; stderr: " << View->Stderr();
    ASSERT_TRUE(WaitUntil(
        [&] {
          const TImage shot = Screenshot(Window);
          return shot.Width > 0 && shot.At(0, 0) != 0;
        },
        10s));
  }

  // A screenshot equal to one of the candidates, within timeout; its index or -1.
  int ShowsOneOf(const std::vector<TImage>& candidates, std::chrono::milliseconds timeout) {
    int matched = -1;
    TImage shot;
    WaitUntil(
        [&] {
          shot = Screenshot(Window);
          for (std::size_t i = 0; i < candidates.size(); ++i)
            if (shot == candidates[i]) matched = static_cast<int>(i);
          return matched >= 0;
        },
        timeout);
    if (matched < 0) shot.SavePng(Dir + "/mismatch.png");
    return matched;
  }

  void Key(const std::string& keys) { Shell("xdotool key --window " + std::to_string(Window) + " " + keys); }

  std::unique_ptr<TChild> View;
  unsigned long Window = 0;
  std::string Dir, Path;
  int Runs = 0;
};

TEST_F(ViewWindow, TheDemonstrationFormShowsAsRenderedAndItsSundialTurns) {
  Start(Slurp(FORM1_TXT), "form1.txt");
  std::vector<TImage> ticks;
  for (int tick = 0; tick < 8; ++tick) ticks.push_back(Render(Path, tick));
  EXPECT_GE(ShowsOneOf(ticks, 5s), 0) << "the window shows no tick's render; see " << Dir;
  const TImage before = Screenshot(Window);
  EXPECT_TRUE(WaitUntil([&] { return !(Screenshot(Window) == before); }, 3s)) << "the sundial did not turn in 3 s";
  EXPECT_EQ(View->Stderr(), "");
}

TEST_F(ViewWindow, AnEditorsSaveByRenameShowsWithinHalfASecond) {
  Start(StillForm("", "Raised"));
  ASSERT_EQ(ShowsOneOf({Render(Path)}, 5s), 0) << "first picture; see " << Dir;
  const std::string next = Dir + "/next.txt";
  std::ofstream(next, std::ios::binary) << StillForm("esSunken", "Sunken");
  const TImage expected = Render(next);
  ASSERT_FALSE(expected == Screenshot(Window));

  const auto saved = std::chrono::steady_clock::now();
  PutByRename(Path, Slurp(next));
  ASSERT_EQ(ShowsOneOf({expected}, 5s), 0) << "the edit never showed; see " << Dir;
  // An upper bound: the moment the matching screenshot was done.
  const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - saved);
  EXPECT_LT(shown.count(), 500) << "ms from the rename to a screenshot showing it";
  EXPECT_EQ(Title(Window), "relief-view \u2014 form.txt");
}

TEST_F(ViewWindow, ABrokenSaveKeepsThePictureAndTitlesTheErrorUntilTheNextGoodOne) {
  Start(StillForm("", "Raised"));
  const TImage good = Render(Path);
  ASSERT_EQ(ShowsOneOf({good}, 5s), 0);

  PutByRename(Path, "object Form1: TForm\n  Left = 120\n  Top = \nend\n");
  const std::string error = Path + ":4:1: expected a value after '='";
  ASSERT_TRUE(WaitUntil([&] { return Title(Window) == "relief-view \u2014 form.txt \u2014 " + error; }, 5s))
      << Title(Window);
  EXPECT_EQ(Screenshot(Window), good) << "the last good form stays";
  EXPECT_EQ(View->Stderr(), error + "\n");

  PutByRename(Path, StillForm("esShadow", "Shadow"));
  EXPECT_EQ(ShowsOneOf({Render(Path)}, 5s), 0) << "the next good save shows; see " << Dir;
  EXPECT_TRUE(WaitUntil([&] { return Title(Window) == "relief-view \u2014 form.txt"; }, 2s)) << Title(Window);
}

TEST_F(ViewWindow, AClickTheKeysAndCtrlSWriteWhatTheSameSetterCallsGive) {
  Start(Slurp(FORM1_TXT), "form1.txt");
  // The Shadow label at (11, 168), 103 x 31 in the stored form.
  demo::RegisterClasses();
  std::unique_ptr<host::TForm> expected = host::LoadForm(Slurp(FORM1_TXT), "form1.txt");
  auto* label = static_cast<relief_text::TReliefText*>(expected->FindComponent("ReliefText7"));
  ASSERT_NE(label, nullptr);
  const int x = label->Left() + label->Width() / 2, y = label->Top() + label->Height() / 2;
  Shell("xdotool mousemove --window " + std::to_string(Window) + " " + std::to_string(x) + " " + std::to_string(y) +
        " click 1");
  ASSERT_TRUE(WaitUntil([&] { return Title(Window).find("ReliefText7: esShadow") != std::string::npos; }, 5s))
      << Title(Window);

  // The frame is on the screen only, one pixel around the label: everything else is the
  // render's (the sundial aside, which may have turned).
  const TImage shot = Screenshot(Window);
  const TImage render = Render(Path);
  const TRectangle frame{label->Left() - 1, label->Top() - 1, label->Width() + 2, label->Height() + 2};
  int frameDiffers = 0, insideDiffers = 0;
  for (int py = frame.Y; py < frame.Y + frame.Height; ++py)
    for (int px = frame.X; px < frame.X + frame.Width; ++px) {
      const bool edge =
          px == frame.X || py == frame.Y || px == frame.X + frame.Width - 1 || py == frame.Y + frame.Height - 1;
      if (shot.At(px, py) != render.At(px, py)) ++(edge ? frameDiffers : insideDiffers);
      if (edge) {
        EXPECT_EQ(shot.At(px, py), 0u) << "black on the grey form at " << px << "," << py;
      }
    }
  EXPECT_GT(frameDiffers, 0);
  EXPECT_EQ(insideDiffers, 0) << "the label itself is as rendered";

  Key("e");
  Key("Right Right Right");
  Key("ctrl+s");
  const std::string original = Slurp(FORM1_TXT);
  ASSERT_TRUE(WaitUntil([&] { return Slurp(Path) != original; }, 5s)) << "not saved: " << Title(Window);

  label->SetEffectStyle(static_cast<relief_text::TEffectStyle>(label->EffectStyle() + 1));
  for (int i = 0; i < 3; ++i) label->SetLeft(label->Left() + 1);
  const std::string inCode = Dir + "/in-code.txt";
  std::ofstream(inCode, std::ios::binary) << host::WriteForm(*expected);
  EXPECT_EQ(Slurp(Path), Slurp(inCode));
  int status = 0;
  const std::string savedState = Shell(std::string(RELIEF_RENDER) + " '" + Path + "' --dump-state", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(savedState, Shell(std::string(RELIEF_RENDER) + " '" + inCode + "' --dump-state"));
  EXPECT_NE(Title(Window).find("ReliefText7: esFlying"), std::string::npos) << Title(Window);
  EXPECT_EQ(View->Stderr(), "");
}

TEST_F(ViewWindow, AnUnknownHandlerIsReportedOnceAndTheFormStillShows) {
  const std::string head = "object Form1: TForm\n  Width = 200\n  Height = 100\n  Color = clTeal\n";
  const std::string text = head + "  object Timer1: TTimer\n    OnTimer = Timer1Timer\n  end\nend\n";
  Start(text);
  // relief-render refuses the handler: the picture is that of the form without it.
  const std::string without = Dir + "/without.txt";
  std::ofstream(without, std::ios::binary) << head + "  object Timer1: TTimer\n  end\nend\n";
  EXPECT_EQ(ShowsOneOf({Render(without)}, 5s), 0);
  PutByRename(Path, text + "\n");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(View->Stderr(),
            Path + ":6:15: unknown event handler 'Timer1Timer': TForm has no such method (left unbound)\n");
}

TEST_F(ViewWindow, WatchingCostsNothingWhileNothingChanges) {
  Start(StillForm("", "Raised"));
  const double start = CpuSeconds(View->Pid());
  std::this_thread::sleep_for(5s);
  const double used = CpuSeconds(View->Pid()) - start;
  EXPECT_LT(used, 0.025) << "CPU seconds over 5 s of watching: 0.5 % of a core is 0.025";
}

TEST_F(ViewWindow, ClosingThroughTheWindowManagerExitsWithZero) {
  Start(StillForm("", "Raised"));
  Shell("wmctrl -i -c " + WindowId(Window));
  EXPECT_EQ(View->Wait(20s), std::optional<int>(0)) << View->Stderr();
  EXPECT_EQ(View->Stderr(), "");
}

}  // namespace
}  // namespace window_test
