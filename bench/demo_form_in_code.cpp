/*
 * Builds and shows a form by calling property setters directly, with no form description to parse.
 * The form's own properties are set first, then one pass over a constant table creates a label for
 * each row. A row's optional callback sets the properties peculiar to that label, and the loop
 * adds what all the labels have in common. The form is shown only after the last label exists.
 */
#include "demo_form_in_code.h"

#include <relief_text/relief_text.h>

#include <functional>
#include <string>

namespace relief_bench {
namespace {

using namespace host;
using namespace relief_text;

struct TLabelValues {
  const char* Name;
  int Left, Top, Width, Height;
  std::function<void(TReliefText&)> Own;  // own properties, in stored order
  const char* Caption;
  TColor FontColor;
};

}  // namespace

// The form has no owner, so the returned pointer is what keeps it alive; each label gets the form
// as both owner and parent.
std::unique_ptr<TForm> MakeDemoForm() {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName("Form1");
  form->SetBounds(200, 99, 387, 282);
  form->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
  form->SetCaption("TReliefText");
  form->Font()->SetColor(clWindowText);
  form->Font()->SetHeight(-13);
  form->Font()->SetName("System");
  form->Font()->SetStyle(TFontStyles{});

  // Rows give the order of creation, not of position: ReliefText13 comes near the end yet heads
  // the left column at top 8, above ReliefText1 at 48. That column steps by 40 pixels down to 208.
  const TLabelValues labels[] = {
      {"ReliefText1", 11, 48, 110, 31, nullptr, "Windows", clGray},
      {"ReliefText2", 11, 88, 118, 31, [](TReliefText& l) { l.SetColourScheme(csEmbossed); }, "Embossed", clSilver},
      {"ReliefText3", 11, 128, 58, 31,
       [](TReliefText& l) {
         // The setters keep the stored order, which differs between rows: here the highlight
         // colour directly precedes the scheme, while ReliefText8 sets the effect style between
         // the two.
         l.SetColourHighlight(clYellow);
         l.SetColourScheme(csGold);
       },
       "Gold", clOlive},
      {"ReliefText4", 11, 168, 56, 31,
       [](TReliefText& l) {
         l.SetColourHighlight(clAqua);
         l.SetColourShadow(clNavy);
         l.SetColourScheme(csSteel);
       },
       "Steel", clTeal},
      {"ReliefText5", 155, 8, 80, 31, nullptr, "Raised", clGray},
      {"ReliefText6", 155, 48, 87, 31,
       [](TReliefText& l) {
         l.SetDirectionHighlight(edDownRight);
         l.SetDirectionShadow(edUpLeft);
         l.SetEffectStyle(esSunken);
       },
       "Sunken", clGray},
      {"ReliefText7", 155, 88, 92, 31,
       [](TReliefText& l) {
         l.SetDepthHighlight(0);
         l.SetDepthShadow(2);
         l.SetDirectionHighlight(edNone);
         l.SetEffectStyle(esShadow);
       },
       "Shadow", clGray},
      {"ReliefText8", 152, 127, 105, 41,
       [](TReliefText& l) {
         l.SetDepthShadow(5);
         l.SetDirectionHighlight(edDownRight);
         l.SetColourHighlight(clBlack);
         l.SetEffectStyle(esFlying);
         l.SetColourScheme(csCustom);
       },
       "Flying", clGray},
      {"ReliefText9", 11, 208, 91, 31,
       [](TReliefText& l) {
         l.SetColourHighlight(clLime);
         l.SetColourScheme(csCustom);
       },
       "Custom", clGreen},
      {"ReliefText10", 155, 168, 102, 31,
       [](TReliefText& l) {
         l.SetDepthHighlight(0);
         l.SetDepthShadow(0);
         l.SetDirectionHighlight(edNone);
         l.SetDirectionShadow(edNone);
         l.SetEffectStyle(esNone);
       },
       "None", clGray},
      {"ReliefText11", 275, 168, 80, 31, [](TReliefText& l) { l.SetAsButton(true); }, "Button", clGray},
      {"ReliefText12", 155, 208, 91, 41,
       [](TReliefText& l) {
         // Highlight and shadow share the direction edDown, so the depths 5 and 10 are what sets
         // their offsets apart.
         l.SetDepthHighlight(5);
         l.SetDepthShadow(10);
         l.SetDirectionHighlight(edDown);
         l.SetDirectionShadow(edDown);
         l.SetColourHighlight(clGray);
         l.SetEffectStyle(esCustom);
         l.SetColourScheme(csCustom);
       },
       "Custom", clWhite},
      {"lblSundial", 275, 208, 94, 31,
       [](TReliefText& l) {
         l.SetDepthHighlight(2);
         l.SetDepthShadow(2);
         l.SetEffectStyle(esCustom);
       },
       "Sundial", clGray},
      {"ReliefText13", 11, 8, 110, 31,
       [](TReliefText& l) {
         l.SetDirectionHighlight(edDownRight);
         l.SetDirectionShadow(edUpLeft);
         l.SetColourShadow(clGray);
         l.SetEffectStyle(esSunken);
         l.SetColourScheme(csText);
       },
       "Text", clBlack},
      {"ReliefText14", 267, -8, 110, 81,
       [](TReliefText& l) {
         l.SetDepthHighlight(0);
         l.SetDepthShadow(0);
         l.SetDirectionHighlight(edNone);
         l.SetDirectionShadow(edNone);
         l.SetColourShadow(clGray);
         l.SetEffectStyle(esNone);
         l.SetColourScheme(csText);
         // In degrees; the radians of a runs file make this about 0.524. With top -8 and height
         // 81, the label's first 8 rows lie above the client area and 73 remain.
         l.SetAngle(30);
       },
       "Rotate", clBlack},
      {"ReliefText15", 267, 80, 110, 89,
       [](TReliefText& l) {
         l.SetDirectionHighlight(edDownRight);
         l.SetDirectionShadow(edUpLeft);
         l.SetColourShadow(clGray);
         l.SetEffectStyle(esSunken);
         l.SetColourScheme(csText);
         l.SetAngle(135);
       },
       "Combo", clBlack},
  };
  for (const TLabelValues& v : labels) {
    auto* label = new TReliefText(form.get());
    label->SetName(v.Name);
    label->SetParent(form.get());
    label->SetBounds(v.Left, v.Top, v.Width, v.Height);
    // A row with nullptr holds an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (v.Own) v.Own(*label);
    label->SetCaption(v.Caption);
    label->Font()->SetColor(v.FontColor);
    label->Font()->SetHeight(-27);
    label->Font()->SetName("Times New Roman");
    label->Font()->SetStyle(TFontStyles{fsBold});
    // Keeps the label on the font set above instead of the form's System font.
    label->SetParentFont(false);
    label->SetTransparent(true);
  }
  form->HandleNeeded();
  form->Show();
  return form;
}

}  // namespace relief_bench
