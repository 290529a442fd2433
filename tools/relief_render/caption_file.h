#pragma once
// --caption-file: a caption read from a file or from standard input.

#include <string>

namespace relief_render {

// The largest caption file, in bytes: far more than the 255 characters a label draws, so
// a caption is never cut here, and little enough that an endless input ends soon.
constexpr std::size_t kMaxCaptionFileBytes = 64 * 1024;

// The caption in the file at path ("-": standard input): UTF-8 without NUL bytes, at most
// kMaxCaptionFileBytes, read to its end. One final line break is dropped; every other line break (LF, CR LF
// or CR) becomes the caption's CR LF, as a description writes it ('a'#13#10'b'). Throws
// EFailure naming the file and the reason when it cannot be read or is no such text.
std::string ReadCaptionFile(const std::string& path);

}  // namespace relief_render
