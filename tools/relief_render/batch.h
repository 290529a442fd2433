#pragma once
// relief-render --batch FILE: many jobs in one process, several at once on threads.
//
// FILE (or - for standard input) holds one job a line, a JSON object; blank lines and lines
// whose first character other than a space is '#' are skipped. A job names what to draw and
// write by the long names of the command line's options, and means what that command line
// means, through the same option table and the same run (job.h):
//
//   {"caption": "Hello", "set": {"ColourScheme": "csGold", "Angle": 30}, "output": "out/hello.png"}
//   {"form": "dialog.txt", "output": "out/dialog.pdf", "ticks": 3}
//
// "form" is the FORM operand; "set" is an object of property names and values (a string,
// a number, or true and false), each given as --set takes it; every other key is an option
// taking a value, the value a string or a number. "output" is required. A job does not
// read standard input or write standard output ("-"), which the batch's own lines and
// every other job share; --help, --version, --list-properties, --quiet, --batch and --jobs
// are no keys of a job.
//
// A bad job (bad JSON, an unknown key, a bad value, a form that does not load, an output
// that cannot be written) is one line on standard error, FILE:LINE: message, and the other
// jobs still run. On a terminal, standard error also shows the progress
// ("relief-render: 340/1000 jobs, 2 failed") unless quiet. Outputs are written whole or
// not at all, as on the command line; SIGINT and SIGTERM end the batch with what is
// written so far whole and no temporary file left.

#include <string>
#include <string_view>

#include "command_line.h"

namespace relief_render {

// The options of one job, its line given without the line break. Throws EUsage for a
// line that is not a job as above, or options that do not go together.
TOptions JobOptions(std::string_view line);

// Runs the jobs of path ("-": standard input), jobs at once (0: one for each core the
// program may run on). Returns 0 when every job succeeded, 2 when any failed. Throws
// EFailure when path cannot be read.
int RunBatch(const std::string& path, int jobs, bool quiet);

}  // namespace relief_render
