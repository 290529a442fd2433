#pragma once
// Named resources compiled into the program ("TFORM1": a form description). A resource
// is a span of bytes that lives as long as the program; names compare without regard to
// ASCII case. Any thread may register and find resources at once.

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Registers data under name, replacing an earlier resource of that name. data must stay
// valid for the rest of the program (a static array).
void RegisterResource(const std::string& name, std::string_view data);
std::optional<std::string_view> FindResource(std::string_view name);

}  // namespace host
