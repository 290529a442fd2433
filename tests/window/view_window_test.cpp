// relief-view in a real window: it shows what relief-render draws, with its status bar
// below as the viewer's own painting draws it, follows the file as an editor saves it,
// survives a broken save, shapes a label with the keys and writes it back, shows the keys,
// asks before closing with changes unsaved, sleeps while nothing changes and ends with the
// window.

#include <demo/form1.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_writer.h>
#include <tools/relief_view/relief_view.h>
#include <tools/relief_view/relief_view_keys.h>
#include <tools/relief_view/relief_view_status.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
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

// A still form of captions in other scripts: fallback faces, right-to-left order, shaping
// and colour emoji, flat and turned.
std::string ScriptsForm() {
  const struct {
    const char* Caption;
    int Angle;
  } labels[] = {{"中文标签", 0},
                {"مرحبا بالعالم", 0},
                {"שלום abc 123 עולם", 0},
                {"हिन्दी क्षत्रिय", 0},
                {"OK 😀👍🏽👨‍👩‍👧", 0},
                {"สวัสดี שלום 中文", 30}};
  std::string form = "object Form1: TForm\n  Left = 120\n  Top = 90\n  Width = 420\n  Height = 360\n";
  int top = 8;
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    form += "  object Label" + std::to_string(i + 1) + ": TReliefText\n    Left = 8\n    Top = " + std::to_string(top) +
            "\n    Width = 400\n    Height = " + (labels[i].Angle ? "120" : "40") + "\n    Caption = '" +
            labels[i].Caption + "'\n    Angle = " + std::to_string(labels[i].Angle) +
            "\n    Font.Height = -27\n    Font.Name = 'Arial'\n    ParentFont = False\n  end\n";
    top += labels[i].Angle ? 120 : 40;
  }
  return form + "end\n";
}

// A still form stored with its pixels per inch and text height, so that its layout scales
// with the screen (at 192 pixels per inch, twice as large).
std::string ScalingForm() {
  return "object Form1: TForm\n  Left = 120\n  Top = 90\n  Width = 320\n  Height = 150\n  Caption = 'Scaling'\n"
         "  Font.Height = -13\n  Font.Name = 'System'\n  PixelsPerInch = 96\n  TextHeight = 16\n"
         "  object Label1: TReliefText\n    Left = 12\n    Top = 20\n    Width = 220\n    Height = 40\n"
         "    Caption = 'Raised'\n    Font.Height = -27\n    Font.Name = 'Times New Roman'\n"
         "    Font.Style = [fsBold]\n    ParentFont = False\n  end\nend\n";
}

// relief-render's picture of a form file after ticks timer ticks, for a screen of
// pixelsPerInch.
TImage Render(const std::string& form, int ticks = 0, int pixelsPerInch = host::kDefaultPixelsPerInch) {
  static int count = 0;
  const std::string path = ScratchDir() + "/view-render-" + std::to_string(++count) + ".png";
  int status = 0;
  Shell(std::string(RELIEF_RENDER) + " '" + form + "' --ticks " + std::to_string(ticks) + " --ppi " +
            std::to_string(pixelsPerInch) + " -o " + path,
        &status);
  EXPECT_EQ(status, 0) << "relief-render failed on " << form;
  return TImage::LoadPng(path);
}

