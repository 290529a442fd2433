/*
 * Loads a caption as bytes, checks it and puts its line breaks in one form. ReadCaptionFile picks
 * the name for messages, takes the bounded bytes through ReadInput and ReadBytes, checks them as
 * UTF-8, drops one final break and only then rewrites the others. Read and text errors leave as
 * EFailure.
 */
#include "caption_file.h"

#include <host/core/utf8.h>
#include <host/streaming/form_input.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output.h"

namespace relief_render {
namespace {

// The bytes of in, refused as soon as they pass kMaxCaptionFileBytes, so an endless input
// (a pipe that never ends, /dev/zero) ends after that much.
std::string ReadBytes(std::FILE* in, const std::string& name) {
  std::string bytes;
  char block[16 * 1024];
  for (;;) {
    // fread need not set errno, so it is cleared first and saved before append can change it; EIO
    // stands in when it stayed 0.
    errno = 0;
    const std::size_t n = std::fread(block, 1, sizeof block, in);
    const int readError = errno;
    bytes.append(block, n);
    if (bytes.size() > kMaxCaptionFileBytes)
      throw EFailure(name + ": larger than " + std::to_string(kMaxCaptionFileBytes) + " bytes, the limit of a caption");
    // A short block means end of input or an error, and only ferror tells which.
    if (n < sizeof block) {
      if (std::ferror(in)) throw EFailure(name + ": cannot read: " + std::strerror(readError ? readError : EIO));
      return bytes;
    }
  }
}

std::string ReadInput(const std::string& path, const std::string& name) {
  if (path == "-") return ReadBytes(stdin, name);
  try {
    return ReadBytes(host::OpenInputFile(path, "a caption file").get(), name);
  } catch (const host::EDescriptionUnreadable& e) {
    throw EFailure(e.what());
  }
}

}  // namespace

std::string ReadCaptionFile(const std::string& path) {
  const std::string name = path == "-" ? "<stdin>" : path;
  std::string bytes = ReadInput(path, name);
  for (std::size_t pos = 0; pos < bytes.size();) {
    char32_t cp;
    const std::size_t length = host::Utf8Sequence(bytes, pos, cp);
    if (length == 0) throw EFailure(name + ": invalid UTF-8 at byte " + std::to_string(pos + 1));
    if (cp == 0) throw EFailure(name + ": NUL byte at byte " + std::to_string(pos + 1));
    pos += length;
  }
  // CR LF is tested first: dropping just its LF would leave a CR that the loop below turns into
  // another break.
  if (bytes.ends_with("\r\n"))
    bytes.resize(bytes.size() - 2);
  else if (bytes.ends_with('\n') || bytes.ends_with('\r'))
    bytes.pop_back();
  std::string caption;
  caption.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      caption += "\r\n";
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      caption += bytes[i];
    }
  }
  return caption;
}

}  // namespace relief_render
