// A label read from a form description ends as one made in code with the same values.

#include <gtest/gtest.h>
#include <host/host.h>
#include <host/streaming/form_reader.h>
#include <relief_text/relief_text.h>
#include <relief_text/relief_text_properties.h>

#include <memory>

namespace relief_text {
namespace {

using namespace host;

TEST(LoadedLabel, AutoSizeFitsItToItsCaptionOnceLoadingEnds) {
  RegisterClasses();
  const struct {
    const char* Name;
    const char* Values;  // after AutoSize = True and Caption
  } cases[] = {
      {"PlainBounds", "    Left = 4\n    Width = 5\n    Height = 5\n"},
      {"BoundsAfterAutoSize", "    Font.Style = [fsBold]\n    Width = 300\n"},
      {"RightJustifiedKeepsItsRightEdge", "    Alignment = taRightJustify\n    Left = 200\n    Width = 100\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = std::string("object F: TForm\n  object L: TReliefText\n    AutoSize = True\n") +
                             "    Caption = 'Fit me'\n" + c.Values + "  end\nend\n";
    std::unique_ptr<TForm> loaded = LoadForm(text, "t.txt");
    auto* read = static_cast<TReliefText*>(loaded->Components(0));

    // The same values in the same order, set in code on a label without AutoSize, then
    // AutoSize switched on: the fit a label made in code gets.
    std::unique_ptr<TForm> plain = LoadForm(
        std::string("object F: TForm\n  object L: TReliefText\n    Caption = 'Fit me'\n") + c.Values + "  end\nend\n",
        "plain.txt");
    auto* made = static_cast<TReliefText*>(plain->Components(0));
    const TRect unfitted = made->BoundsRect();
    made->SetAutoSize(true);
    ASSERT_NE(made->BoundsRect(), unfitted) << "the case does not need fitting";
    EXPECT_EQ(read->BoundsRect(), made->BoundsRect());
  }
}

TEST(LoadedLabel, ALabelGivingNoSizeKeepsWhatItsConstructorFitted) {
  // The constructor fits a new label to an empty caption in the host's default font; the
  // caption and font a description gives come later and do not refit it.
  RegisterClasses();
  const TReliefText fresh(nullptr);
  for (const char* values : {"", "    Caption = 'A much longer caption'\n",
                             "    Caption = 'Big'\n    Font.Height = -60\n", "    Left = 30\n    Top = 7\n"}) {
    SCOPED_TRACE(values);
    std::unique_ptr<TForm> form =
        LoadForm(std::string("object F: TForm\n  object L: TReliefText\n") + values + "  end\nend\n", "t.txt");
    const auto* label = static_cast<TReliefText*>(form->Components(0));
    EXPECT_EQ(label->Width(), fresh.Width());
    EXPECT_EQ(label->Height(), fresh.Height());
  }
  EXPECT_EQ(fresh.Width(), 3);
  EXPECT_EQ(fresh.Height(), 16);
}

}  // namespace
}  // namespace relief_text
