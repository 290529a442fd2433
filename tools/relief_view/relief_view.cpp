#include "tools/relief_view/relief_view.h"

#include <cairo.h>
#include <host/core/message_text.h>
#include <host/output/atomic_file.h>
#include <host/streaming/form_reader.h>
#include <host/streaming/form_scaling.h>
#include <host/streaming/form_writer.h>
#include <host/window/application.h>
#include <relief_text/relief_text_properties.h>

#include <cstdio>
#include <filesystem>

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

std::string Summary(const TReliefText& l) {
  return l.Name() + ": " + EnumName("EffectStyle", l.EffectStyle()) + " " + EnumName("ColourScheme", l.ColourScheme()) +
         ", highlight " + EnumName("DirectionHighlight", l.DirectionHighlight()) + " " +
         std::to_string(l.DepthHighlight()) + ", shadow " + EnumName("DirectionShadow", l.DirectionShadow()) + " " +
         std::to_string(l.DepthShadow()) + ", Angle " + std::to_string(l.Angle()) + (l.AsButton() ? ", AsButton" : "");
}

void Report(const std::string& line) {
  std::fprintf(stderr, "%s\n", host::EscapeControls(line).c_str());
  std::fflush(stderr);
}

// True when nothing is at path, or a symbolic link there names nothing.
bool Missing(const std::string& path) {
  std::error_code error;
  return !std::filesystem::exists(path, error) && !error;
}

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
    Show(LoadText(text), text);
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
  if (text == FText) {
    // Nothing new to show (a save of our own, a touch); an error shown before is over.
    if (!FError.empty()) {
      FError.clear();
      UpdateTitle();
    }
    return;
  }
  try {
    Show(LoadText(text), text);
  } catch (const host::EFormError& e) {
    ShowError(e.what());
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
}

void TViewer::Show(TLoaded loaded, const std::string& text) {
  if (FForm) {
    FForm->SetDesigner(nullptr);
    loaded.Form->TakeWindow(*FForm);
  }
  host::Application->SetMainForm(loaded.Form.get());
  // The old form goes before its keeper.
  FForm = std::move(loaded.Form);
  FKeeper = std::move(loaded.Keeper);
  FText = text;
  FEdits.clear();
  FError.clear();
  if (!Selected()) FSelectedName.clear();
  FForm->SetDesigner(this);
  // A form that took a window over shows at once; the first one when the loop starts.
  if (FForm->Showing())
    FForm->Show();
  else
    FForm->HandleNeeded();
  UpdateTitle();
}

void TViewer::ShowError(const std::string& message) {
  Report(message);
  FError = message;
  UpdateTitle();
}

bool TViewer::Save() {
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
    } else if (onDisk != FText) {
      throw std::runtime_error(FPath + " holds changes that are not loaded; fix them or save it from the editor first");
    }
    error.clear();
    // A fresh copy never runs: only the description and the keys' changes are in it. It is
    // read at the pixels per inch it was designed for, not scaled to this screen, so the
    // file keeps its own units.
    host::TFormReadOptions asDesigned;
    asDesigned.PixelsPerInch = 0;
    std::unique_ptr<host::TForm> copy = host::LoadForm(FText, FPath, asDesigned);
    for (const auto& [name, binding] : FEdits)
      if (auto* label = dynamic_cast<TReliefText*>(copy->FindComponent(name))) binding->Shape(*label);
    text = host::WriteForm(*copy);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty() && !host::WriteFileAtomically(FPath, text, error)) error = error.empty() ? "cannot write" : error;
  if (!error.empty()) {
    Report("relief-view: not saved: " + error);
    FError = "not saved: " + error;
    UpdateTitle();
    return false;
  }
  // The save's own reload, at once: the window shows what the file now holds, and the
  // change notice that follows finds nothing new. This replaces the form whose key message
  // is being handled; the form touches nothing of itself after its designer's call.
  try {
    Show(LoadText(text), text);
  } catch (const std::exception& e) {
    ShowError(FPath + ": " + e.what());
  }
  return true;
}

void TViewer::Select(TReliefText* label) {
  TReliefText* old = Selected();
  if (old == label) return;
  FSelectedName = label ? label->Name() : std::string();
  if (old) PresentFrame(SelectionFrame(*old));
  if (label) PresentFrame(SelectionFrame(*label));
  UpdateTitle();
}

std::string TViewer::Title() const {
  std::string title = std::string("relief-view") + kDash + FName;
  if (!FError.empty()) return title + kDash + FError;
  if (TReliefText* label = Selected()) return title + kDash + Summary(*label);
  return title;
}

host::TRect TViewer::SelectionFrame(const TReliefText& label) const {
  const host::TRect b = label.BoundsRect();
  const host::TRect client = FForm ? FForm->ClientRect() : b;
  return host::TRect{std::max(b.Left - 1, client.Left), std::max(b.Top - 1, client.Top),
                     std::min(b.Right + 1, client.Right), std::min(b.Bottom + 1, client.Bottom)};
}

bool TViewer::IsDesignMouse(const host::TMouseMessage& message) {
  if (message.Kind == host::mmButtonDown && message.Button == host::mbLeft) {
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
  const TKeyBinding* binding = FindKeyBinding(message);
  if (!binding) return false;
  switch (binding->Command) {
    case kcShape:
      Shape(*binding);
      break;
    case kcClearSelection:
      Select(nullptr);
      break;
    case kcSave:
      Save();
      break;
  }
  return true;
}

void TViewer::Shape(const TKeyBinding& binding) {
  TReliefText* label = Selected();
  if (!label) return;
  const host::TRect before = SelectionFrame(*label);
  binding.Shape(*label);
  FEdits.emplace_back(label->Name(), &binding);
  // Deferred repaints (Angle, a move) are painted now, and the frame follows the label.
  FForm->Update();
  PresentFrame(before);
  PresentFrame(SelectionFrame(*label));
  UpdateTitle();
}

void TViewer::PresentFrame(const host::TRect& frame) {
  if (FForm && FForm->Backend() && FForm->HandleAllocated()) FForm->Backend()->Present(frame);
}

void TViewer::PaintOverlay(cairo_t* cr) {
  TReliefText* label = Selected();
  if (!label) return;
  const host::TRect f = SelectionFrame(*label);
  if (f.IsEmpty()) return;
  // Black on a light form, white on a dark one.
  const host::TRgb back = host::ColorToRgbBytes(FForm->Color());
  const bool light = back.R * 299 + back.G * 587 + back.B * 114 >= 128 * 1000;
  host::SetSourceColor(cr, light ? host::clBlack : host::clWhite);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, f.Left + 0.5, f.Top + 0.5, f.Width() - 1, f.Height() - 1);
  cairo_stroke(cr);
}

void TViewer::UpdateTitle() {
  if (FForm && FForm->Backend()) FForm->Backend()->SetCaption(Title());
}

}  // namespace relief_view
