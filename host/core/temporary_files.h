#pragma once
// Temporary files that must not outlive an interrupted program. While a temporary file is
// listed here, SIGINT and SIGTERM remove it before they end the process as they would have
// (the process then exits with the signal's status). Only signals whose disposition is the
// default are taken over, when the first file is listed: a program that ignores or handles
// them itself keeps its own behaviour, and removes its files itself.
//
// Listing and unlisting are safe from any thread. At most kMaxTemporaryFiles files are
// listed at once; a file beyond that is not listed and stays behind if a signal comes.

#include <signal.h>

#include <cstddef>

namespace host {

constexpr std::size_t kMaxTemporaryFiles = 64;

// Blocks SIGINT and SIGTERM in the calling thread for its lifetime, so that a temporary file
// is made and listed, or renamed and unlisted, with no signal in between.
class TTemporarySignalBlock {
 public:
  TTemporarySignalBlock();
  ~TTemporarySignalBlock();
  TTemporarySignalBlock(const TTemporarySignalBlock&) = delete;
  TTemporarySignalBlock& operator=(const TTemporarySignalBlock&) = delete;

 private:
  sigset_t FSaved;  // the thread's signal mask before
};

// Lists the file at path (a zero-terminated name that must stay valid and unchanged until
// it is unlisted). Returns the slot to unlist it by, or -1 when every slot is taken.
int ListTemporaryFile(const char* path);
// Takes a file off the list; -1 does nothing.
void UnlistTemporaryFile(int slot);

}  // namespace host
