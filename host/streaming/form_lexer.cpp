/*
 * Turns description text into tokens on demand. The constructor runs the whole text through
 * TInputLimits, so scanning starts on text with no NUL byte and with bounded lines. Next and Peek
 * share a single token of lookahead filled by Scan, which skips blanks, notes the position and
 * picks the token's kind from its first byte. FPos, FLine and FLineStart advance together, and
 * error columns are derived from them. Faults leave as EFormError, with control characters in the
 * message escaped.
 */
#include "host/streaming/form_lexer.h"

#include <cstring>

#include "host/core/message_text.h"
#include "host/core/utf8.h"

namespace host {
namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

EFormError::EFormError(const TSourcePos& pos, const std::string& message)
    : std::runtime_error(EscapeControls(pos.Source) + ":" + std::to_string(pos.Line) + ":" +
                         std::to_string(pos.Column) + ": " + EscapeControls(message)),
      FMessage(EscapeControls(message)),
      FLine(pos.Line),
      FColumn(pos.Column) {}

EFormError::EFormError(std::string_view source, const std::string& message)
    : std::runtime_error(EscapeControls(source) + ": " + EscapeControls(message)),
      FMessage(EscapeControls(message)),
      FLine(0),
      FColumn(0) {}

TInputLimits::TInputLimits(std::string_view source, std::size_t maxBytes) : FSource(source), FMaxBytes(maxBytes) {}

void TInputLimits::CheckSize(std::size_t totalBytes) const {
  if (totalBytes <= FMaxBytes) return;
  const std::size_t mib = std::size_t{1} << 20;
  // A limit of whole mebibytes reads as such: 67108864 gives "64 MiB", while 1000 gives "1000
  // bytes".
  throw EFormError(FSource, "input is larger than " +
                                (FMaxBytes % mib == 0 ? std::to_string(FMaxBytes / mib) + " MiB"
                                                      : std::to_string(FMaxBytes) + " bytes") +
                                ", the limit of a form description");
}

void TInputLimits::Feed(std::string_view piece) {
  // FBytes stays within FMaxBytes, so the subtraction cannot wrap as a sum might. One byte over
  // the limit is enough to make CheckSize throw.
  if (piece.size() > FMaxBytes - FBytes) CheckSize(FMaxBytes + 1);
  FBytes += piece.size();
  for (;;) {
    const std::size_t newline = piece.find('\n');
    const std::string_view line = piece.substr(0, newline);
    const std::size_t nul = line.find('\0');
    // The bytes of this line up to the first fault, if any.
    const std::size_t clean = nul == std::string_view::npos ? line.size() : nul;
    // FLineBytes carries the part of this line seen in earlier pieces: 65000 bytes carried plus
    // 600 here exceed 65536, and the error names column 65537. Counting only the bytes before a
    // NUL lets whichever fault comes first in the line be the one reported.
    if (FLineBytes + clean > TFormLexer::kMaxLineBytes)
      throw EFormError(TSourcePos{FSource, FLine, static_cast<int>(TFormLexer::kMaxLineBytes) + 1},
                       "line longer than " + std::to_string(TFormLexer::kMaxLineBytes) + " bytes");
    if (nul != std::string_view::npos)
      throw EFormError(TSourcePos{FSource, FLine, static_cast<int>(FLineBytes + nul) + 1}, "NUL byte in input");
    if (newline == std::string_view::npos) {
      FLineBytes += line.size();
      return;
    }
    ++FLine;
    FLineBytes = 0;
    piece.remove_prefix(newline + 1);
  }
}

// Only A to Z are folded; bytes of other characters must match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool TToken::IsWord(std::string_view word) const { return Kind == tkIdent && SameText(Text, word); }

TFormLexer::TFormLexer(std::string_view text, std::string_view source) : FText(text), FSource(source) {
  TInputLimits(source).Feed(text);
}

void TFormLexer::Fail(const TSourcePos& pos, const std::string& message) const { throw EFormError(pos, message); }

// The reference is to FPeek, whose contents the following Next() moves out; copy the token if it
// must last beyond that call.
const TToken& TFormLexer::Peek() {
  if (!FPeeked) {
    FPeek = Scan();
    FPeeked = true;
  }
  return FPeek;
}

TToken TFormLexer::Next() {
  if (FPeeked) {
    FPeeked = false;
    return std::move(FPeek);
  }
  return Scan();
}

void TFormLexer::SkipBlanks() {
  while (FPos < FText.size()) {
    const char c = FText[FPos];
    // Only a line feed starts a new line; a carriage return is a blank, so CR LF counts once.
    if (c == '\n') {
      ++FPos;
      ++FLine;
      FLineStart = FPos;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++FPos;
    } else {
      break;
    }
  }
}

TToken TFormLexer::Scan() {
  SkipBlanks();
  TToken token;
  token.Pos = Here();
  // The token is still tkEnd and nothing was consumed, so later calls end here too.
  if (FPos >= FText.size()) return token;
  const char c = FText[FPos];
  if (IsIdentStart(c)) {
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    token.Kind = tkIdent;
    token.Text.assign(FText.substr(start, FPos - start));
    return token;
  }
  if (IsDigit(c) || c == '$') {
    ScanInteger(token, false);
    return token;
  }
  if (c == '-') {
    ++FPos;
    // The sign belongs to the number, so "- 5" is refused.
    if (FPos >= FText.size() || !(IsDigit(FText[FPos]) || FText[FPos] == '$'))
      Fail(token.Pos, "expected a number after '-'");
    ScanInteger(token, true);
    return token;
  }
  if (c == '\'' || c == '#') {
    ScanString(token);
    return token;
  }
  // strchr would also match a NUL, its own terminator, but the constructor has refused text that
  // holds one.
  if (std::strchr("=:.,[]", c)) {
    ++FPos;
    token.Kind = tkSymbol;
    token.Text.assign(1, c);
    return token;
  }
  // Where char is signed, shifting such a byte gives a negative value; the mask brings it back to
  // 0..15, so 0xC3 prints as "C3".
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
    Fail(token.Pos, "unexpected byte 0x" + std::string(1, "0123456789ABCDEF"[(c >> 4) & 0xF]) +
                        std::string(1, "0123456789ABCDEF"[c & 0xF]));
  Fail(token.Pos, std::string("unexpected character '") + c + "'");
}

// Expects FPos on the first digit or the '$', past any '-', while token.Pos still marks the start
// of the whole number.
void TFormLexer::ScanInteger(TToken& token, bool negative) {
  token.Kind = tkInteger;
  const bool hex = FText[FPos] == '$';
  if (hex) ++FPos;
  const std::size_t start = FPos;
  // Accumulate the magnitude; -2^63 is the one value whose magnitude exceeds INT64_MAX.
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
  const std::uint64_t base = hex ? 16 : 10;
  bool overflow = false;
  while (FPos < FText.size()) {
    const int digit = hex ? HexValue(FText[FPos]) : (IsDigit(FText[FPos]) ? FText[FPos] - '0' : -1);
    if (digit < 0) break;
    // Tests magnitude * base + digit > limit without computing it. With 922337203685477580 read, a
    // 7 passes and gives INT64_MAX; for an 8 the quotient drops to 922337203685477579 and overflow
    // is set. The loop still consumes the remaining digits, so a stray character after them is
    // reported before the overflow.
    if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / base) overflow = true;
    if (!overflow) magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    ++FPos;
  }
  if (FPos == start) Fail(token.Pos, "expected hexadecimal digits after '$'");
  // Refuses "12ab" and "1.5" instead of splitting them into two tokens.
  if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.'))
    Fail(Here(), "unexpected character '" + std::string(1, FText[FPos]) + "' in a number");
  if (overflow) Fail(token.Pos, "integer does not fit in 64 bits");
  // Recovers the start offset from the column, so Text keeps the sign and '$' as written, such as
  // "-$1F".
  token.Text.assign(FText.substr(static_cast<std::size_t>(token.Pos.Column - 1) + FLineStart,
                                 FPos - (static_cast<std::size_t>(token.Pos.Column - 1) + FLineStart)));
  // Negating in unsigned arithmetic lets 2^63 become INT64_MIN, where negating a signed value
  // would overflow.
  token.Integer = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// Joins adjoining quoted parts and character codes into one token: 'It''s'#33 yields It's!. A
// blank ends the token, so 'a' 'b' is two strings.
void TFormLexer::ScanString(TToken& token) {
  token.Kind = tkString;
  std::string& out = token.Text;
  while (FPos < FText.size()) {
    const char c = FText[FPos];
    if (c == '\'') {
      const TSourcePos open = Here();
      ++FPos;
      for (;;) {
        // A string cannot cross a line break; the error points at the opening quote, not at the
        // line's end.
        if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Fail(open, "unterminated string");
        const char d = FText[FPos];
        if (d == '\'') {
          if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
            out += '\'';
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(FText, FPos, cp);
        if (n == 0) Fail(Here(), "invalid UTF-8 in string");
        out.append(FText.substr(FPos, n));
        FPos += n;
      }
    } else if (c == '#') {
      const TSourcePos at = Here();
      ++FPos;
      std::uint32_t code = 0;
      const bool hex = FPos < FText.size() && FText[FPos] == '$';
      if (hex) ++FPos;
      const std::size_t start = FPos;
      while (FPos < FText.size()) {
        const int digit = hex ? HexValue(FText[FPos]) : (IsDigit(FText[FPos]) ? FText[FPos] - '0' : -1);
        if (digit < 0) break;
        // Accumulation stops once the code is out of range, so it cannot wrap back into it: the
        // largest value reached is 0x10FFFF * 16 + 15, which fits in 32 bits.
        if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        ++FPos;
      }
      if (FPos == start) Fail(at, "expected a character code after '#'");
      // Surrogates are refused even in pairs: #$D83D#$DE00 fails, and the same character is
      // written #$1F600.
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Fail(at, "character code " +
                     std::string(FText.substr(static_cast<std::size_t>(at.Column - 1) + FLineStart,
                                              FPos - (static_cast<std::size_t>(at.Column - 1) + FLineStart))) +
                     " is not a Unicode character");
      AppendUtf8(out, code);
    } else {
      break;
    }
  }
}

}  // namespace host
