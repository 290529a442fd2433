/*
 * Builds a quoted JSON string by decoding one code point at a time and copying or escaping its
 * bytes.
 */
#include "host/core/json_text.h"

#include <cstdio>

#include "host/core/utf8.h"

namespace host {

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = DecodeUtf8(text, pos);
    if (cp == U'"' || cp == U'\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
      // Only a malformed byte gets here: a real U+FFFD, stored as EF BF BD, is copied below.
      out += "\\ufffd";
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out + "\"";
}

}  // namespace host
