/*
 * Rewrites text for display: ASCII is settled byte by byte, while bytes from 0x80 up go through
 * Utf8Sequence, whose zero length marks a byte that starts no well-formed sequence.
 */
#include "host/core/message_text.h"

#include <cstdio>

#include "host/core/utf8.h"

namespace host {
namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

bool ActsOnDisplay(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++pos;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++pos;
    } else if (c < 0x80) {
      AppendEscape(out, "\\x%02x", c);
      ++pos;
    } else {
      char32_t cp = 0;
      const std::size_t len = Utf8Sequence(text, pos, cp);
      if (len == 0) {
        AppendEscape(out, "\\x%02x", c);
        // Only one byte is passed over, so a valid character right after a broken lead byte is
        // still found.
        ++pos;
      } else {
        if (ActsOnDisplay(cp))
          AppendEscape(out, "\\u%04x", static_cast<unsigned>(cp));
        else
          out.append(text.substr(pos, len));
        pos += len;
      }
    }
  }
  return out;
}

}  // namespace host
