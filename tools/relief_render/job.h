#pragma once
// One run of relief-render's work: what a command line asks for, or one job of a batch.

#include "command_line.h"

namespace relief_render {

// How a job is run. Threads: the most threads its picture may be made on at once, this one
// among them (host::TRenderOptions::Threads); the picture is the same for any number.
// EndsProcess: the process ends once the job is done, so the form is left for the system to
// take back with the rest of the memory instead of being taken apart (a form of many
// labels in many fonts takes about a millisecond to destroy).
struct TJobRun {
  int Threads = 1;
  bool EndsProcess = false;
};

// Loads the form (or builds the caption) the options name, fires its timers and writes
// every output they ask for, each whole or not at all. Throws EUsage for a bad --set,
// EFailure for input that cannot be read or an output that cannot be written,
// host::EFormError for a bad description, and std::exception when the host fails
// otherwise. Any number of runs may go at once on threads of their own; notes follow the
// process's setting (host::SetNotesSilenced).
void RunJob(const TOptions& options, const TJobRun& run = {});

// The cores this process may run on.
int CoresAvailable();

}  // namespace relief_render
