#include "tools/relief_view/relief_view_history.h"

#include <host/streaming/class_registry.h>
#include <host/streaming/property_table.h>
#include <relief_text/relief_text_properties.h>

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

// Copies every property of source that a description would store, in published order,
// onto target as the reader applies them: through the setters, while target is loading.
// FIXME: the streaming layer's own function for applying values should do this once it
// has one.
void CopyStored(const host::TPropertyTable& table, const host::TPersistent& source, host::TPersistent& target,
                host::TForm& root) {
  const host::TComponentClass* rootClass = host::FindClass(root.ClassName());
  for (const host::TPropInfo& row : table.Rows()) {
    if (!row.IsStored(source)) continue;
    switch (row.Type->Kind) {
      case host::pkObject:
        CopyStored(*row.ObjectProperties, *row.Object(source), *row.Object(target), root);
        break;
      case host::pkEvent: {
        const std::string handler = row.HandlerName(source);
        const host::TPublishedMethod* method = rootClass ? rootClass->FindMethod(handler) : nullptr;
        if (method) row.Bind(target, *method, root);
        break;
      }
      case host::pkComponent:
        row.SetComponent(target, root.FindComponent(row.Get(source).Text));
        break;
      default:
        row.Set(target, row.Get(source));
        break;
    }
  }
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
      copy->SetComponentStateFlag(host::csLoading, true);
      copy->SetComponentStateFlag(host::csReading, true);
      CopyStored(relief_text::ReliefTextProperties(), *source, *copy, form);
      copy->SetComponentStateFlag(host::csReading, false);
      static_cast<host::TComponent&>(*copy).Loaded();
      copy->SetComponentStateFlag(host::csLoading, false);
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
