/*
 * Opens description files and reads them whole into a string, passing each block through
 * TInputLimits before it is kept. ReadDescriptionFile joins the two steps: OpenInputFile gives an
 * owning handle and ReadDescription drains it.
 */
#include "host/streaming/form_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace host {

std::string ReadDescription(std::FILE* in, std::string_view source, std::size_t maxBytes) {
  TInputLimits limits(source, maxBytes);
  std::string text;
  struct stat st {};
  if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    limits.CheckSize(size);
    text.reserve(size);
  }
  std::string block(std::size_t{64} << 10, '\0');
  for (;;) {
    // fread need not set errno, so it is cleared first and copied at once; a zero is reported as
    // EIO.
    errno = 0;
    const std::size_t n = std::fread(block.data(), 1, block.size(), in);
    const int readError = errno;
    const std::string_view piece(block.data(), n);
    // Checking before appending keeps size() + n within maxBytes, so the capped reserve below is
    // large enough: with a 64 MiB limit, a full 40 MiB buffer grows to 64, not 80.
    limits.Feed(piece);
    // Grow by doubling, never past the limit, so the text is never held twice over.
    if (text.size() + n > text.capacity())
      text.reserve(std::min(std::max(2 * text.capacity(), text.size() + n), maxBytes));
    text.append(piece);
    if (n < block.size()) {
      if (std::ferror(in))
        throw EFormError(source, std::string("cannot read: ") + std::strerror(readError ? readError : EIO));
      if (std::feof(in)) return text;
    }
  }
}

TInputFile OpenInputFile(const std::string& path, std::string_view what) {
  struct stat info {};
  // On Linux, fopen can open a directory for reading and only the read fails, so directories are
  // caught here.
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    throw EDescriptionUnreadable("cannot read '" + path + "': it is a directory, not " + std::string(what));
  TInputFile in(std::fopen(path.c_str(), "rbe"), &std::fclose);
  if (!in) throw EDescriptionUnreadable("cannot read '" + path + "': " + std::strerror(errno));
  return in;
}

std::string ReadDescriptionFile(const std::string& path) {
  return ReadDescription(OpenInputFile(path, "a form description").get(), path);
}

}  // namespace host
