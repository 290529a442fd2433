/*
 * Converts between bytes and code points and cuts text at character boundaries. Utf8Sequence holds
 * the rules for well-formed input; DecodeUtf8 builds on it and turns its zero into one replaced
 * byte, so a loop over text moves forward at each step. The two prefix functions look only at lead
 * and continuation bits.
 */
#include "host/core/utf8.h"

namespace host {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// pos must be below text.size(), as the lead byte is read unchecked. On a zero return cp may hold
// a partial value and must not be used.
std::size_t Utf8Sequence(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  std::size_t len = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if (!IsContinuation(text[pos + i])) return 0;
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms and surrogates that the lead byte lets through: E0 80 80 decodes to 0,
  // below 0x800, and ED A0 80 to 0xD800.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  char32_t cp = 0;
  const std::size_t len = Utf8Sequence(text, pos, cp);
  if (len == 0) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[cut] is the first byte left out; it exists, since text is longer than maxBytes.
  std::size_t cut = maxBytes;
  // Back off over continuation bytes so the cut never splits a sequence.
  while (cut > 0 && IsContinuation(text[cut])) --cut;
  return text.substr(0, cut);
}

std::string_view Utf8CharPrefix(std::string_view text, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t chars = 0; chars < maxChars && pos < text.size(); ++chars) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A broken sequence ends at the first byte that is no continuation: E2 82 41 counts as two
    // characters, E2 82 and 41.
    std::size_t next = pos + 1;
    while (next < text.size() && next < pos + length && IsContinuation(text[next])) ++next;
    pos = next;
  }
  return text.substr(0, pos);
}

}  // namespace host
