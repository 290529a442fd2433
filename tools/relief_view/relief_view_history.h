#pragma once
// The viewer's changes to a form as data: each one replayable on any copy of the form
// read from the same description, so that undo, redo and saving all replay the same
// steps through the label's setters, and every coupling rule holds as it did when the
// step was made.

#include <host/controls/form.h>
#include <relief_text/relief_text.h>

#include <string>
#include <vector>

#include "tools/relief_view/relief_view_keys.h"

namespace relief_view {

enum TEditKind : std::uint8_t {
  ekShape,      // a shaping row of the key table on the label Name
  ekCaption,    // the label Name's caption set to Text
  ekNewLabel,   // a new label named Text at (X, Y)
  ekDelete,     // the label Name removed
  ekDuplicate,  // a copy of the label Name, named Text, 8 pixels down and right
};

struct TEdit {
  TEditKind Kind = ekShape;
  std::string Name;
  const TKeyBinding* Binding = nullptr;  // ekShape
  std::string Text;
  int X = 0, Y = 0;  // ekNewLabel, in the client pixels of the form it is applied to
};

// Applies an edit to form. Returns the label it leaves selected (the changed or new one),
// or null when the label it names is not there (or, for ekDelete, always).
relief_text::TReliefText* ApplyEdit(const TEdit& edit, host::TForm& form);

// The name a form designer gives a new component of the form: the class name without its
// leading T and the smallest number from 1 that no component of the form has, in any
// letter case ("ReliefText16" on the demonstration form, whose labels are ReliefText1 to
// ReliefText15 and lblSundial).
std::string NextFreeName(const host::TForm& form, const std::string& className);

// The edits made since the description the viewer loaded, with a position for undo and
// redo, and the position of the last save.
class THistory {
 public:
  // The edits that make the current state, in order.
  std::vector<TEdit> Done() const { return {FEdits.begin(), FEdits.begin() + static_cast<std::ptrdiff_t>(FAt)}; }
  // Records an edit just made; the edits undone before it are dropped.
  void Add(TEdit edit);
  bool CanUndo() const { return FAt > 0; }
  bool CanRedo() const { return FAt < FEdits.size(); }
  // Steps back one edit (the caller rebuilds the state from Done()).
  void Undo();
  // Steps forward one edit and returns it, for the caller to apply.
  const TEdit& Redo();
  // The current state is what the file holds.
  void MarkSaved();
  // Edits between the current state and the last saved one (or the loaded one): 0 when
  // the file holds what is shown.
  std::size_t Unsaved() const;
  // Starts again from a newly loaded description.
  void Clear();

 private:
  std::vector<TEdit> FEdits;
  std::size_t FAt = 0;
  std::size_t FSavedAt = 0;
  // Edits of the saved state that were undone and then dropped by a new edit: the saved
  // state lies that many steps off the recorded line.
  std::size_t FSavedOffLine = 0;
};

}  // namespace relief_view
