#pragma once
// TViewer: relief-view's window on one form description file. It loads the file into a
// form it owns and shows it in the application's window, loads it again whenever the
// file changes (a failed load leaves the last good form on screen and shows the error),
// and acts as the form's designer: a left click selects a label, which it marks with a
// one-pixel frame drawn over the window (never into the form), and the keys of
// relief_view_keys.h shape the selected label or save the form.
//
// Saving writes the text last loaded with the key changes made since, replayed on a fresh
// copy of the form read as designed (not scaled to the screen): what the form's timers do
// while it runs (the sundial turning) is not design, and is not written, and the file keeps
// its own units. The saved file is then shown at once, as any change of the file is. Saving
// refuses while the file holds a text the viewer has not loaded (a broken edit on screen as
// an error), which it would otherwise overwrite.
//
// The window title: "relief-view — NAME", then " — " and the last error, or else the
// selected label's summary.

#include <host/host.h>
#include <relief_text/relief_text.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/relief_view/relief_view_keys.h"

namespace relief_view {

class TViewer final : public host::TFormDesigner {
 public:
  // path: the form description file, as the user named it (messages and the title use it).
  // The forms shown are scaled to a screen of screenPixelsPerInch.
  explicit TViewer(std::string path, int screenPixelsPerInch = host::kDefaultPixelsPerInch);
  ~TViewer();

  // Loads the file into the first form, with its window (hidden until shown). Returns
  // false, the error on standard error, when the file cannot be read or loaded.
  bool Open();
  // Loads the file again; a changed, loadable text replaces the form in the same window,
  // keeping the selection by name. A text that fails leaves the form and shows the error.
  void Reload();
  // Writes the form back to the file (see the class comment). Returns false, the reason
  // in the title and on standard error, when it cannot; the file is then as it was.
  bool Save();

  host::TForm* Form() const { return FForm.get(); }
  relief_text::TReliefText* Selected() const;
  // Selects a label of the form, or none.
  void Select(relief_text::TReliefText* label);
  // The window title as it stands.
  std::string Title() const;
  // The selection frame in client coordinates: the label's bounds grown by one pixel,
  // kept within the client area.
  host::TRect SelectionFrame(const relief_text::TReliefText& label) const;

  // TFormDesigner: every mouse message is the viewer's; keys of the table are.
  bool IsDesignMouse(const host::TMouseMessage& message) override;
  bool IsDesignKey(const host::TKeyMessage& message) override;
  void PaintOverlay(cairo_t* cr) override;

 private:
  // Loads text into a new form owned by the viewer; throws the reader's errors.
  class TFormKeeper;
  struct TLoaded {
    std::unique_ptr<TFormKeeper> Keeper;
    std::unique_ptr<host::TForm> Form;
  };
  TLoaded LoadText(const std::string& text);
  void Show(TLoaded loaded, const std::string& text);
  void ShowError(const std::string& message);
  void Shape(const TKeyBinding& binding);
  void UpdateTitle();
  void PresentFrame(const host::TRect& frame);

  // As given; read and written through it each time, so that a symbolic link replaced or
  // pointed elsewhere is followed.
  std::string FPath;
  std::string FName;  // base name, for the title
  int FScreenPixelsPerInch;
  // Each form has an owner of its own, so that the next form, of the same name, can be
  // loaded beside it; the keeper ends the program when its form closes.
  std::unique_ptr<TFormKeeper> FKeeper;
  std::unique_ptr<host::TForm> FForm;
  std::string FText;          // the text FForm was loaded from
  std::string FSelectedName;  // empty: no selection
  std::string FError;         // the last load or save error, until the next good one
  // The key changes since FText was loaded: label name and row, in order.
  std::vector<std::pair<std::string, const TKeyBinding*>> FEdits;
  // Handlers the loaded text names that the form's class does not provide: reported once
  // each, and a reason not to save (writing would drop them).
  std::set<std::string> FReported;
  int FUnknownHandlers = 0;
};

}  // namespace relief_view
