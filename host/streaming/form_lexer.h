#pragma once
// The tokens of a text form description. Every token knows where it starts (source name,
// line and column, both from 1; columns count bytes) so errors can name the place.
//
// Lexical rules: identifiers are ASCII letters, digits and '_' not starting with a digit;
// integers are decimal with an optional '-', or '$' hexadecimal (also after '-'); strings
// are single-quoted parts with '' for a quote, joined with #n character codes
// ('a'#13#10'b'), and hold UTF-8; the symbols are = : . , [ ]. Spaces, tabs and line breaks
// separate tokens. The lexer rejects NUL bytes, lines longer than kMaxLineBytes, invalid
// UTF-8 inside strings, character codes outside Unicode (or #0) and integers beyond 64 bits.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A place in a form description.
struct TSourcePos {
  std::string_view Source;  // the name given to the reader; outlives every token
  int Line = 1;
  int Column = 1;
};

// A malformed form description. what() reads "NAME:LINE:COL: message", with the name
// and the message passed through EscapeControls: they may quote the input.
class EFormError : public std::runtime_error {
 public:
  EFormError(const TSourcePos& pos, const std::string& message);
  const std::string& Message() const { return FMessage; }
  int Line() const { return FLine; }
  int Column() const { return FColumn; }

 private:
  std::string FMessage;
  int FLine, FColumn;
};

enum TTokenKind : std::uint8_t { tkEnd, tkIdent, tkInteger, tkString, tkSymbol };

struct TToken {
  TTokenKind Kind = tkEnd;
  TSourcePos Pos;
  std::string Text;          // identifier as written, decoded string, or the symbol
  std::int64_t Integer = 0;  // for tkInteger
  bool Is(char symbol) const { return Kind == tkSymbol && Text.size() == 1 && Text[0] == symbol; }
  // Case-insensitive keyword test for identifiers ("object", "end").
  bool IsWord(std::string_view word) const;
};

// ASCII case-insensitive equality, as identifiers of form descriptions compare.
bool SameText(std::string_view a, std::string_view b);

class TFormLexer {
 public:
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;

  // text and source must outlive the lexer and its tokens.
  TFormLexer(std::string_view text, std::string_view source);
  // The next token; tkEnd at the end of input, again on every later call.
  TToken Next();
  // The next token without consuming it.
  const TToken& Peek();

 private:
  TToken Scan();
  void SkipBlanks();
  void CheckLine();
  TSourcePos Here() const { return TSourcePos{FSource, FLine, static_cast<int>(FPos - FLineStart) + 1}; }
  [[noreturn]] void Fail(const TSourcePos& pos, const std::string& message) const;
  void ScanString(TToken& token);
  void ScanInteger(TToken& token, bool negative);

  std::string_view FText, FSource;
  std::size_t FPos = 0, FLineStart = 0;
  std::size_t FCheckedLine = static_cast<std::size_t>(-1);
  int FLine = 1;
  bool FPeeked = false;
  TToken FPeek;
};

}  // namespace host