// A picture of cairo drawing on an RGB image of the given size.
TImage Draw(int width, int height, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  TImage image = TImage::FromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

// The pixels per inch relief-view draws at on the tests' display, which sets no Xft.dpi.
constexpr int kDisplayPixelsPerInch = host::kDefaultPixelsPerInch;

// The status bar as relief-view paints it, width pixels wide, for a screen of
// pixelsPerInch.
TImage StatusBar(const std::string& text, int width, relief_view::TStatusKind kind = relief_view::skInfo,
                 int pixelsPerInch = kDisplayPixelsPerInch) {
  return Draw(width, relief_view::StatusBarHeight(text, width, pixelsPerInch),
              [&](cairo_t* cr) { relief_view::PaintStatusBar(cr, 0, width, text, kind, pixelsPerInch); });
}

// A picture with the key table painted over it, as relief-view shows it over the form.
TImage WithKeyTable(const TImage& form) {
  return Draw(form.Width, form.Height, [&](cairo_t* cr) {
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(form.Pixels.data())), CAIRO_FORMAT_RGB24,
        form.Width, form.Height, form.Width * 4);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
    relief_view::PaintKeyTable(cr, host::TRect{0, 0, form.Width, form.Height}, kDisplayPixelsPerInch);
  });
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

  // Writes text as NAME in a fresh folder and starts relief-view on it, its environment
  // changed by env (TChild's changes).
  void Launch(const std::string& text, const std::string& name = "form.txt", const std::vector<std::string>& env = {}) {
    Dir = ScratchDir() + "/view-" + std::to_string(++Runs);
    std::filesystem::create_directories(Dir);
    Path = Dir + "/" + name;
    std::ofstream(Path, std::ios::binary) << text;
    View = std::make_unique<TChild>(RELIEF_VIEW, env, std::vector<std::string>{Path});
  }
  // Launches relief-view and waits for its window's first frame.
  void Start(const std::string& text, const std::string& name = "form.txt", const std::vector<std::string>& env = {}) {
    Launch(text, name, env);
    Window = FindWindow(View->Pid(), "relief-view \u2014 " + name, 20s);
    ASSERT_NE(Window, 0u) << "no window within 20 s; stderr: " << View->Stderr();
    ASSERT_TRUE(WaitForFirstFrame(Window, 10s));
  }

  // A screenshot whose form part (the client area above the status bar) equals one of
  // the candidates, within timeout; its index or -1.
  int ShowsOneOf(const std::vector<TImage>& candidates, std::chrono::milliseconds timeout) {
    int matched = -1;
    TImage shot;
    WaitUntil(
        [&] {
          shot = Screenshot(Window);
          for (std::size_t i = 0; i < candidates.size(); ++i)
            if (shot.Crop({0, 0, candidates[i].Width, candidates[i].Height}) == candidates[i])
              matched = static_cast<int>(i);
          return matched >= 0;
        },
        timeout);
    if (matched < 0) shot.SavePng(Dir + "/mismatch.png");
    return matched;
  }

  // Whether the status bar below a form of formHeight pixels comes to show the picture
  // expected, the window being exactly as tall as the two, within timeout.
  bool StatusShows(const TImage& expected, int formHeight, std::chrono::milliseconds timeout = 5s) {
    TImage shot;
    const bool shown = WaitUntil(
        [&] {
          shot = Screenshot(Window);
          return shot.Height == formHeight + expected.Height &&
                 shot.Crop({0, formHeight, expected.Width, expected.Height}) == expected;
        },
        timeout);
    if (!shown) shot.SavePng(Dir + "/status-mismatch.png");
    return shown;
  }

  void Key(const std::string& keys) { Shell("xdotool key --window " + std::to_string(Window) + " " + keys); }
  void ClickAt(int x, int y) {
    Shell("xdotool mousemove --window " + std::to_string(Window) + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 1");
  }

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

TEST_F(ViewWindow, CaptionsInOtherScriptsShowAsRendered) {
  Start(ScriptsForm());
  EXPECT_EQ(ShowsOneOf({Render(Path)}, 5s), 0) << "the window does not show relief-render's picture; see " << Dir;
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

TEST_F(ViewWindow, ABrokenSaveKeepsThePictureAndTheStatusBarShowsTheErrorInFull) {
  Start(StillForm("", "Raised"));
  const TImage good = Render(Path);
  ASSERT_EQ(ShowsOneOf({good}, 5s), 0);
  EXPECT_TRUE(StatusShows(StatusBar("? for keys", good.Width), good.Height)) << "see " << Dir;

  PutByRename(Path, "object Form1: TForm\n  Left = 120\n  Top = \nend\n");
  // The path is longer than the bar is wide: the error wraps, its line and column kept.
  const std::string error = Path + ":4:1: expected a value after '='";
  ASSERT_GT(relief_view::WrapStatus(error, good.Width, kDisplayPixelsPerInch).size(), 1u);
  EXPECT_TRUE(StatusShows(StatusBar(error, good.Width, relief_view::skError), good.Height)) << "see " << Dir;
  EXPECT_EQ(Screenshot(Window).Crop({0, 0, good.Width, good.Height}), good) << "the last good form stays";
  EXPECT_EQ(Title(Window), "relief-view \u2014 form.txt");
  EXPECT_EQ(View->Stderr(), error + "\n");

  PutByRename(Path, StillForm("esShadow", "Shadow"));
  EXPECT_EQ(ShowsOneOf({Render(Path)}, 5s), 0) << "the next good save shows; see " << Dir;
  EXPECT_TRUE(StatusShows(StatusBar("? for keys", good.Width), good.Height)) << "see " << Dir;
}

TEST_F(ViewWindow, AClickTheKeysAndCtrlSWriteWhatTheSameSetterCallsGive) {
  Start(Slurp(FORM1_TXT), "form1.txt");
  // The Shadow label at (11, 168), 103 x 31 in the stored form.
  demo::RegisterClasses();
  std::unique_ptr<host::TForm> expected = host::LoadForm(Slurp(FORM1_TXT), "form1.txt");
  auto* label = static_cast<relief_text::TReliefText*>(expected->FindComponent("ReliefText7"));
  ASSERT_NE(label, nullptr);
  const int x = label->Left() + label->Width() / 2, y = label->Top() + label->Height() / 2;
  ClickAt(x, y);
  const TImage render = Render(Path);
  ASSERT_TRUE(StatusShows(StatusBar(relief_view::LabelSummary(*label), render.Width), render.Height)) << "see " << Dir;

  // The frame is on the screen only, one pixel around the label: everything else is the
  // render's (the sundial aside, which may have turned).
  const TImage shot = Screenshot(Window);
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
  // The window shows the saved file, selection kept.
  std::unique_ptr<host::TForm> saved = host::LoadForm(Slurp(Path), "saved");
  const auto* flying = static_cast<relief_text::TReliefText*>(saved->FindComponent("ReliefText7"));
  EXPECT_EQ(flying->EffectStyle(), relief_text::esFlying);
  EXPECT_TRUE(StatusShows(StatusBar(relief_view::LabelSummary(*flying), render.Width), render.Height)) << "see " << Dir;
  EXPECT_EQ(Title(Window), "relief-view \u2014 form1.txt") << "saved";
  EXPECT_EQ(View->Stderr(), "");
}

TEST_F(ViewWindow, QuestionMarkShowsTheKeyTableOverTheFormUntilAnyKey) {
  Start(StillForm("", "Raised"));
  const TImage render = Render(Path);
  ASSERT_EQ(ShowsOneOf({render}, 5s), 0);
  Key("question");
  EXPECT_EQ(ShowsOneOf({WithKeyTable(render)}, 5s), 0) << "no key table; see " << Dir;
  EXPECT_TRUE(StatusShows(StatusBar("? for keys", render.Width), render.Height)) << "the bar stays below";
  Key("e");
  EXPECT_EQ(ShowsOneOf({render}, 5s), 0) << "the table stays; see " << Dir;
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Title(Window), "relief-view \u2014 form.txt") << "the key that closed the table changed nothing";
}

TEST_F(ViewWindow, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
  Start(StillForm("", "Raised"));
  const std::string text = Slurp(Path);
  ClickAt(40, 35);
  Key("e");
  ASSERT_TRUE(WaitUntil([&] { return Title(Window) == "relief-view \u2014 form.txt *"; }, 5s)) << Title(Window);

  // The question is a window of its own, titled as the program; Escape is its Cancel.
  Shell("wmctrl -i -c " + WindowId(Window));
  unsigned long box = FindWindowByName("relief-view", 10s);
  ASSERT_NE(box, 0u) << "no question asked";
  Shell("xdotool key --window " + WindowId(box) + " Escape");
  ASSERT_TRUE(WaitUntil([&] { return !WindowExists(box); }, 5s)) << "the question stays";
  EXPECT_EQ(View->Wait(500ms), std::nullopt) << "Cancel keeps the window";
  EXPECT_TRUE(WindowExists(Window));
  EXPECT_EQ(Slurp(Path), text);

  // Ctrl+Q asks the same; Enter is its Save, which saves and closes.
  Key("ctrl+q");
  box = FindWindowByName("relief-view", 10s);
  ASSERT_NE(box, 0u) << "no question asked";
  Shell("xdotool key --window " + WindowId(box) + " Return");
  EXPECT_EQ(View->Wait(20s), std::optional<int>(0)) << View->Stderr();
  EXPECT_NE(Slurp(Path).find("EffectStyle = esSunken"), std::string::npos) << Slurp(Path);
}

TEST_F(ViewWindow, FitAfterTurningShowsTheWholeTurnedCaption) {
  Start(StillForm("", "Raised"));
  ClickAt(40, 35);
  // The same changes made in code: turned, the caption is a sliver of what it is in bounds
  // large enough; fitted, it is all of it.
  demo::RegisterClasses();
  auto picture = [&](const std::function<void(relief_text::TReliefText&)>& change) {
    std::unique_ptr<host::TForm> form = host::LoadForm(Slurp(Path), "still");
    auto* label = static_cast<relief_text::TReliefText*>(form->FindComponent("Label1"));
    label->SetAngle(15);
    change(*label);
    const std::string file = Dir + "/turned-" + std::to_string(label->Width()) + ".txt";
    std::ofstream(file, std::ios::binary) << host::WriteForm(*form);
    return Render(file);
  };
  const TImage turned = picture([](relief_text::TReliefText&) {});
  const TImage fitted = picture([](relief_text::TReliefText& l) { relief_view::FitToCaption(l); });
  const TImage large = picture([](relief_text::TReliefText& l) { l.SetBounds(l.Left(), l.Top(), 290, 100); });
  ASSERT_NE(turned, large) << "the turned caption is clipped before f";
  ASSERT_EQ(fitted, large) << "fitted, nothing of it is clipped";
  Key("r");
  Key("f");
  Key("Escape");  // no frame
  EXPECT_EQ(ShowsOneOf({fitted}, 5s), 0) << "see " << Dir;
  // Saved, the window closes without a question.
  Key("ctrl+s");
  EXPECT_TRUE(WaitUntil([&] { return Title(Window) == "relief-view \u2014 form.txt"; }, 5s)) << Title(Window);
}

TEST_F(ViewWindow, OnADenseDesktopTheBarIsDrawnForItAndWhatIsShownIsWhatIsSaved) {
  ASSERT_TRUE(TDisplay::OwnsDisplay()) << "sets the display's resources: runs only on the tests' own Xvfb";
  // The desktop asks for 192 pixels per inch the way desktops do, through Xft.dpi.
  struct TDenseDesktop {
    TDenseDesktop() { Shell("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: 192'"); }
    ~TDenseDesktop() { Shell("xprop -root -remove RESOURCE_MANAGER"); }
  } dense;
  constexpr int kPixelsPerInch = 192;
  Start(ScalingForm());
  const TImage render = Render(Path, 0, kPixelsPerInch);
  ASSERT_EQ(render.Width, 2 * 312) << "the form doubles";
  ASSERT_EQ(ShowsOneOf({render}, 5s), 0) << "see " << Dir;
  EXPECT_TRUE(StatusShows(StatusBar("? for keys", render.Width, relief_view::skInfo, kPixelsPerInch), render.Height))
      << "the bar is drawn for 192 pixels per inch; see " << Dir;

  // The file's label moved and grown, and a new label at the pointer moved, in file pixels.
  ClickAt(100, 60);
  Key("Right shift+Down ctrl+Right");
  Shell("xdotool mousemove --window " + std::to_string(Window) + " 300 200");
  Key("n Right Escape");
  ASSERT_TRUE(StatusShows(StatusBar("? for keys", render.Width, relief_view::skInfo, kPixelsPerInch), render.Height))
      << "see " << Dir;
  ASSERT_EQ(Title(Window), "relief-view \u2014 form.txt *");
  const TImage shown = Screenshot(Window).Crop({0, 0, render.Width, render.Height});
  Key("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return Title(Window) == "relief-view \u2014 form.txt"; }, 5s)) << Title(Window);
  const std::string saved = Slurp(Path);
  EXPECT_NE(saved.find("    Left = 13\n    Top = 28\n    Width = 221\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("object ReliefText1: TReliefText\n    Left = 151\n    Top = 100\n"), std::string::npos) << saved;
  // What the window showed before the save is what the saved file draws on this screen.
  const TImage savedRender = Render(Path, 0, kPixelsPerInch);
  EXPECT_EQ(shown, savedRender) << "see " << Dir;
  if (!(shown == savedRender)) {
    shown.SavePng(Dir + "/shown.png");
    savedRender.SavePng(Dir + "/saved.png");
  }
}

// SIGTERM and SIGINT end relief-view promptly whenever they come, by the signal itself,
// without asking and without saving: during start-up, asleep in poll(), just before the
// loop goes to sleep (where a signal kept in a flag sleeps unseen), between the sundial's
// ticks, with a change unsaved, and while the question about it is open (whose box runs a
// loop of its own, which once kept the program waiting for an answer).
TEST_F(ViewWindow, SigtermAndSigintEndItPromptlyWheneverTheyCome) {
  DefaultQuitSignals();
  constexpr auto kBound = 5s;
  enum TStage { sLaunched, sShown, sLatePoll, sChanged, sAsking };
  const struct TMoment {
    const char* What;
    TStage Stage;  // how far the program is when the signal comes
    std::chrono::milliseconds After;
    bool Demo = false;  // the demonstration form, whose sundial turns; else a still one
  } moments[] = {
      {"at exec", sLaunched, 0ms},
      {"20 ms into start-up", sLaunched, 20ms},
      {"150 ms into start-up", sLaunched, 150ms},
      {"asleep in poll() on a still form", sShown, 300ms},
      {"just before the loop sleeps, on a still form", sLatePoll, 0ms},
      {"with the sundial turning", sShown, 700ms, true},
      {"with a change unsaved", sChanged, 0ms},
      {"with the question open", sAsking, 0ms},
  };
  auto reach = [&](const TMoment& m, const TLatePoll& late) {
    const std::string text = m.Demo ? Slurp(FORM1_TXT) : StillForm("", "Raised");
    const std::string name = m.Demo ? "form1.txt" : "form.txt";
    if (m.Stage == sLaunched) {
      Launch(text, name);
    } else {
      Start(text, name, m.Stage == sLatePoll ? late.Environment() : std::vector<std::string>{});
    }
    if (m.Stage >= sChanged) {
      ClickAt(40, 35);
      Key("e");
      ASSERT_TRUE(WaitUntil([&] { return Title(Window) == "relief-view \u2014 form.txt *"; }, 5s));
    }
    if (m.Stage == sAsking) {
      Shell("wmctrl -i -c " + WindowId(Window));
      ASSERT_NE(FindWindowByName("relief-view", 10s), 0u) << "no question asked";
    }
    std::this_thread::sleep_for(m.After);
  };
  TSignalTimes times;
  for (const int signal : {SIGTERM, SIGINT}) {
    for (const TMoment& m : moments) {
      if (m.Stage == sAsking && !kSignalsReachMessageBoxes) continue;
      SCOPED_TRACE(std::string(strsignal(signal)) + ", " + m.What);
      const TLatePoll late(signal);
      reach(m, late);
      if (HasFatalFailure()) return;
      const std::string text = Slurp(Path);
      const auto sent = std::chrono::steady_clock::now();
      if (m.Stage == sLatePoll) {
        // The loop sleeps until something comes: the file written again wakes it, and the
        // signal comes as it goes back to sleep.
        late.Arm();
        PutByRename(Path, text);
      } else {
        kill(View->Pid(), signal);
      }
      EXPECT_EQ(View->Wait(kBound), std::optional<int>(128 + signal)) << View->Stderr();
      if (m.Stage == sLatePoll) {
        EXPECT_TRUE(late.WokeTheSleep());
      }
      times.Add(signal, m.What,
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent));
      EXPECT_EQ(Slurp(Path), text) << "nothing saved";
      if (m.Stage == sAsking) {
        EXPECT_TRUE(WaitUntil([] { return FindWindowByName("relief-view", 0ms) == 0; }, 5s)) << "the box stays";
      }
    }
  }
  times.Report();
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
