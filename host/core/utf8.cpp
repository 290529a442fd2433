#include "host/core/utf8.h"

namespace host {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view Utf8CharPrefix(std::string_view text, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t chars = 0; chars < maxChars && pos < text.size(); ++chars) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t next = pos + 1;
    while (next < text.size() && next < pos + length && IsContinuation(text[next])) ++next;
    pos = next;
  }
  return text.substr(0, pos);
}

}  // namespace host
