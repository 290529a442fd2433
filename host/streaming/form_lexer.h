#pragma once
// The tokens of a text form description. Every token knows where it starts (source name,
// line and column, both from 1; columns count bytes) so errors can name the place.
//
// Lexical rules: identifiers are ASCII letters, digits and '_' not starting with a digit;
// integers are decimal with an optional '-', or '$' hexadecimal (also after '-'); strings
// are single-quoted parts with '' for a quote, joined with #n character codes
// ('a'#13#10'b'), and hold UTF-8; the symbols are = : . , [ ]. Spaces, tabs and line breaks
// separate tokens. The lexer rejects text beyond the input limits (TInputLimits: NUL bytes,
// lines longer than kMaxLineBytes, more than kMaxBytes in all) before its first token, and
// then invalid UTF-8 inside strings, character codes outside Unicode (or #0) and integers
// beyond 64 bits where it meets them.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A place in a form description.
struct TSourcePos {
  std::string_view Source;  // the name given to the reader; outlives every token
  std::int64_t Line = 1;    // as wide as any count of lines the text can hold
  int Column = 1;           // at most kMaxLineBytes + 1
};

// A malformed form description. what() reads "NAME:LINE:COL: message", or "NAME: message"
// for a fault of the input as a whole (too large, unreadable), whose Line() and Column()
// are 0; the name and the message are passed through EscapeControls: they may quote the
// input.
class EFormError : public std::runtime_error {
 public:
  EFormError(const TSourcePos& pos, const std::string& message);
  EFormError(std::string_view source, const std::string& message);
  const std::string& Message() const { return FMessage; }
  std::int64_t Line() const { return FLine; }
  int Column() const { return FColumn; }

 private:
  std::string FMessage;
  std::int64_t FLine;
  int FColumn;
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

  // text and source must outlive the lexer and its tokens. Throws EFormError when text
  // breaks the input limits.
  TFormLexer(std::string_view text, std::string_view source);
  // The next token; tkEnd at the end of input, again on every later call.
  TToken Next();
  // The next token without consuming it.
  const TToken& Peek();

 private:
  TToken Scan();
  void SkipBlanks();
  TSourcePos Here() const { return TSourcePos{FSource, FLine, static_cast<int>(FPos - FLineStart) + 1}; }
  [[noreturn]] void Fail(const TSourcePos& pos, const std::string& message) const;
  void ScanString(TToken& token);
  void ScanInteger(TToken& token, bool negative);

  std::string_view FText, FSource;
  std::size_t FPos = 0, FLineStart = 0;
  std::int64_t FLine = 1;
  bool FPeeked = false;
  TToken FPeek;
};

// The limits every description's text is held to, checked piece by piece as the text
// arrives (a file or a stream read in blocks, or a whole text at once): no NUL byte, no
// line longer than TFormLexer::kMaxLineBytes bytes (the line break not counted), at most
// maxBytes in all. The first fault in the order of the bytes throws EFormError: at the NUL
// byte, at column kMaxLineBytes + 1 of the long line, or without a position for the size.
class TInputLimits {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  // source must outlive the checker.
  explicit TInputLimits(std::string_view source, std::size_t maxBytes = kMaxBytes);
  // Checks the next piece of the text.
  void Feed(std::string_view piece);
  // Throws the size fault now when a text of totalBytes would break the limit (for an
  // input whose size is known before it is read).
  void CheckSize(std::size_t totalBytes) const;

 private:
  std::string_view FSource;
  std::size_t FMaxBytes, FBytes = 0, FLineBytes = 0;
  std::int64_t FLine = 1;
};

}  // namespace host
