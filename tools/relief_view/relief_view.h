#pragma once
// TViewer: relief-view's window on one form description file. It loads the file into a
// form it owns and shows it in the application's window, loads it again whenever the
// file changes, and acts as the form's designer: a left click selects a label, which it
// marks with a one-pixel frame drawn over the window (never into the form), and the keys
// of relief_view_keys.h change the labels, undo and redo, edit a caption in place, show
// the keys, save the form or load it again.
//
// Every change is a step of the history (relief_view_history.h), replayed through the
// label's setters: undo rebuilds the form from the description last loaded with the steps
// before it, and saving writes that description with every step replayed on a fresh copy
// read as designed (not scaled to the screen): what the form's timers do while it runs is
// not design and is not written, and the file keeps its own units. The saved file is then
// shown, as any change of the file is; saving keeps the history. The keys work in the
// file's units: a change is made on the form shown through the setters and on the form as
// designed, and every label shown then takes its place, size and font height from the
// designed form written and read again for this screen, so that saving moves nothing (on
// a screen the form is scaled for, a step of one file pixel is as many screen pixels as
// the scale). A change the file cannot hold is refused. Saving refuses while the
// file holds anything the viewer has not loaded (an edit that fails to load, in whatever
// way, or one that came while changes were unsaved), which it would otherwise overwrite.
//
// A change of the file on disk replaces the form unless changes are unsaved; then the
// changes stay on screen and the status bar says that the file changed. A file that fails
// to load leaves the form on screen and shows the error.
//
// The window: the form's client area, and below it the status bar (the band of
// host::TFormDesigner), which shows the caption being edited, or the last error in full,
// or the notice of a change on disk, or the selected label's summary, or "? for keys";
// wrapped over as many lines as it needs. The title: "relief-view — NAME", with " *"
// while changes are unsaved.

#include <host/host.h>
#include <relief_text/relief_text.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "tools/relief_view/relief_view_caption.h"
#include "tools/relief_view/relief_view_history.h"
#include "tools/relief_view/relief_view_keys.h"
#include "tools/relief_view/relief_view_status.h"

namespace relief_view {

// A label as the status bar sums it up: name, EffectStyle, ColourScheme, the highlight's
// and the shadow's direction and depth, Angle, and AsButton when set.
std::string LabelSummary(const relief_text::TReliefText& label);

// The answers to "Save changes to FORM?".
enum TSaveAnswer : std::uint8_t { saSave, saDiscard, saCancel };

class TViewer final : public host::TFormDesigner {
 public:
  // path: the form description file, as the user named it (messages and the title use it).
  // The forms shown are scaled to a screen of screenPixelsPerInch.
  explicit TViewer(std::string path, int screenPixelsPerInch = host::kDefaultPixelsPerInch);
  ~TViewer();

  // Loads the file into the first form, with its window (hidden until shown). Returns
  // false, the error on standard error, when the file cannot be read or loaded.
  bool Open();
  // Loads the file again after a change on disk (see the class comment).
  void Reload();
  // Loads the file again whatever is unsaved, dropping the history (Ctrl+R).
  void ReloadDroppingChanges();
  // Writes the form back to the file (see the class comment). Returns false, the reason
  // in the status bar and on standard error, when it cannot; the file is then as it was.
  bool Save();
  void Undo();
  void Redo();

  host::TForm* Form() const { return FForm.get(); }
  relief_text::TReliefText* Selected() const;
  // Selects a label of the form, or none.
  void Select(relief_text::TReliefText* label);
  // The window title as it stands.
  std::string Title() const;
  // The status bar's text as it stands, and how it is shown.
  std::string StatusText() const;
  TStatusKind StatusKind() const;
  // Where the text cursor stands in StatusText() while a caption is edited.
  std::optional<std::size_t> StatusCaret() const;
  // Changes made and not saved (undo steps to or from the saved state).
  std::size_t Unsaved() const { return FHistory.Unsaved(); }
  bool Editing() const { return FEditor.has_value(); }
  bool HelpShown() const { return FHelpShown; }
  // The selection frame in client coordinates: the label's bounds grown by one pixel,
  // kept within the client area.
  host::TRect SelectionFrame(const relief_text::TReliefText& label) const;
  // Who answers "Save changes to FORM?"; by default the application's message box.
  void SetAskSave(std::function<TSaveAnswer(const std::string& question)> ask) { FAskSave = std::move(ask); }

