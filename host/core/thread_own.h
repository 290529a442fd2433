#pragma once
// ThreadOwn<T>(): the calling thread's own T, made on the heap on the thread's first call
// and destroyed when the thread ends. For per-thread caches: a thread_local object of its
// own would sit in the static TLS block, which every thread's start zeroes whole, whether
// the thread ever uses the cache or not. Each T (with Tag, when one T serves two purposes)
// is a separate object per thread.

#include <memory>

namespace host {

template <class T, class Tag = T>
T& ThreadOwn() {
  thread_local std::unique_ptr<T> own;
  if (!own) own = std::make_unique<T>();
  return *own;
}

}  // namespace host
