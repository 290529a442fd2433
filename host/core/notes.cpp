#include "host/core/notes.h"

#include <atomic>
#include <cstdio>

namespace host {
namespace {
std::atomic<bool> gNotesSilenced = false;
}  // namespace

void Note(std::string_view line) {
  if (gNotesSilenced.load(std::memory_order_relaxed)) return;
  // One call, so that lines from threads noting at once never interleave.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool NotesSilenced() { return gNotesSilenced.load(std::memory_order_relaxed); }
void SetNotesSilenced(bool value) { gNotesSilenced.store(value, std::memory_order_relaxed); }

}  // namespace host
