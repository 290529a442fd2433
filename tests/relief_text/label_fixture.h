#pragma once
// A headless form holding labels whose paints are counted.

#include <gtest/gtest.h>

#include <host/host.h>
#include <relief_text/relief_text.h>

namespace relief_text::testing {

// A label that counts how often the host paints it.
class TCountingLabel : public TReliefText {
 public:
  using TReliefText::TReliefText;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TReliefText::Paint();
  }
};

// A shown form without a window, with one counting label on it.
class LabelOnForm : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new host::TForm(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Label = new TCountingLabel(Form);
    Label->SetParent(Form);
    Label->SetBounds(10, 10, 100, 40);
    Label->SetCaption("Label");
    Form->HandleNeeded();
    Form->Show();
    Label->Paints = 0;
  }
  void TearDown() override { delete Form; }

  // Paints that happened during fn, and whether it left an area waiting to be painted.
  struct TRepaints {
    int Immediate;
    bool Deferred;
  };
  template <class F>
  TRepaints Count(F&& fn) {
    Form->Update();
    Label->Paints = 0;
    fn();
    TRepaints r{Label->Paints, Form->HasInvalidArea()};
    Form->Update();
    return r;
  }

  host::TForm* Form = nullptr;
  TCountingLabel* Label = nullptr;
};

}  // namespace relief_text::testing
