#include "tools/relief_view/relief_view.h"

#include <cairo.h>
#include <host/core/message_text.h>
#include <host/output/atomic_file.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_scaling.h>
#include <host/streaming/form_writer.h>
#include <host/window/application.h>
#include <relief_text/relief_text_properties.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "tools/relief_view/relief_view_file.h"

namespace relief_view {
namespace {

using relief_text::TReliefText;

constexpr const char* kDash = " \u2014 ";

// The name of an enumerator of one of the label's published properties.
std::string EnumName(std::string_view property, int ordinal) {
  const host::TPropInfo* row = relief_text::ReliefTextProperties().Find(property);
  const auto& names = row->Type->Names;
  return ordinal >= 0 && static_cast<std::size_t>(ordinal) < names.size() ? names[static_cast<std::size_t>(ordinal)]
                                                                          : std::to_string(ordinal);
}

}  // namespace

std::string LabelSummary(const TReliefText& l) {
  return l.Name() + ": " + EnumName("EffectStyle", l.EffectStyle()) + " " + EnumName("ColourScheme", l.ColourScheme()) +
         ", highlight " + EnumName("DirectionHighlight", l.DirectionHighlight()) + " " +
         std::to_string(l.DepthHighlight()) + ", shadow " + EnumName("DirectionShadow", l.DirectionShadow()) + " " +
         std::to_string(l.DepthShadow()) + ", Angle " + std::to_string(l.Angle()) + (l.AsButton() ? ", AsButton" : "");
}

namespace {

void Report(const std::string& line) {
  std::fprintf(stderr, "%s\n", host::EscapeControls(line).c_str());
  std::fflush(stderr);
}

// True when nothing is at path, or a symbolic link there names nothing.
bool Missing(const std::string& path) {
  std::error_code error;
  return !std::filesystem::exists(path, error) && !error;
}

// The caption as the status bar shows it while it is edited: a line break (CR LF) as a
// pilcrow and a lone CR or LF as a space, each as many bytes as what it stands for, so
// that offsets into the caption hold in the shown text.
std::string ShownCaption(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "\r\n") == 0) {
      shown += "\u00B6";
      ++i;
    } else if (caption[i] == '\r' || caption[i] == '\n') {
      shown += ' ';
    } else {
      shown += caption[i];
    }
  }
  return shown;
}

// The keys that move the cursor or delete while a caption is edited.
struct TEditKey {
  std::uint16_t Key;
  void (TCaptionEditor::*Act)();
};
constexpr TEditKey kEditKeys[] = {
    {host::VK_BACK, &TCaptionEditor::Backspace}, {host::VK_DELETE, &TCaptionEditor::Delete},
    {host::VK_LEFT, &TCaptionEditor::Left},      {host::VK_RIGHT, &TCaptionEditor::Right},
    {host::VK_HOME, &TCaptionEditor::Home},      {host::VK_END, &TCaptionEditor::End},
};

std::string EditPrefix(const std::string& name) { return "Caption of " + name + ": "; }

// Gives every label of form the bounds and the font height of its namesake in shown (the
// same form as saving writes it and loading reads it for this screen).
void FollowLayout(host::TForm& form, const host::TForm& shown) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* label = dynamic_cast<TReliefText*>(form.Components(i));
    const auto* model = label ? dynamic_cast<const TReliefText*>(shown.FindComponent(label->Name())) : nullptr;
    if (!model) continue;
    if (!label->ParentFont() && label->Font()->Height() != model->Font()->Height())
      label->Font()->SetHeight(model->Font()->Height());
    const host::TRect b = model->BoundsRect();
    label->SetBounds(b.Left, b.Top, b.Width(), b.Height());
  }
}

// value * numerator / denominator, rounded; value itself when denominator is not positive.
int Rescale(int value, int numerator, int denominator) {
  if (denominator <= 0) return value;
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

void IgnoreUnknownHandler(const std::string&) {}

}  // namespace

