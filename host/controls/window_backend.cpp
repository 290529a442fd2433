/*
 * Holds the one process-wide backend factory in a function-local static, built on first use and
 * empty until one is set.
 */
#include "host/controls/window_backend.h"

namespace host {
namespace {
TWindowBackendFactory& Factory() {
  static TWindowBackendFactory factory;
  return factory;
}
}  // namespace

TWindowBackend::~TWindowBackend() = default;

void SetWindowBackendFactory(TWindowBackendFactory factory) { Factory() = std::move(factory); }
const TWindowBackendFactory& WindowBackendFactory() { return Factory(); }

}  // namespace host
