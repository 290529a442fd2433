#pragma once
// Notes: lines that tell the user what the host decided on its own, such as a font family
// replaced by the stated fallback. Each goes to standard error as one line, unless notes
// are silenced (a command-line tool's -q). Errors are not notes and are never silenced.
// Any thread may note and silence at once; each line is written whole.

#include <string_view>

namespace host {

// Writes line and a line break to standard error, unless notes are silenced.
void Note(std::string_view line);
// Whether notes are dropped; false until a program silences them.
bool NotesSilenced();
void SetNotesSilenced(bool value);

}  // namespace host