class TViewer::TFormKeeper final : public host::TComponent, public host::TFormOwner {
 public:
  explicit TFormKeeper(int screenPixelsPerInch)
      : host::TComponent(nullptr), FScreenPixelsPerInch(screenPixelsPerInch) {}
  const char* ClassName() const override { return "TFormKeeper"; }
  int ScreenPixelsPerInch() const override { return FScreenPixelsPerInch; }
  // Closing the form on screen ends the program.
  void FormClosed(host::TForm* form) override {
    if (form == host::Application->MainForm()) host::Application->Terminate();
  }

 private:
  int FScreenPixelsPerInch;
};

TViewer::TViewer(std::string path, int screenPixelsPerInch)
    : FPath(std::move(path)),
      FName(std::filesystem::path(FPath).filename().string()),
      FScreenPixelsPerInch(screenPixelsPerInch) {}

TViewer::~TViewer() {
  if (FForm) FForm->SetDesigner(nullptr);
  if (host::Application->MainForm() == FForm.get()) host::Application->SetMainForm(nullptr);
}

TReliefText* TViewer::Selected() const {
  if (!FForm || FSelectedName.empty()) return nullptr;
  return dynamic_cast<TReliefText*>(FForm->FindComponent(FSelectedName));
}

TViewer::TLoaded TViewer::LoadText(const std::string& text) {
  TLoaded loaded{std::make_unique<TFormKeeper>(FScreenPixelsPerInch), nullptr};
  host::TFormReadOptions options;
  options.Owner = loaded.Keeper.get();
  options.PixelsPerInch = FScreenPixelsPerInch;
  int unknown = 0;
  options.OnUnknownHandler = [&](const std::string& message) {
    ++unknown;
    // Reported once per handler and place, however often the file is loaded again.
    if (FReported.insert(message).second) Report(message + " (left unbound)");
  };
  loaded.Form = host::LoadForm(text, FPath, options);
  FUnknownHandlers = unknown;
  return loaded;
}

bool TViewer::Open() {
  std::string text, error;
  if (!ReadWholeFile(FPath, text, error)) {
    Report("relief-view: " + error);
    return false;
  }
  try {
    ShowLoaded(LoadText(text), text);
  } catch (const host::EFormError& e) {
    Report(e.what());
    return false;
  } catch (const std::exception& e) {
    Report("relief-view: " + FPath + ": " + e.what());
    return false;
  }
  return true;
}

