#pragma once
// Host-only classes for streaming tests: a label that records the component state its
// values and Loaded() see, a windowed control, and a form class with published fields
// and methods.

#include <host/host.h>
#include <host/streaming/class_registry.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/host_properties.h>

#include <string>
#include <vector>

namespace host::testing {

class TProbeLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  const char* ClassName() const override { return "TProbeLabel"; }
  int Probe() const { return FProbe; }
  // Records the component state at the time of the call.
  void SetProbe(int value) {
    FProbe = value;
    StateWhenSet = ComponentState();
  }
  void Loaded() override { StateWhenLoaded = ComponentState(); }
  std::uint8_t StateWhenSet = 0, StateWhenLoaded = 0xFF;

 private:
  int FProbe = 0;
};

// A windowed control that is not a form, which a label's FocusControl can name.
class TProbePanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TProbePanel"; }
};

class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* AOwner) : TForm(AOwner) {}
  const char* ClassName() const override { return "TProbeForm"; }
  TProbeLabel* Probe1 = nullptr;
  TTimer* Clock = nullptr;
  void ClockTick(TObject* Sender) { Ticks.push_back(Sender); }
  void LabelClick(TObject* Sender) { Clicks.push_back(Sender); }
  std::vector<TObject*> Ticks, Clicks;
};

inline void RegisterProbeClasses() {
  static const TPropertyTable labelTable = [] {
    std::vector<TPropInfo> rows = LabelLeadingProperties();
    rows.push_back(OrdinalProperty("Probe", SmallIntType(), &TProbeLabel::Probe, &TProbeLabel::SetProbe, 0));
    for (TPropInfo& r : LabelTrailingProperties(true)) rows.push_back(r);
    return TPropertyTable(rows);
  }();
  RegisterClass({"TProbeLabel", [](TComponent* o) -> TComponent* { return new TProbeLabel(o); }, &labelTable, {}, {}});
  static const TPropertyTable panelTable(LabelLeadingProperties());
  RegisterClass({"TProbePanel", [](TComponent* o) -> TComponent* { return new TProbePanel(o); }, &panelTable, {}, {}});
  RegisterClass(
      {"TProbeForm",
       [](TComponent* o) -> TComponent* { return new TProbeForm(o); },
       &FormProperties(),
       {PublishedField("Probe1", &TProbeForm::Probe1), PublishedField("Clock", &TProbeForm::Clock)},
       {PublishedMethod("ClockTick", &TProbeForm::ClockTick), PublishedMethod("LabelClick", &TProbeForm::LabelClick)},
       true});
}

// Loads text (source "t.txt") after registering the probe classes.
inline std::unique_ptr<TForm> Load(std::string_view text) {
  RegisterProbeClasses();
  return LoadForm(text, "t.txt");
}

}  // namespace host::testing
