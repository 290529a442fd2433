// An outside program: a headless form with one label, which must come out sunken.
#include <cstdio>

#include <host/host.h>
#include <relief_text/relief_text.h>

int main() {
  auto* form = new host::TForm(nullptr);
  auto* label = new relief_text::TReliefText(form);
  label->SetParent(form);
  label->SetCaption("Outside");
  label->SetEffectStyle(relief_text::esSunken);
  form->HandleNeeded();
  form->Show();
  const bool ok = label->DirectionHighlight() == relief_text::edDownRight && label->Font()->Name() == "Times New Roman";
  delete form;
  std::puts(ok ? "consumer: ok" : "consumer: wrong state");
  return ok ? 0 : 1;
}