void TViewer::Reload() {
  std::string text, error;
  if (!ReadWholeFile(FPath, text, error)) {
    ShowError(error);
    return;
  }
  if (text == FOnDisk) {
    // Nothing new to show (a save of our own, a touch); an error shown before is over.
    if (!FError.empty() || FPending) {
      FError.clear();
      FPending = false;
      Refresh();
    }
    return;
  }
  try {
    TLoaded loaded = LoadText(text);
    if (HasUnsaved()) {
      // The changes stay on screen; Ctrl+R loads the file in their place.
      FError.clear();
      FPending = true;
      Refresh();
      return;
    }
    ShowLoaded(std::move(loaded), text);
  } catch (const host::EFormError& e) {
    ShowError(e.what());
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
}

void TViewer::ReloadDroppingChanges() {
  if (FEditor) CancelEdit();
  std::string text, error;
  if (!ReadWholeFile(FPath, text, error)) {
    ShowError(error);
    return;
  }
  try {
    ShowLoaded(LoadText(text), text);
  } catch (const host::EFormError& e) {
    ShowError(e.what());
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
}

void TViewer::Replace(TLoaded loaded) {
  if (FForm) {
    FForm->SetDesigner(nullptr);
    loaded.Form->TakeWindow(*FForm);
  }
  host::Application->SetMainForm(loaded.Form.get());
  // The old form goes before its keeper.
  FForm = std::move(loaded.Form);
  FKeeper = std::move(loaded.Keeper);
  if (!Selected()) FSelectedName.clear();
  FBandHeight = StatusBarHeight(StatusText(), FForm->ClientWidth(), FScreenPixelsPerInch);
  FForm->SetDesigner(this);
  // A form that took a window over shows at once; the first one when the loop starts.
  if (FForm->Showing())
    FForm->Show();
  else
    FForm->HandleNeeded();
  Refresh();
}

void TViewer::ShowLoaded(TLoaded loaded, const std::string& text) {
  FBase = FOnDisk = text;
  FHistory.Clear();
  FPending = false;
  FError.clear();
  Replace(std::move(loaded));
}

std::unique_ptr<host::TForm> TViewer::Designed(const TEdit* edit) const {
  host::TFormReadOptions asDesigned;
  asDesigned.PixelsPerInch = 0;
  // Reported when the form shown was loaded; a reason not to save, which Save() checks.
  asDesigned.OnUnknownHandler = IgnoreUnknownHandler;
  std::unique_ptr<host::TForm> form = host::LoadForm(FBase, FPath, asDesigned);
  for (const TEdit& step : FHistory.Done()) ApplyEdit(step, *form);
  if (edit) ApplyEdit(*edit, *form);
  return form;
}

std::unique_ptr<host::TForm> TViewer::AsShown(const host::TForm& designed) const {
  host::TFormReadOptions options;
  options.PixelsPerInch = FScreenPixelsPerInch;
  options.OnUnknownHandler = IgnoreUnknownHandler;
  return host::LoadForm(host::WriteForm(designed), FPath, options);
}

void TViewer::Rebuild() {
  try {
    TLoaded loaded = LoadText(FBase);
    for (const TEdit& edit : FHistory.Done()) ApplyEdit(edit, *loaded.Form);
    FollowLayout(*loaded.Form, *AsShown(*Designed()));
    Replace(std::move(loaded));
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
}

void TViewer::ShowError(const std::string& message) {
  Report(message);
  FError = message;
  FRefused = false;
  Refresh();
}

void TViewer::Refuse(const std::string& reason) {
  ShowError("not changed: " + reason);
  FRefused = true;
}

bool TViewer::Save() {
  if (FEditor) CommitEdit();
  std::string text, error;
  try {
    if (FUnknownHandlers > 0)
      throw std::runtime_error(std::to_string(FUnknownHandlers) +
                               " event handler(s) this viewer does not provide would be dropped");
    // Changes on disk that the viewer has not loaded are not overwritten, however the load
    // failed: a broken edit, a file the reader refuses before parsing it (a NUL byte, a line
    // or a whole too long), one that cannot be read at all. Only a FORM that is not there
    // any more holds nothing to lose.
    std::string onDisk;
    if (!ReadWholeFile(FPath, onDisk, error)) {
      if (!Missing(FPath))
        throw std::runtime_error(FPath + " cannot be loaded, so it is not overwritten (" + error + ")");
    } else if (onDisk != FOnDisk) {
      throw std::runtime_error(FPath +
                               " holds changes that are not loaded; Ctrl+R loads them, or save it from the editor");
    }
    error.clear();
    // Only the description and the changes are written, in the file's own units.
    text = host::WriteForm(*Designed());
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty() && !host::WriteFileAtomically(FPath, text, error)) error = error.empty() ? "cannot write" : error;
  if (!error.empty()) {
    Report("relief-view: not saved: " + error);
    FError = "not saved: " + error;
    Refresh();
    return false;
  }
  FOnDisk = text;
  FPending = false;
  FError.clear();
  FHistory.MarkSaved();
  // The window shows what the file now holds, at once, and the change notice that follows
  // finds nothing new. This replaces the form whose key message is being handled; the
  // form touches nothing of itself after its designer's call.
  try {
    Replace(LoadText(text));
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
  return true;
}

void TViewer::Undo() {
  if (FEditor || !FHistory.CanUndo()) return;
  FHistory.Undo();
  Rebuild();
}

void TViewer::Redo() {
  if (FEditor || !FHistory.CanRedo() || !FForm) return;
  const TEdit& edit = FHistory.Redo();
  ApplyEdit(edit, *FForm);
  try {
    FollowLayout(*FForm, *AsShown(*Designed()));
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
  FForm->Update();
  PresentAll();
  Refresh();
}

void TViewer::Do(const TEdit& edit) {
  std::unique_ptr<host::TForm> shown;
  try {
    shown = AsShown(*Designed(&edit));
  } catch (const std::exception& e) {
    // A place or size beyond what the file, or the form scaled to this screen, can hold.
    Refuse(e.what());
    return;
  }
  if (FRefused) {
    FError.clear();
    FRefused = false;
  }
  TReliefText* label = ApplyEdit(edit, *FForm);
  FollowLayout(*FForm, *shown);
  FHistory.Add(edit);
  if (edit.Kind == ekNewLabel || edit.Kind == ekDuplicate) Select(label);
  if (edit.Kind == ekDelete) FSelectedName.clear();
  // Deferred repaints (Angle, a move) are painted now.
  FForm->Update();
  Refresh();
}

void TViewer::Select(TReliefText* label) {
  TReliefText* old = Selected();
  if (old == label) return;
  FSelectedName = label ? label->Name() : std::string();
  if (old) PresentFrame(SelectionFrame(*old));
  if (label) PresentFrame(SelectionFrame(*label));
  Refresh();
}

std::string TViewer::Title() const { return std::string("relief-view") + kDash + FName + (HasUnsaved() ? " *" : ""); }

std::string TViewer::StatusText() const {
  if (FEditor)
    return EditPrefix(FEditName) + ShownCaption(FEditor->Text()) +
           "   (Enter commits, Shift+Enter breaks the line, Escape cancels)";
  if (!FError.empty()) return host::EscapeControls(FError);
  if (FPending) {
    const std::size_t n = FHistory.Unsaved();
    return FName + " changed on disk; Ctrl+R reloads it, dropping " + std::to_string(n) +
           (n == 1 ? " change" : " changes");
  }
  if (TReliefText* label = Selected()) return LabelSummary(*label);
  return "? for keys";
}

TStatusKind TViewer::StatusKind() const { return !FEditor && !FError.empty() ? skError : skInfo; }

std::optional<std::size_t> TViewer::StatusCaret() const {
  if (!FEditor) return std::nullopt;
  return EditPrefix(FEditName).size() + FEditor->Cursor();
}

host::TRect TViewer::SelectionFrame(const TReliefText& label) const {
  const host::TRect b = label.BoundsRect();
  const host::TRect client = FForm ? FForm->ClientRect() : b;
  return host::TRect{std::max(b.Left - 1, client.Left), std::max(b.Top - 1, client.Top),
                     std::min(b.Right + 1, client.Right), std::min(b.Bottom + 1, client.Bottom)};
}

bool TViewer::IsDesignMouse(const host::TMouseMessage& message) {
  const host::TRect client = FForm->ClientRect();
  const bool inClient = message.X >= 0 && message.Y >= 0 && message.X < client.Right && message.Y < client.Bottom;
  if (inClient) FPointer = host::TPoint{message.X, message.Y};
  if (message.Kind == host::mmButtonDown && message.Button == host::mbLeft && inClient) {
    // A click ends an edit as Enter does.
    if (FEditor) CommitEdit();
    TReliefText* hit = nullptr;
    for (int i = FForm->ControlCount() - 1; i >= 0 && !hit; --i) {
      auto* label = dynamic_cast<TReliefText*>(FForm->Controls(i));
      const host::TRect b = label ? label->BoundsRect() : host::TRect{};
      if (label && label->Visible() && message.X >= b.Left && message.X < b.Right && message.Y >= b.Top &&
          message.Y < b.Bottom)
        hit = label;
    }
    Select(hit);
  }
  // A designer's window: no control is pressed or clicked.
  return true;
}

bool TViewer::IsDesignKey(const host::TKeyMessage& message) {
  if (FHelpShown) {
    // Any key closes the table, and does nothing else.
    if (message.Kind == host::kmKeyUp) return true;
    FHelpShown = false;
    FSwallowChars = message.Kind == host::kmKeyDown;
    PresentAll();
    return true;
  }
  if (FSwallowChars) {
    if (message.Kind == host::kmKeyUp) FSwallowChars = false;
    if (message.Kind == host::kmChar) return true;
  }
  if (FEditor) return EditKey(message);
  const TKeyBinding* binding = FindKeyBinding(message);
  if (!binding) return false;
  TReliefText* selected = Selected();
  switch (binding->Command) {
    case kcShape:
      Shape(*binding);
      break;
    case kcClearSelection:
      Select(nullptr);
      break;
    case kcSelectNext:
      SelectStep(1);
      break;
    case kcSelectPrevious:
      SelectStep(-1);
      break;
    case kcEditCaption:
      StartEdit();
      break;
    case kcNewLabel:
      AddLabel();
      break;
    case kcDelete:
      if (selected) {
        const host::TRect before = SelectionFrame(*selected);
        Do(TEdit{ekDelete, selected->Name(), nullptr, "", 0, 0});
        PresentFrame(before);
      }
      break;
    case kcDuplicate:
      if (selected) Do(TEdit{ekDuplicate, selected->Name(), nullptr, NextFreeName(*FForm, "TReliefText"), 0, 0});
      break;
    case kcUndo:
      Undo();
      break;
    case kcRedo:
      Redo();
      break;
    case kcSave:
      Save();
      break;
    case kcReload:
      ReloadDroppingChanges();
      break;
    case kcHelp:
      FHelpShown = true;
      PresentAll();
      break;
    case kcQuit:
      // Closing may replace the form (a save): close the one shown then.
      if (CloseQuery()) FForm->Close();
      break;
  }
  return true;
}

void TViewer::Shape(const TKeyBinding& binding) {
  TReliefText* label = Selected();
  if (!label) return;
  const host::TRect before = SelectionFrame(*label);
  Do(TEdit{ekShape, label->Name(), &binding, "", 0, 0});
  // The frame follows the label.
  PresentFrame(before);
  if (TReliefText* after = Selected()) PresentFrame(SelectionFrame(*after));
}

void TViewer::SelectStep(int by) {
  std::vector<TReliefText*> labels;
  for (int i = 0; i < FForm->ComponentCount(); ++i)
    if (auto* label = dynamic_cast<TReliefText*>(FForm->Components(i))) labels.push_back(label);
  if (labels.empty()) return;
  const auto n = static_cast<int>(labels.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (labels[static_cast<std::size_t>(i)] == Selected()) at = i;
  const int next = at < 0 ? (by > 0 ? 0 : n - 1) : ((at + by) % n + n) % n;
  Select(labels[static_cast<std::size_t>(next)]);
}

void TViewer::AddLabel() {
  // The pointer's place in the file's units: the client area as designed over its size on
  // this screen.
  host::TPoint at = FPointer;
  try {
    const std::unique_ptr<host::TForm> designed = Designed();
    at = host::TPoint{Rescale(FPointer.X, designed->ClientWidth(), FForm->ClientWidth()),
                      Rescale(FPointer.Y, designed->ClientHeight(), FForm->ClientHeight())};
  } catch (const std::exception& e) {
    Refuse(e.what());
    return;
  }
  Do(TEdit{ekNewLabel, "", nullptr, NextFreeName(*FForm, "TReliefText"), at.X, at.Y});
  if (TReliefText* label = Selected()) PresentFrame(SelectionFrame(*label));
}

void TViewer::StartEdit() {
  TReliefText* label = Selected();
  if (!label) return;
  FEditName = label->Name();
  FEditOriginal = label->Caption();
  FEditor.emplace(FEditOriginal);
  Refresh();
}

bool TViewer::EditKey(const host::TKeyMessage& message) {
  TReliefText* label = dynamic_cast<TReliefText*>(FForm->FindComponent(FEditName));
  if (!label) {
    FEditor.reset();
    Refresh();
    return true;
  }
  if (message.Kind == host::kmChar) {
    FEditor->Insert(message.CodePoint ? message.CodePoint : static_cast<unsigned char>(message.Char));
  } else if (message.Kind == host::kmKeyDown) {
    const bool shift = message.Shift & host::ssShift;
    switch (message.Key) {
      case host::VK_RETURN:
        if (shift) {
          FEditor->LineBreak();
          break;
        }
        CommitEdit();
        return true;
      case host::VK_ESCAPE:
        CancelEdit();
        return true;
      default: {
        const auto* row = std::find_if(std::begin(kEditKeys), std::end(kEditKeys),
                                       [&](const TEditKey& k) { return k.Key == message.Key; });
        if (row == std::end(kEditKeys)) return true;
        ((*FEditor).*(row->Act))();
        break;
      }
    }
  } else {
    return true;
  }
  // The label shows the caption as typed.
  label->SetCaption(FEditor->Text());
  FForm->Update();
  Refresh();
  return true;
}

void TViewer::CommitEdit() {
  const std::string text = FEditor->Text();
  CancelEdit();
  // One step, made as every other: through the history, so undo and saving replay it.
  TReliefText* label = dynamic_cast<TReliefText*>(FForm->FindComponent(FEditName));
  if (label && text != label->Caption()) Do(TEdit{ekCaption, FEditName, nullptr, text, 0, 0});
}

void TViewer::CancelEdit() {
  FEditor.reset();
  if (auto* label = dynamic_cast<TReliefText*>(FForm->FindComponent(FEditName))) {
    label->SetCaption(FEditOriginal);
    FForm->Update();
  }
  Refresh();
}

bool TViewer::CloseQuery() {
  if (FEditor) CommitEdit();
  if (!HasUnsaved()) return true;
  const std::string question = "Save changes to " + FName + "?";
  // A signal while the box is open ends the program at once (TApplication::Ask).
  const TSaveAnswer answer =
      FAskSave
          ? FAskSave(question)
          : static_cast<TSaveAnswer>(host::Application->Ask(question, {"Save", "Discard", "Cancel"}, saSave, saCancel));
  switch (answer) {
    case saSave:
      return Save();
    case saDiscard:
      return true;
    case saCancel:
      break;
  }
  return false;
}

void TViewer::PresentFrame(const host::TRect& frame) {
  if (FForm && FForm->Backend() && FForm->HandleAllocated()) FForm->Backend()->Present(frame);
}

void TViewer::PresentAll() {
  if (FForm) PresentFrame(FForm->WindowRect());
}

void TViewer::PaintOverlay(cairo_t* cr) {
  const host::TRect client = FForm->ClientRect();
  if (TReliefText* label = Selected()) {
    const host::TRect f = SelectionFrame(*label);
    if (!f.IsEmpty()) {
      // Black on a light form, white on a dark one.
      const host::TRgb back = host::ColorToRgbBytes(FForm->Color());
      const bool light = back.R * 299 + back.G * 587 + back.B * 114 >= 128 * 1000;
      cairo_save(cr);
      host::SetSourceColor(cr, light ? host::clBlack : host::clWhite);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_set_line_width(cr, 1);
      cairo_rectangle(cr, f.Left + 0.5, f.Top + 0.5, f.Width() - 1, f.Height() - 1);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  if (FHelpShown) PaintKeyTable(cr, client, FScreenPixelsPerInch);
  if (FBandHeight > 0)
    PaintStatusBar(cr, client.Bottom, client.Width(), StatusText(), StatusKind(), FScreenPixelsPerInch, StatusCaret());
}

void TViewer::Refresh() {
  if (!FForm) return;
  if (FForm->Backend()) FForm->Backend()->SetCaption(Title());
  const int height = StatusBarHeight(StatusText(), FForm->ClientWidth(), FScreenPixelsPerInch);
  if (height != FBandHeight) {
    FBandHeight = height;
    FForm->DesignerChanged();
    return;
  }
  const host::TRect client = FForm->ClientRect();
  PresentFrame(host::TRect{0, client.Bottom, client.Right, client.Bottom + FBandHeight});
}

}  // namespace relief_view
