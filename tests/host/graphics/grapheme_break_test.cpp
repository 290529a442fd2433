// Grapheme clusters against the Unicode Character Database itself (Debian's unicode-data,
// Unicode 15.0): every line of its grapheme break conformance test, and the break class of
// every code point as IsGraphemeBoundary shows it next to probes of each class.

#include <gtest/gtest.h>
#include <host/graphics/unicode_text.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {

const std::string kAuxiliary = std::string(UNICODE_DATA_DIR) + "/auxiliary/";

std::string Hex(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

// The lines of a data file without their comments, blank lines left out.
std::vector<std::string> DataLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Each line is a text with the boundaries between its code points marked: "÷ 0020 × 0308
// ÷ 0020 ÷" breaks after the diaeresis only.
TEST(GraphemeBreak, EveryLineOfUnicodesConformanceTestIsCutAsMarked) {
  const std::vector<std::string> lines = DataLines(kAuxiliary + "GraphemeBreakTest.txt");
  ASSERT_GT(lines.size(), 500u) << "cannot read " << kAuxiliary << "GraphemeBreakTest.txt (package unicode-data)";
  int wrong = 0;
  for (const std::string& line : lines) {
    std::u32string text;
    std::vector<bool> breaks;  // before each code point after the first
    std::istringstream fields(line);
    for (std::string field; fields >> field;) {
      if (field == "\u00F7" || field == "\u00D7") {
        if (!text.empty()) breaks.push_back(field == "\u00F7");
      } else {
        text += static_cast<char32_t>(std::stoul(field, nullptr, 16));
      }
    }
    ASSERT_EQ(breaks.size(), text.size()) << line;  // the last mark is the end's
    for (std::size_t pos = 1; pos < text.size(); ++pos) {
      if (IsGraphemeBoundary(text, pos) == breaks[pos - 1]) continue;
      if (++wrong <= 20)
        ADD_FAILURE() << Hex(text) << ": " << (breaks[pos - 1] ? "expected a break" : "expected no break")
                      << " before code point " << pos;
    }
  }
  EXPECT_EQ(wrong, 0) << "boundaries placed wrongly";
}

// What a code point of each class does next to the probes: whether it joins the one before
// it (after) and the one after it (before). A probe of every class tells the classes apart.
constexpr char32_t kLetter = U'a', kL = 0x1100, kV = 0x1161, kT = 0x11A8, kLv = 0xAC00, kPrepend = 0x0600,
                   kPictograph = 0x1F468;
struct TSignature {
  bool AfterLetter, BeforeLetter;  // a cp, cp a
  bool AfterL, AfterV, AfterLv;    // Hangul jamo and syllables before it
  bool BeforeV, BeforeT;           // and after it
  bool AfterPrepend;               // U+0600 cp
  bool InPictographZwj;            // man, cp, ZWJ, woman as one cluster
  bool operator==(const TSignature&) const = default;
};

TSignature SignatureOf(char32_t cp) {
  auto joined = [](std::u32string text, std::size_t pos) { return !IsGraphemeBoundary(text, pos); };
  return TSignature{
      joined({kLetter, cp}, 1),
      joined({cp, kLetter}, 1),
      joined({kL, cp}, 1),
      joined({kV, cp}, 1),
      joined({kLv, cp}, 1),
      joined({cp, kV}, 1),
      joined({cp, kT}, 1),
      joined({kPrepend, cp}, 1),
      GraphemeEnd(std::u32string{kPictograph, cp, 0x200D, kPictograph}, 0) == 4,
  };
}

// Regional indicators are checked by the conformance test: next to these probes they do
// what any other code point does.
const std::map<std::string, TSignature> kSignatures = {
    //                   a·  ·a  L·  V·  LV· ·V  ·T  P·  pictograph
    {"Other", {false, false, false, false, false, false, false, true, false}},
    {"Regional_Indicator", {false, false, false, false, false, false, false, true, false}},
    {"CR", {false, false, false, false, false, false, false, false, false}},
    {"LF", {false, false, false, false, false, false, false, false, false}},
    {"Control", {false, false, false, false, false, false, false, false, false}},
    {"Extend", {true, false, true, true, true, false, false, true, true}},
    {"ZWJ", {true, false, true, true, true, false, false, true, false}},
    {"SpacingMark", {true, false, true, true, true, false, false, true, false}},
    {"Prepend", {false, true, false, false, false, true, true, true, false}},
    {"L", {false, false, true, false, false, true, false, true, false}},
    {"V", {false, false, true, true, true, true, true, true, false}},
    {"T", {false, false, false, true, true, false, true, true, false}},
    {"LV", {false, false, true, false, false, true, true, true, false}},
    {"LVT", {false, false, true, false, false, false, true, true, false}},
};

TEST(GraphemeBreak, EveryCodePointBreaksAsItsClassInUnicodesData) {
  const std::vector<std::string> lines = DataLines(kAuxiliary + "GraphemeBreakProperty.txt");
  ASSERT_GT(lines.size(), 1000u) << "cannot read " << kAuxiliary << "GraphemeBreakProperty.txt (package unicode-data)";
  std::map<char32_t, std::string> classes;  // code points of a class other than Other
  for (const std::string& line : lines) {
    const std::size_t semicolon = line.find(';');
    const std::string range = line.substr(0, semicolon);
    std::istringstream value(line.substr(semicolon + 1));
    std::string name;
    value >> name;
    const std::size_t dots = range.find("..");
    const char32_t first = static_cast<char32_t>(std::stoul(range, nullptr, 16));
    const char32_t last =
        dots == std::string::npos ? first : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (char32_t cp = first; cp <= last; ++cp) classes[cp] = name;
  }
  ASSERT_EQ(classes[0x0301], "Extend");
  int wrong = 0;
  // Planes 4 to 13 and the private-use planes hold no code point of a class but Other.
  for (char32_t cp = 0; cp <= 0xE0FFF; cp = cp == 0x3FFFF ? 0xE0000 : cp + 1) {
    const auto found = classes.find(cp);
    const std::string& name = found == classes.end() ? "Other" : found->second;
    const auto expected = kSignatures.find(name);
    ASSERT_NE(expected, kSignatures.end()) << "a class without a signature: " << name;
    if (SignatureOf(cp) == expected->second) continue;
    if (++wrong <= 20) ADD_FAILURE() << Hex(std::u32string(1, cp)) << " does not break as " << name << " does";
  }
  EXPECT_EQ(wrong, 0) << "code points in the wrong class";
}

}  // namespace
}  // namespace host