  // TFormDesigner: every mouse message is the viewer's; keys of the table are, and every
  // key while a caption is edited or the keys are shown.
  bool IsDesignMouse(const host::TMouseMessage& message) override;
  bool IsDesignKey(const host::TKeyMessage& message) override;
  void PaintOverlay(cairo_t* cr) override;
  int BandHeight() const override { return FBandHeight; }
  // With changes unsaved, asks whether to save them: Save saves and closes when that
  // succeeds, Discard closes, Cancel keeps the window.
  bool CloseQuery() override;

 private:
  // Loads text into a new form owned by the viewer; throws the reader's errors.
  class TFormKeeper;
  struct TLoaded {
    std::unique_ptr<TFormKeeper> Keeper;
    std::unique_ptr<host::TForm> Form;
  };
  TLoaded LoadText(const std::string& text);
  // Puts a loaded form in the window in place of the one shown, keeping the selection by
  // name. Nothing else of the viewer's state changes.
  void Replace(TLoaded loaded);
  // Shows text, just read from the file, as the new start of the history.
  void ShowLoaded(TLoaded loaded, const std::string& text);
  // The form as the file would hold it after the history's steps and then edit, when
  // given: the description last loaded, read as designed (not scaled to this screen), with
  // the steps replayed. It never runs. Throws what reading, a step or writing throws.
  std::unique_ptr<host::TForm> Designed(const TEdit* edit = nullptr) const;
  // A designed form written as saving writes it and read again for this screen: what the
  // window shows once the file is saved and loaded.
  std::unique_ptr<host::TForm> AsShown(const host::TForm& designed) const;
  // The description last loaded with the history's steps, in place of the form shown.
  void Rebuild();
  void ShowError(const std::string& message);
  // A change that cannot be made: the reason in the status bar, until the next change.
  void Refuse(const std::string& reason);
  // Makes a change: applies it to the form shown, where every label then takes the place,
  // size and font height that saving and loading again give it (on a screen the form is
  // scaled for, the file's units decide them), and records it. A change whose form cannot
  // be written and read back is refused.
  void Do(const TEdit& edit);
  void Shape(const TKeyBinding& binding);
  void SelectStep(int by);
  void AddLabel();
  void StartEdit();
  bool EditKey(const host::TKeyMessage& message);
  void CommitEdit();
  void CancelEdit();
  bool HasUnsaved() const { return FHistory.Unsaved() > 0 || FEditor.has_value(); }
  // The title and the status bar follow the state.
  void Refresh();
  void PresentFrame(const host::TRect& frame);
  void PresentAll();

  std::string FPath;  // as given; read and written through it, so links are followed as they are now
  std::string FName;  // base name, for the title
  int FScreenPixelsPerInch;
  // Each form has an owner of its own, so that the next form, of the same name, can be
  // loaded beside it; the keeper ends the program when its form closes.
  std::unique_ptr<TFormKeeper> FKeeper;
  std::unique_ptr<host::TForm> FForm;
  std::string FBase;      // the description the history starts from
  std::string FOnDisk;    // what the file held when last loaded or saved
  bool FPending = false;  // the file changed on disk while changes were unsaved
  THistory FHistory;
  std::string FSelectedName;  // empty: no selection
  std::string FError;         // the last load or save error, until the next good one
  bool FRefused = false;      // FError is a refused change's, until the next change
  // The caption being edited: the editor, and the caption as it was.
  std::optional<TCaptionEditor> FEditor;
  std::string FEditName, FEditOriginal;
  bool FHelpShown = false;
  // After a key-down that closed the key table, its character is not typed.
  bool FSwallowChars = false;
  host::TPoint FPointer{8, 8};  // the pointer's last place in the client area
  int FBandHeight = 0;
  std::function<TSaveAnswer(const std::string&)> FAskSave;
  // Handlers the loaded text names that the form's class does not provide: reported once
  // each, and a reason not to save (writing would drop them).
  std::set<std::string> FReported;
  int FUnknownHandlers = 0;
};

}  // namespace relief_view
