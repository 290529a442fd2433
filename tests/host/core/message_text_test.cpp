// Text from outside on its way into a message: what acts on a terminal is escaped,
// printable text of any script is kept.

#include "host/core/message_text.h"
#include "host/controls/form.h"
#include "host/streaming/form_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(EscapeControls, WritesWhatWouldActAsEscapesAndKeepsPrintableText) {
  const struct {
    std::string In, Out;
  } cases[] = {
      {"Times New Roman", "Times New Roman"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\u009b2J"},  // C1 control in UTF-8
      {"rlo\xe2\x80\xae"
       "txt",
       "rlo\\u202etxt"},  // right-to-left override
      {"line\xe2\x80\xa8"
       "sep",
       "line\\u2028sep"},
      {"bad\xff\xfe", "bad\\xff\\xfe"},           // not UTF-8
      {"cut\xe2\x82", "cut\\xe2\\x82"},           // truncated sequence
      {"over\xc0\xaf", "over\\xc0\\xaf"},         // overlong '/'
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},  // surrogate
      {"C:\\path\\x41", "C:\\path\\x41"},         // backslashes stay as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    const std::string once = EscapeControls(c.In);
    EXPECT_EQ(once, c.Out);
    EXPECT_EQ(EscapeControls(once), once) << "escaping twice changes nothing";
  }
}

TEST(EscapeControls, LeavesNoByteBelowSpaceWhateverTheInput) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string out = EscapeControls(every);
  for (const char ch : out) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u);
  EXPECT_EQ(out.find('\x7f'), std::string::npos);
}

TEST(EscapeControls, ReaderErrorsNameTheSourceEscaped) {
  // The name of the description comes from outside too (a file name on a command line).
  try {
    LoadForm("object F: TForm\n  Bogus = 1\nend\n", "in\x1b[2J\nput.txt");
    FAIL() << "the description loaded";
  } catch (const EFormError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("in\\x1b[2J\\nput.txt:2:3: ", 0), 0u) << what;
    for (const char ch : what) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << what;
  }
}

}  // namespace
}  // namespace host
