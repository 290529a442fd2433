// The host control model: ownership, captions, the label base and the two repaints.

#include <gtest/gtest.h>
#include <host/host.h>

#include <string>
#include <vector>

namespace host {
namespace {

// A label that records where it was painted: its canvas origin in form coordinates.
class TProbe : public TCustomLabel {
 public:
  TProbe(TComponent* owner, std::vector<std::string>* log) : TCustomLabel(owner), FLog(log) {}
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    if (FLog) FLog->push_back(Name());
  }

 private:
  std::vector<std::string>* FLog;
};

struct TDestroyLog : TComponent {
  TDestroyLog(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), FLog(log) {
    SetName(name);
  }
  ~TDestroyLog() override { FLog.push_back(Name()); }
  std::vector<std::string>& FLog;
};

TEST(Component, OwnerDestroysWhatItOwnsLastFirst) {
  std::vector<std::string> log;
  {
    TComponent owner(nullptr);
    new TDestroyLog(&owner, "a", log);
    auto* b = new TDestroyLog(&owner, "b", log);
    new TDestroyLog(b, "b1", log);
    new TDestroyLog(&owner, "c", log);
    EXPECT_EQ(owner.ComponentCount(), 3);
    EXPECT_EQ(owner.FindComponent("b"), b);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "b1", "a"}));
}

TEST(Component, DuplicateNameUnderOneOwnerIsRefused) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Label1");
  auto* b = new TComponent(&owner);
  EXPECT_THROW(b->SetName("Label1"), EComponentError);
  EXPECT_EQ(b->Name(), "");
}

