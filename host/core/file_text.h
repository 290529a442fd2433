#pragma once
// Reading a small file whole.

#include <cstddef>
#include <limits>
#include <string>

namespace host {

// The whole of the regular file at path into text, read with read(2) without a stream
// buffer; false, with text empty, when path names no regular file, one that cannot be
// opened, or one over maxSize bytes. A file that shrinks while it is read gives what was
// there.
bool ReadRegularFile(const std::string& path, std::string& text,
                     std::size_t maxSize = std::numeric_limits<std::size_t>::max());

}  // namespace host
