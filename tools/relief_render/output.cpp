/*
 * Both destinations share the piecewise overload: the whole-text one hands it a producer that
 * makes a single piece.
 */
#include "output.h"

#include <host/output/atomic_file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command_line.h"

namespace relief_render {

void WriteOutput(const std::string& path, std::string_view bytes) {
  WriteOutput(path, [bytes](const TTextSink& sink) { sink(bytes); });
}

void WriteOutput(const std::string& path, const std::function<void(const TTextSink&)>& produce) {
  if (path != kStandardOutput) {
    // Whole or not at all: a failed write leaves the file as it was.
    host::TAtomicFile file(path);
    // A file that has already failed skips produce, and Commit is reached only if no piece failed.
    if (!file.Failed()) produce([&file](std::string_view piece) { file.Write(piece); });
    if (file.Failed() || !file.Commit()) throw EFailure(file.Error());
    return;
  }
  errno = 0;
  bool written = true;
  int error = 0;
  produce([&](std::string_view piece) {
    // After a short write, later pieces are dropped while produce runs on.
    if (!written) return;
    written = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    if (!written) error = errno;
  });
  // Buffered bytes may fail only here; an earlier error is kept.
  if (std::fflush(stdout) != 0 && !error) error = errno;
  if (!written || error)
    throw EFailure(std::string("cannot write to standard output: ") + std::strerror(error ? error : EIO));
}

}  // namespace relief_render
