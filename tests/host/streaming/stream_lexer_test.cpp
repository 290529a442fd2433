// Tokens of form descriptions: kinds, decoded values and the positions errors rely on.

#include <gtest/gtest.h>
#include <host/streaming/form_lexer.h>

#include <cstdint>
#include <vector>

namespace host {
namespace {

// Collects the tokens up to the end of the text. The closing tkEnd isn't stored, so the size of
// the result is the number of real tokens, and an EFormError passes through to the caller.
std::vector<TToken> Lex(std::string_view text) {
  TFormLexer lexer(text, "t.txt");
  std::vector<TToken> tokens;
  for (;;) {
    TToken t = lexer.Next();
    if (t.Kind == tkEnd) break;
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// A tab counts as one column, which puts Color at 3:2. The minus sign belongs to the number, so
// "-8" is one token, and Text keeps a number's spelling while Integer holds its value.
TEST(FormLexer, TokensCarryKindValueLineAndColumn) {
  const auto t = Lex("object A: TB\n  Left = -8\n\tColor = $00FF00 Font.Style = [fsBold]\n");
  struct Expected {
    TTokenKind Kind;
    const char* Text;
    int Line, Column;
  };
  const Expected expected[] = {
      {tkIdent, "object", 1, 1}, {tkIdent, "A", 1, 8},          {tkSymbol, ":", 1, 9},    {tkIdent, "TB", 1, 11},
      {tkIdent, "Left", 2, 3},   {tkSymbol, "=", 2, 8},         {tkInteger, "-8", 2, 10}, {tkIdent, "Color", 3, 2},
      {tkSymbol, "=", 3, 8},     {tkInteger, "$00FF00", 3, 10}, {tkIdent, "Font", 3, 18}, {tkSymbol, ".", 3, 22},
      {tkIdent, "Style", 3, 23}, {tkSymbol, "=", 3, 29},        {tkSymbol, "[", 3, 31},   {tkIdent, "fsBold", 3, 32},
      {tkSymbol, "]", 3, 38},
  };
  // Must stop the test on a mismatch, since the loop uses the indexes of t to read expected.
  ASSERT_EQ(t.size(), std::size(expected));
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].Kind, expected[i].Kind);
    EXPECT_EQ(t[i].Text, expected[i].Text);
    EXPECT_EQ(t[i].Pos.Line, expected[i].Line);
    EXPECT_EQ(t[i].Pos.Column, expected[i].Column);
  }
  // Tokens 6 and 9 are the "-8" and the "$00FF00" of the table.
  EXPECT_EQ(t[6].Integer, -8);
  EXPECT_EQ(t[9].Integer, 0xFF00);
}

// The sign has to be taken into account before the range check: 9223372036854775808 is valid with
// a minus and one too large without. Digits that run into letters are an error, not a number
// followed by a name.
TEST(FormLexer, IntegersCoverTheSixtyFourBitRange) {
  EXPECT_EQ(Lex("-9223372036854775808")[0].Integer, INT64_MIN);
  EXPECT_EQ(Lex("9223372036854775807")[0].Integer, INT64_MAX);
  EXPECT_EQ(Lex("-$10")[0].Integer, -16);
  EXPECT_THROW(Lex("9223372036854775808"), EFormError);
  EXPECT_THROW(Lex("12abc"), EFormError);
}

// Parts that touch form one string, and a doubled quote inside quotes is one quote. Character
// codes become UTF-8: #233 and #$e9 both give the two bytes C3 A9, and #128512 gives four.
TEST(FormLexer, StringsJoinQuotedPartsAndCharacterCodes) {
  const struct {
    const char* Source;
    const char* Decoded;
  } cases[] = {
      {"'a'#13#10'b'", "a\r\nb"},
      {"'it''s'", "it's"},
      {"''", ""},
      {"#233't'#$e9", "\xC3\xA9t\xC3\xA9"},
      {"'gr\xC3\xBC\xC3\x9F'", "gr\xC3\xBC\xC3\x9F"},
      {"#128512", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    const auto t = Lex(c.Source);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].Kind, tkString);
    EXPECT_EQ(t[0].Text, c.Decoded);
  }
}

// An unterminated string is reported at its opening quote, bad UTF-8 at the first byte of the
// faulty sequence, and a character code at its "#". 55296 is $D800, the first surrogate.
TEST(FormLexer, ErrorsNameTheirPlace) {
  const struct {
    std::string Source;
    int Line, Column;
    const char* Message;
  } cases[] = {
      {"a\n  'open", 2, 3, "unterminated string"},
      {"x = 'ab\xC3'", 1, 8, "invalid UTF-8 in string"},
      {"x = '\xED\xA0\x80'", 1, 6, "invalid UTF-8 in string"},  // a surrogate
      {"x = '\xC0\xAF'", 1, 6, "invalid UTF-8 in string"},      // overlong
      {std::string("x\n = \0", 6), 2, 4, "NUL byte in input"},
      {"x = #0", 1, 5, "character code #0 is not a Unicode character"},
      {"x = #55296", 1, 5, "character code #55296 is not a Unicode character"},
      {"x ; y", 1, 3, "unexpected character ';'"},
      {"a\n" + std::string(TFormLexer::kMaxLineBytes + 1, 'x'), 2, int(TFormLexer::kMaxLineBytes) + 1,
       "line longer than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      Lex(c.Source);
      ADD_FAILURE() << "no error";
    } catch (const EFormError& e) {
      // Message() is the bare text; what() puts the source, line and column before it.
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_EQ(e.Line(), c.Line);
      EXPECT_EQ(e.Column(), c.Column);
      EXPECT_EQ(std::string(e.what()),
                "t.txt:" + std::to_string(c.Line) + ":" + std::to_string(c.Column) + ": " + c.Message);
    }
  }
}

TEST(FormLexer, PositionsCountLinesPastThirtyTwoBits) {
  // The size limit keeps real descriptions far below this; the type must not be the limit.
  const std::int64_t line = (std::int64_t{1} << 32) + 7;
  // Only the line is set below, and the column keeps its default, the 1 in the expected text. The
  // line is 4294967296 + 7; cut to 32 bits it would be 7.
  TSourcePos pos{"big.txt"};
  pos.Line = line;
  const EFormError e(pos, "m");
  EXPECT_EQ(e.Line(), line);
  EXPECT_STREQ(e.what(), "big.txt:4294967303:1: m");
}

}  // namespace
}  // namespace host