TEST(Component, NameLookupFollowsRenamesAndRemovalsWithoutRegardToCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  auto* c = new TComponent(&owner);
  a->SetName("Label1");
  b->SetName("Button");
  EXPECT_EQ(owner.FindComponent("LABEL1"), a);
  EXPECT_THROW(b->SetName("label1"), EComponentError);
  b->SetName("BUTTON");  // its own name in another case
  EXPECT_EQ(owner.FindComponent("button"), b);

  a->SetName("Other");
  EXPECT_EQ(owner.FindComponent("Label1"), nullptr);
  EXPECT_EQ(owner.FindComponent("other"), a);
  c->SetName("label1");  // free again after the rename
  EXPECT_EQ(owner.FindComponent("Label1"), c);

  a->SetName("");
  EXPECT_EQ(owner.FindComponent("Other"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);

  delete b;  // from the middle: the others keep their order and their names
  EXPECT_EQ(owner.FindComponent("Button"), nullptr);
  ASSERT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(owner.Components(1), c);
  auto* d = new TComponent(&owner);
  d->SetName("button");
  EXPECT_EQ(owner.FindComponent("Button"), d);
}

TEST(Color, SystemColoursResolveThroughTheDefaultScheme) {
  const struct {
    TColor Color, Rgb;
  } cases[] = {{clWindow, clWhite},   {clWindowText, clBlack},   {clBtnFace, clSilver},
               {clBtnShadow, clGray}, {clBtnHighlight, clWhite}, {clHighlight, clNavy},
               {clGray, clGray},      {0x123456, 0x123456},      {-200, clBlack}};
  for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << c.Color;
  EXPECT_EQ(clWindow, -6);
  EXPECT_EQ(clWindowText, -9);
  EXPECT_EQ(clBtnFace, -16);
  EXPECT_EQ(IdentToColor("clBtnFace"), clBtnFace);
  EXPECT_EQ(ColorToIdent(clOlive), "clOlive");
  EXPECT_FALSE(IdentToColor("clNoSuchColour"));
}

TEST(Caption, LongCaptionKeeps255Characters) {
  TCustomLabel label(nullptr);
  const std::string e = "\xC3\xA9";  // one character, two bytes
  auto repeat = [](const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
  };
  const struct {
    std::string Text, Kept;
  } cases[] = {
      {std::string(300, 'x'), std::string(255, 'x')},
      {repeat(e, 200), repeat(e, 200)},
      {repeat(e, 300), repeat(e, 255)},
      {std::string(254, 'y') + e + "tail", std::string(254, 'y') + e},
      {repeat("\xF0\x9F\x98\x80", 256), repeat("\xF0\x9F\x98\x80", 255)},
  };
  for (const auto& c : cases) {
    label.SetCaption(c.Text);
    EXPECT_EQ(label.Caption(), c.Kept) << c.Text.size() << " bytes";
  }
  // A byte buffer still ends on a character boundary.
  char buffer[8];
  label.SetCaption("Caption\xC3\xA9");
  EXPECT_EQ(label.GetTextBuf(buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Caption");
}

TEST(LabelBase, ConstructionDefaults) {
  TCustomLabel label(nullptr);
  EXPECT_EQ(label.Width(), 65);
  EXPECT_EQ(label.Height(), 17);
  EXPECT_TRUE(label.AutoSize());
  EXPECT_TRUE(label.ParentFont());
  EXPECT_TRUE(label.ParentColor());
  EXPECT_TRUE(label.ShowAccelChar());
  EXPECT_FALSE(label.Transparent());
  EXPECT_TRUE(label.Visible());
  EXPECT_TRUE(label.Enabled());
  EXPECT_EQ(label.Font()->Color(), clWindowText);
  EXPECT_NE(label.Canvas(), nullptr);
}

TEST(LabelBase, AutoSizeFitsTheCaptionAndKeepsTheRightEdgeWhenRightJustified) {
  TCustomLabel label(nullptr);
  label.SetBounds(100, 10, 65, 17);
  label.SetCaption("Hello");
  const int width = label.Font()->TextWidth("Hello");
  EXPECT_EQ(label.Width(), width);
  EXPECT_EQ(label.Height(), label.Font()->TextHeight());
  label.SetAutoSize(false);
  label.SetAlignment(taRightJustify);
  label.SetBounds(100, 10, 200, 17);
  label.SetAutoSize(true);
  EXPECT_EQ(label.Left() + label.Width(), 300);
  EXPECT_EQ(label.Width(), width);
  label.SetCaption("&Hello");  // the accelerator mark takes no room
  EXPECT_EQ(label.Width(), width);
}

TEST(LabelBase, FontChangeClearsParentFontAndRefits) {
  TForm form(nullptr);
  auto* label = new TCustomLabel(&form);
  label->SetParent(&form);
  label->SetCaption("Text");
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(label->Font()->Name(), form.Font()->Name());
  const int before = label->Width();
  label->Font()->SetSize(30);
  EXPECT_FALSE(label->ParentFont());
  EXPECT_GT(label->Width(), before);
}

class Repaints : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.SetBounds(0, 0, 208, 228);  // client 200 x 200
    for (const char* name : {"Bottom", "Top"}) {
      auto* p = new TProbe(&Form, &Log);
      p->SetName(name);
      p->SetParent(&Form);
      p->SetAutoSize(false);
      p->SetBounds(10, 10, 50, 50);
      (Bottom ? TopProbe : Bottom) = p;
    }
    TopProbe->SetBounds(40, 40, 50, 50);  // overlaps Bottom
  }
  TForm Form{nullptr};
  std::vector<std::string> Log;
  TProbe* Bottom = nullptr;
  TProbe* TopProbe = nullptr;
};

TEST_F(Repaints, NothingHappensWithoutAHandle) {
  Bottom->Invalidate();
  Bottom->Repaint();
  EXPECT_FALSE(Form.HandleAllocated());
  EXPECT_TRUE(Log.empty());
}

TEST_F(Repaints, HiddenFormKeepsWhatIsInvalidAndPaintsItWhenShown) {
  Form.HandleNeeded();
  Bottom->SetTransparent(true);
  Bottom->Repaint();
  Form.Update();
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(Form.HasInvalidArea());
  Form.Show();
  EXPECT_EQ(Log, (std::vector<std::string>{"Bottom", "Top"}));  // z-order, bottom first
}

TEST_F(Repaints, DeferredMarksTheBoundsAndUpdatePaintsEveryControlItMeets) {
  Form.HandleNeeded();
  Form.Show();
  Log.clear();
  Bottom->Invalidate();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Form.InvalidBounds(), (TRect{10, 10, 60, 60}));
  Form.Update();
  EXPECT_EQ(Log, (std::vector<std::string>{"Bottom", "Top"}));
  EXPECT_FALSE(Form.HasInvalidArea());
}

TEST_F(Repaints, ImmediateRepaintOfAnOpaqueControlPaintsItAndWhatLiesAboveIt) {
  Form.HandleNeeded();
  Form.Show();
  Log.clear();
  Bottom->Repaint();
  EXPECT_EQ(Log, (std::vector<std::string>{"Bottom", "Top"}));
  Log.clear();
  TopProbe->Repaint();
  EXPECT_EQ(Log, (std::vector<std::string>{"Top"}));
  EXPECT_FALSE(Form.HasInvalidArea());
}

TEST_F(Repaints, ImmediateRepaintOfATransparentControlUpdatesTheParent) {
  Form.HandleNeeded();
  Form.Show();
  TopProbe->SetTransparent(true);
  Form.Update();
  Log.clear();
  TopProbe->Repaint();
  // Its area is erased and repainted: the control below shows through, then the control.
  EXPECT_EQ(Log, (std::vector<std::string>{"Bottom", "Top"}));
  EXPECT_FALSE(Form.HasInvalidArea());
}

