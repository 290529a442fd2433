#include "tools/relief_view/relief_view_history.h"

#include <host/streaming/class_registry.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_writer.h>

#include <algorithm>

namespace relief_view {
namespace {

using relief_text::TReliefText;

TReliefText* LabelNamed(const host::TForm& form, const std::string& name) {
  return dynamic_cast<TReliefText*>(form.FindComponent(name));
}

// Keeps the form class's published field of that name (TForm1::lblSundial) pointing at the
// component now of that name, as the reader sets it, or at nothing once it is gone.
void SetPublishedField(host::TForm& form, const std::string& name, host::TComponent* component) {
  const host::TComponentClass* formClass = host::FindClass(form.ClassName());
  if (const host::TPublishedField* field = formClass ? formClass->FindField(name) : nullptr)
    field->Assign(form, component);
}

TReliefText* NewLabel(host::TForm& form, const std::string& name) {
  auto* label = new TReliefText(&form);
  label->SetName(name);
  label->SetParent(&form);
  SetPublishedField(form, name, label);
  return label;
}

}  // namespace

std::string NextFreeName(const host::TForm& form, const std::string& className) {
  const std::string base = className.size() > 1 && className[0] == 'T' ? className.substr(1) : className;
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!form.FindComponent(name)) return name;
  }
}

TReliefText* ApplyEdit(const TEdit& edit, host::TForm& form) {
  switch (edit.Kind) {
    case ekShape: {
      TReliefText* label = LabelNamed(form, edit.Name);
      if (label) edit.Binding->Shape(*label);
      return label;
    }
    case ekCaption: {
      TReliefText* label = LabelNamed(form, edit.Name);
      if (label) label->SetCaption(edit.Text);
      return label;
    }
    case ekNewLabel: {
      TReliefText* label = NewLabel(form, edit.Text);
      // A new label shows its name, and is fitted to it with the relief.
      label->SetCaption(edit.Text);
      label->SetBounds(edit.X, edit.Y, label->Width(), label->Height());
      FitToCaption(*label);
      return label;
    }
    case ekDelete: {
      TReliefText* label = LabelNamed(form, edit.Name);
      if (!label) return nullptr;
      SetPublishedField(form, edit.Name, nullptr);
      delete label;
      return nullptr;
    }
    case ekDuplicate: {
      TReliefText* source = LabelNamed(form, edit.Name);
      if (!source) return nullptr;
      TReliefText* copy = NewLabel(form, edit.Text);
      // What the writer stores of the source, read into the copy as a description's values.
      host::ApplyPropertyValues(form, *copy, host::StoredValues(*source), source->Name());
      copy->SetBounds(copy->Left() + 8, copy->Top() + 8, copy->Width(), copy->Height());
      return copy;
    }
  }
  return nullptr;
}

void THistory::Add(TEdit edit) {
  if (FSavedAt > FAt) {
    FSavedOffLine += FSavedAt - FAt;
    FSavedAt = FAt;
  }
  FEdits.resize(FAt);
  FEdits.push_back(std::move(edit));
  ++FAt;
}

void THistory::Undo() {
  if (FAt > 0) --FAt;
}

const TEdit& THistory::Redo() { return FEdits[FAt++]; }

void THistory::MarkSaved() {
  FSavedAt = FAt;
  FSavedOffLine = 0;
}

std::size_t THistory::Unsaved() const { return (FAt > FSavedAt ? FAt - FSavedAt : FSavedAt - FAt) + FSavedOffLine; }

void THistory::Clear() {
  FEdits.clear();
  FAt = FSavedAt = FSavedOffLine = 0;
}

}  // namespace relief_view
