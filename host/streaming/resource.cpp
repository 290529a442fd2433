/*
 * Keeps one process-wide list of names and byte views, searched from the front under a
 * reader-writer lock: registering holds it exclusively, finding shares it.
 */
#include "host/streaming/resource.h"

#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "host/streaming/form_lexer.h"

namespace host {
namespace {

struct TResources {
  std::shared_mutex Lock;
  std::vector<std::pair<std::string, std::string_view>> Entries;
};

TResources& Resources() {
  // Built on first use, so a static initialiser in another source file can already register.
  static TResources resources;
  return resources;
}

}  // namespace

void RegisterResource(const std::string& name, std::string_view data) {
  TResources& resources = Resources();
  std::unique_lock lock(resources.Lock);
  for (auto& [n, d] : resources.Entries)
    if (SameText(n, name)) {
      // The entry keeps its first spelling of the name.
      d = data;
      return;
    }
  resources.Entries.emplace_back(name, data);
}

std::optional<std::string_view> FindResource(std::string_view name) {
  TResources& resources = Resources();
  std::shared_lock lock(resources.Lock);
  for (const auto& [n, d] : resources.Entries)
    if (SameText(n, name)) return d;
  return std::nullopt;
}

}  // namespace host