TEST_F(Repaints, HiddenControlIsNeitherInvalidatedNorPainted) {
  Form.HandleNeeded();
  Form.Show();
  Bottom->SetVisible(false);
  Form.Update();
  Log.clear();
  Bottom->Invalidate();
  Bottom->Repaint();
  EXPECT_FALSE(Form.HasInvalidArea());
  Form.PaintAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"Top"}));
}

TEST(Form, ClientAreaIsTheOuterSizeLessFrameAndCaption) {
  TForm form(nullptr);
  form.SetBounds(200, 99, 387, 282);
  EXPECT_EQ(form.ClientWidth(), 379);
  EXPECT_EQ(form.ClientHeight(), 254);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_FALSE(form.Visible());
  form.HandleNeeded();
  form.Show();
  EXPECT_TRUE(form.Showing());
}

// A picture may be cut between two rows only where no child a paint draws lies across the
// edge: children that touch, a child one row high, a hidden child, a child without area and
// the part of a child outside the client area do not stop a cut.
TEST(Form, RowsBetweenChildrenAreTheEdgesNoPaintedChildLiesAcross) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 108, 40);  // client 100 x 12
  struct TChild {
    int Top, Height;
    bool Visible;
  } children[] = {
      {1, 2, true},    // rows 1 and 2: no cut at 2
      {3, 3, true},    // touches the first at 3; rows 3 to 5: no cut at 4 or 5
      {4, 1, true},    // one row inside the second
      {0, 12, false},  // hidden, across everything
      {7, 0, true},    // no area
      {10, 5, true},   // rows 10 and 11 in the client area, more below: no cut at 11
  };
  for (const TChild& c : children) {
    auto* p = new TProbe(&form, nullptr);
    p->SetParent(&form);
    p->SetAutoSize(false);
    p->SetBounds(5, c.Top, 20, c.Height);
    p->SetVisible(c.Visible);
  }
  EXPECT_EQ(form.RowsBetweenChildren(), (std::vector<int>{1, 3, 6, 7, 8, 9, 10}));
}

// A tick reaches the handler only of a running timer: enabled, with a positive interval.
TEST(Timer, OnlyARunningTimerTicks) {
  struct TCase {
    bool Enabled;
    unsigned IntervalMs;
    int Ticks;
  };
  const TCase cases[] = {{true, 500, 1}, {false, 500, 0}, {true, 0, 0}, {false, 0, 0}};
  for (const TCase& c : cases) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    timer.SetEnabled(c.Enabled);
    timer.SetInterval(c.IntervalMs);
    timer.Timer();
    EXPECT_EQ(ticks, c.Ticks) << "Enabled " << c.Enabled << ", Interval " << c.IntervalMs;
  }
}

TEST(Timer, StartsWhenAHandlerIsAssignedAndFailsWithoutTimers) {
  TTimer timer(nullptr);
  timer.SetInterval(500);
  EXPECT_FALSE(timer.Running());
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  EXPECT_TRUE(timer.Running());
  timer.Timer();
  EXPECT_EQ(ticks, 1);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());

  setenv("RELIEF_NO_TIMERS", "1", 1);
  TTimer starved(nullptr);
  try {
    starved.SetOnTimer([](TObject*) {});
    ADD_FAILURE() << "no error";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
  unsetenv("RELIEF_NO_TIMERS");
}

// A paint trace names each call after the control whose canvas made it, in windowed
// children too; a paint of those canvases is recorded under those names.
TEST(PaintTraceNames, EveryGraphicControlUnderTheRootIsNamed) {
  TForm form(nullptr);
  auto* outer = new TCustomLabel(&form);
  outer->SetName("Outer");
  outer->SetParent(&form);
  auto* panel = new TWinControl(&form);
  panel->SetName("Panel");
  panel->SetParent(&form);
  auto* inner = new TCustomLabel(&form);
  inner->SetName("Inner");
  inner->SetParent(panel);
  const TCanvasNames names = CanvasNamesUnder(form);
  EXPECT_EQ(names, (TCanvasNames{{outer->Canvas(), "Outer"}, {inner->Canvas(), "Inner"}}));

  TPaintTrace trace;
  TCanvas loose;
  {
    TPaintTraceScope scope(trace, names);
    inner->Canvas()->FillRect(TRect{0, 0, 2, 2});
    loose.FillRect(TRect{0, 0, 2, 2});
  }
  inner->Canvas()->FillRect(TRect{0, 0, 2, 2});
  ASSERT_EQ(trace.Records().size(), 2u) << "nothing is recorded once the scope ends";
  EXPECT_EQ(trace.Records()[0].Control, "Inner");
  EXPECT_EQ(trace.Records()[1].Control, "") << "a canvas of no control has no name";
}

}  // namespace
}  // namespace host
