/*
 * Builds the demonstration form from its compiled-in description. CreateForm1 runs constructors
 * that chain down to the TCreateNew one; that one registers the classes and the resource, and only
 * then does the pixelsPerInch constructor have the description read into the form. The reader
 * fills the fields by the names registered here, so a field and its entry must change together.
 * Afterwards Timer1Timer turns the sundial a step at each timer event.
 */
#include "demo/form1.h"

#include <host/streaming/class_registry.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/host_properties.h>
#include <host/streaming/resource.h>
#include <relief_text/relief_text_properties.h>

#include <string_view>

namespace demo {

// The bytes of form1.txt, generated at build time.
extern const std::string_view kForm1Description;

namespace {
// The demonstration's classes and its form's description, registered with the host.
void Register();
}  // namespace

void RegisterClasses() {
  // Once, whichever threads make the first form.
  [[maybe_unused]] static const bool registered = [] {
    // If this throws, the static stays uninitialised and the next call tries again; other threads
    // wait while the first one registers.
    Register();
    return true;
  }();
}

namespace {

void Register() {
  relief_text::RegisterClasses();
  host::RegisterResource("TFORM1", kForm1Description);
  // The factory takes the TCreateNew constructor, so the reader gets an empty form; the other
  // constructors would start reading the description again from within a reading.
  host::TComponentClass form1{
      "TForm1",
      [](host::TComponent* owner) -> host::TComponent* { return new TForm1(owner, TCreateNew{}); },
      &host::FormProperties(),
      {
          host::PublishedField("ReliefText1", &TForm1::ReliefText1),
          host::PublishedField("ReliefText2", &TForm1::ReliefText2),
          host::PublishedField("ReliefText3", &TForm1::ReliefText3),
          host::PublishedField("ReliefText4", &TForm1::ReliefText4),
          host::PublishedField("ReliefText5", &TForm1::ReliefText5),
          host::PublishedField("ReliefText6", &TForm1::ReliefText6),
          host::PublishedField("ReliefText7", &TForm1::ReliefText7),
          host::PublishedField("ReliefText8", &TForm1::ReliefText8),
          host::PublishedField("ReliefText9", &TForm1::ReliefText9),
          host::PublishedField("ReliefText10", &TForm1::ReliefText10),
          host::PublishedField("ReliefText11", &TForm1::ReliefText11),
          host::PublishedField("ReliefText12", &TForm1::ReliefText12),
          host::PublishedField("ReliefText13", &TForm1::ReliefText13),
          host::PublishedField("ReliefText14", &TForm1::ReliefText14),
          host::PublishedField("ReliefText15", &TForm1::ReliefText15),
          host::PublishedField("lblSundial", &TForm1::lblSundial),
          host::PublishedField("Timer1", &TForm1::Timer1),
      },
      {host::PublishedMethod("Timer1Timer", &TForm1::Timer1Timer)},
      true,
  };
  host::RegisterClass(std::move(form1));
}

}  // namespace

TForm1::TForm1(host::TComponent* AOwner, TCreateNew) : host::TForm(AOwner) { RegisterClasses(); }

TForm1::TForm1(host::TComponent* AOwner, int pixelsPerInch) : TForm1(AOwner, TCreateNew{}) {
  host::TFormReadOptions options;
  options.PixelsPerInch = pixelsPerInch;
  // The delegated constructor has finished by now, so the object counts as constructed and an
  // exception from the reader runs its destructor.
  host::ReadFormResource(*this, "TFORM1", options);
}

TForm1::TForm1(host::TComponent* AOwner) : TForm1(AOwner, host::ScreenPixelsPerInchOf(AOwner)) {}

void TForm1::Timer1Timer(host::TObject* /*Sender*/) {
  if (!lblSundial) return;  // a description of its own may leave the sundial out
  lblSundial->SetDirectionHighlight(relief_text::NextClockwise(lblSundial->DirectionHighlight()));
  lblSundial->SetDirectionShadow(relief_text::NextClockwise(lblSundial->DirectionShadow()));
}

TForm1* CreateForm1(host::TComponent* AOwner) { return new TForm1(AOwner); }

TForm1* CreateForm1(host::TComponent* AOwner, int pixelsPerInch) { return new TForm1(AOwner, pixelsPerInch); }

}  // namespace demo
