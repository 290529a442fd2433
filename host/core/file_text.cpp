/*
 * Reads a file whole by sizing the buffer from fstat and then filling it with read.
 */
#include "host/core/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool ReadRegularFile(const std::string& path, std::string& text, std::size_t maxSize) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= maxSize;
  if (ok) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
      // One read may return fewer bytes than asked for, so each pass continues at offset got.
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Cuts off the unfilled tail when the file shrank after fstat.
    text.resize(got);
  }
  ::close(fd);
  return ok;
}

}  // namespace host
