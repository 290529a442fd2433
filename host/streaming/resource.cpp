#include "host/streaming/resource.h"

#include <utility>
#include <vector>

#include "host/streaming/form_lexer.h"

namespace host {
namespace {

std::vector<std::pair<std::string, std::string_view>>& Resources() {
  static std::vector<std::pair<std::string, std::string_view>> resources;
  return resources;
}

}  // namespace

void RegisterResource(const std::string& name, std::string_view data) {
  for (auto& [n, d] : Resources())
    if (SameText(n, name)) {
      d = data;
      return;
    }
  Resources().emplace_back(name, data);
}

std::optional<std::string_view> FindResource(std::string_view name) {
  for (const auto& [n, d] : Resources())
    if (SameText(n, name)) return d;
  return std::nullopt;
}

}  // namespace host
