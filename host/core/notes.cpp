#include "host/core/notes.h"

#include <cstdio>

namespace host {
namespace {
bool gNotesSilenced = false;
}  // namespace

void Note(std::string_view line) {
  if (gNotesSilenced) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool NotesSilenced() { return gNotesSilenced; }
void SetNotesSilenced(bool value) { gNotesSilenced = value; }

}  // namespace host
