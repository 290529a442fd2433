#include "output.h"

#include <host/output/atomic_file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command_line.h"

namespace relief_render {

void WriteOutput(const std::string& path, std::string_view bytes) {
  if (path != kStandardOutput) {
    // Whole or not at all: a failed write leaves the file as it was.
    if (std::string error; !host::WriteFileAtomically(path, bytes, error)) throw EFailure(error);
    return;
  }
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  int error = written ? 0 : errno;
  if (std::fflush(stdout) != 0 && !error) error = errno;
  if (!written || error)
    throw EFailure(std::string("cannot write to standard output: ") + std::strerror(error ? error : EIO));
}

}  // namespace relief_render
