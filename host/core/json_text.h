#pragma once
// JSON text for the programs' dumps and traces.

#include <string>
#include <string_view>

namespace host {

// text as a JSON string: quotes, backslashes and control characters escaped, invalid
// UTF-8 as U+FFFD, everything else as it stands, so the result is always valid JSON.
std::string JsonQuote(std::string_view text);

}  // namespace host
