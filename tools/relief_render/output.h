#pragma once
// Where relief-render's results go: every output, a picture, a description, a state dump,
// a trace or the help, is written whole through WriteOutput, to a file or to standard
// output.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace relief_render {

// Input that cannot be read or an output that cannot be written: one line, printed after
// "relief-render: ", exit code 2.
struct EFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes bytes to the file at path, whole or not at all (host::TAtomicFile: a temporary
// file renamed over the target), or to standard output for "-", which is flushed at once.
// Throws EFailure naming the file, or standard output, and the reason when anything fails;
// a file is then left as it was.
void WriteOutput(const std::string& path, std::string_view bytes);

// Receives an output's bytes piece by piece.
using TTextSink = std::function<void(std::string_view)>;
// As above, for an output made piece by piece: produce hands every piece to the sink it is
// given, so a large output never has its whole text in memory.
void WriteOutput(const std::string& path, const std::function<void(const TTextSink&)>& produce);

}  // namespace relief_render
