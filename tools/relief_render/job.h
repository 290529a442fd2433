#pragma once
// One run of relief-render's work: what a command line asks for, or one job of a batch.

#include "command_line.h"

namespace relief_render {

// Loads the form (or builds the caption) the options name, fires its timers and writes
// every output they ask for, each whole or not at all. Throws EUsage for a bad --set,
// EFailure for input that cannot be read or an output that cannot be written,
// host::EFormError for a bad description, and std::exception when the host fails
// otherwise. Any number of runs may go at once on threads of their own; notes follow the
// process's setting (host::SetNotesSilenced).
void RunJob(const TOptions& options);

}  // namespace relief_render
