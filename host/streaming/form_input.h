#pragma once
// Form descriptions from files and streams. The text is read in blocks and held to the
// input limits (TInputLimits in host/streaming/form_lexer.h) as it arrives: an input that
// never ends or breaks a limit is refused as soon as the fault has been read, a regular
// file larger than the limit before any of it is read, and the text is held once.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/streaming/form_lexer.h"

namespace host {

// Reads in to its end and returns the text; source names it in messages. in stays open
// (the caller closes it). Throws EFormError for a fault of the limits and for a failed
// read ("NAME: cannot read: reason").
std::string ReadDescription(std::FILE* in, std::string_view source, std::size_t maxBytes = TInputLimits::kMaxBytes);

// A description file that cannot be opened: "cannot read 'PATH': reason", the path as
// given (callers escape it for display).
class EDescriptionUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens the file at path and reads it as ReadDescription does. Throws
// EDescriptionUnreadable when it cannot be opened or is a directory, EFormError as
// ReadDescription does.
std::string ReadDescriptionFile(const std::string& path);

// Opens the file at path for reading, as ReadDescriptionFile does, for input of another
// kind: throws EDescriptionUnreadable, "cannot read 'PATH': reason", or for a directory
// "cannot read 'PATH': it is a directory, not " what ("a caption file").
using TInputFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
TInputFile OpenInputFile(const std::string& path, std::string_view what);

}  // namespace host
