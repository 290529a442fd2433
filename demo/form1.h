#pragma once
// TForm1: the demonstration window. Its sixteen labels and its timer come from its form
// description, the resource "TFORM1" (form1.txt, compiled in), which the constructor
// reads through the host's streaming; the only code of its own is the timer's handler.

#include <host/host.h>
#include <relief_text/relief_text.h>

namespace demo {

// Tag for the constructor that reads no description (the reader's factory uses it).
struct TCreateNew {};

class TForm1 : public host::TForm {
 public:
  // Reads "TFORM1" into the new form, scaled to a screen of pixelsPerInch. Throws
  // host::EFormError for a bad description and host::EOutOfResources when the timer
  // cannot start; the partly built form is freed either way.
  TForm1(host::TComponent* AOwner, int pixelsPerInch);
  // The same, for the screen AOwner shows its forms on (host::ScreenPixelsPerInchOf): the
  // application's, or the default without one.
  explicit TForm1(host::TComponent* AOwner);
  // An empty TForm1 whose published fields are all null.
  TForm1(host::TComponent* AOwner, TCreateNew);
  const char* ClassName() const override { return "TForm1"; }

  // Published fields, filled by the reader from the components of the same names.
  relief_text::TReliefText* ReliefText1 = nullptr;
  relief_text::TReliefText* ReliefText2 = nullptr;
  relief_text::TReliefText* ReliefText3 = nullptr;
  relief_text::TReliefText* ReliefText4 = nullptr;
  relief_text::TReliefText* ReliefText5 = nullptr;
  relief_text::TReliefText* ReliefText6 = nullptr;
  relief_text::TReliefText* ReliefText7 = nullptr;
  relief_text::TReliefText* ReliefText8 = nullptr;
  relief_text::TReliefText* ReliefText9 = nullptr;
  relief_text::TReliefText* ReliefText10 = nullptr;
  relief_text::TReliefText* ReliefText11 = nullptr;
  relief_text::TReliefText* ReliefText12 = nullptr;
  relief_text::TReliefText* ReliefText13 = nullptr;
  relief_text::TReliefText* ReliefText14 = nullptr;
  relief_text::TReliefText* ReliefText15 = nullptr;
  relief_text::TReliefText* lblSundial = nullptr;
  host::TTimer* Timer1 = nullptr;

  // Published method, OnTimer of Timer1: turns the sundial's highlight, then its shadow,
  // one direction clockwise (edUpLeft wraps to edUp; edNone also becomes edUp).
  void Timer1Timer(host::TObject* Sender);
};

// Registers TForm1, its resource "TFORM1" and the label's classes. Idempotent; the
// TForm1 constructor calls it.
void RegisterClasses();

// Creates the demonstration form with its description, owned by AOwner when given (else
// by the caller), for the screen AOwner shows its forms on or one of pixelsPerInch. The one
// path both the window program and relief-render take.
TForm1* CreateForm1(host::TComponent* AOwner);
TForm1* CreateForm1(host::TComponent* AOwner, int pixelsPerInch);

}  // namespace demo
