// Fonts: the size rule, change notification, handles and real metrics.

#include <gtest/gtest.h>
#include <host/host.h>

namespace host {
namespace {

// Size converts with the font's pixels per inch: -(points * ppi / 72), rounded.
TEST(Font, SizeInPointsBecomesANegativePixelHeightAtTheFontsPixelsPerInch) {
  const struct {
    int PixelsPerInch, Points, Height;
  } cases[] = {{96, 10, -13}, {96, 20, -27},  {96, 8, -11},   {96, 12, -16},  {96, 9, -12},
               {96, 72, -96}, {120, 20, -33}, {144, 20, -40}, {192, 20, -53}, {192, 10, -27}};
  for (const auto& c : cases) {
    TFont font;
    // The resolution is set before the size because SetSize converts to pixels at once; a later
    // SetPixelsPerInch leaves the height as it is. For 10 points, 96 gives 13.33, so -13, and 192
    // gives 26.67, so -27.
    font.SetPixelsPerInch(c.PixelsPerInch);
    font.SetSize(c.Points);
    EXPECT_EQ(font.Height(), c.Height) << c.Points << " points at " << c.PixelsPerInch;
    // Size is worked back from the rounded height, so it has to round too: 13 * 72 / 96 is 9.75,
    // which reads as 10 points.
    EXPECT_EQ(font.Size(), c.Points) << c.Points << " points at " << c.PixelsPerInch;
    // A copy converts alike.
    TFont copy;
    // Assign has to carry the pixels per inch along with the height: -27 is 10 points at 192 but
    // would read as 20 at 96.
    copy.Assign(font);
    EXPECT_EQ(copy.Size(), c.Points) << c.Points << " points at " << c.PixelsPerInch;
  }
}

TEST(Font, PixelsPerInchIsTheDefaultsChangesNoHeightAndIsNoChange) {
  TFont font;
  EXPECT_EQ(font.PixelsPerInch(), kDefaultPixelsPerInch);
  font.SetHeight(-27);
  int changes = 0;
  font.OnChange = [&](TFont*) { ++changes; };
  font.SetPixelsPerInch(192);
  EXPECT_EQ(font.Height(), -27);
  // The same 27 pixels now read as 27 * 72 / 192 = 10.125, so 10 points.
  EXPECT_EQ(font.Size(), 10);
  font.SetPixelsPerInch(0);
  EXPECT_EQ(font.PixelsPerInch(), 192) << "a value below 1 is ignored";
  EXPECT_EQ(changes, 0);
}

TEST(Font, DefaultIsSystemTenPointWindowText) {
  TFont font;
  EXPECT_EQ(font.Name(), "System");
  EXPECT_EQ(font.Height(), -13);
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_TRUE(font.Style().Empty());
}

TEST(Font, EveryChangeNotifiesOnceAndEqualValuesNotAtAll) {
  TFont font;
  int changes = 0;
  font.OnChange = [&](TFont* f) {
    EXPECT_EQ(f, &font);
    ++changes;
  };
  font.SetColor(clRed);
  font.SetName("Times New Roman");
  font.SetSize(20);
  font.SetHeight(-30);
  font.SetStyle(TFontStyles{fsBold});
  font.SetPitch(fpFixed);
  EXPECT_EQ(changes, 6);
  // The size is not set again here: the height is -30 by now, so 20 points, -27 at 96 pixels per
  // inch, would be a real change.
  font.SetColor(clRed);
  font.SetName("Times New Roman");
  font.SetHeight(-30);
  font.SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(changes, 6);
}

TEST(Font, MetricsOfTheHostFaces) {
  // "System" at -13 measures a text height of 16, which keeps forms designed at 96 pixels
  // per inch unscaled; Times New Roman resolves to the metric-compatible Liberation Serif.
  TFont system;
  EXPECT_EQ(system.TextHeight(), 16);
  TFont times;
  times.SetName("Times New Roman");
  times.SetHeight(-27);
  times.SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(times.TextWidth("Raised"), 80);
  // Trailing spaces count towards the width: the three add 21 pixels, 7 apiece.
  EXPECT_EQ(times.TextWidth("Raised   "), 101);
  EXPECT_EQ(times.TextHeight(), 31);
  EXPECT_EQ(times.Handle()->Face()->Family(), "Liberation Serif");
  EXPECT_TRUE(times.Handle()->Face()->Bold());
}

TEST(FontFace, MissingFamilyFallsBackToTheStatedFaceWithOneMessage) {
  ::testing::internal::CaptureStderr();
  const auto face = TFontFace::Find("No Such Family Anywhere", false, false);
  // Asking for bold makes this a different face of the same missing family, yet the message is not
  // repeated.
  const auto again = TFontFace::Find("No Such Family Anywhere", true, false);
  // The capture ends before the first ASSERT, which could otherwise return from the test with
  // stderr still redirected.
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->Family(), kFallbackFamily);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Family(), kFallbackFamily);
  EXPECT_EQ(err,
            "relief-text: no installed face for font \"No Such Family Anywhere\"; using \"Liberation Sans\" instead\n");
}

TEST(FontFace, EachDistinctFaceIsMatchedOnce) {
  const int before = TFontFace::MatchCount();
  const auto a = TFontFace::Find("Times New Roman", true, true);
  const int after = TFontFace::MatchCount();
  EXPECT_EQ(TFontFace::Find("Times New Roman", true, true), a);
  EXPECT_EQ(TFontFace::Find("times new roman", true, true), a);
  EXPECT_EQ(TFontFace::MatchCount(), after);
  // The count is shared by the whole process, so an earlier test may already have matched this
  // face; the difference is then 0, not 1.
  EXPECT_LE(after - before, 1);
}

TEST(Font, PositiveHeightIsTheCellHeight) {
  TFont font;
  font.SetName("Times New Roman");
  font.SetHeight(31);
  EXPECT_NEAR(font.TextHeight(), 31, 1);
  // A negative height is the em height, without the extra room of the cell, so the measured text
  // height comes out above 27.
  font.SetHeight(-27);
  const int emHeightCell = font.TextHeight();
  EXPECT_GT(emHeightCell, 27);
}

TEST(Font, HandleIsMadeOnceAndFreedWhenNoFontUsesIt) {
  // A weak pointer watches the resource without owning it. The handle h is an owner as well, so
  // expiry can be checked only after the block has ended.
  std::weak_ptr<const TFontResource> weak;
  {
    TFont a;
    const HFONT h = a.Handle();
    EXPECT_EQ(a.Handle(), h);  // made on first use, then kept
    weak = h;
    TFont b;
    b.Assign(a);
    EXPECT_EQ(b.Handle(), h);  // Assign shares the handle
    a.SetHeight(-20);          // a drops it; b still uses it
    EXPECT_NE(a.Handle(), h);
    EXPECT_FALSE(weak.expired());
  }
  EXPECT_TRUE(weak.expired());
}

TEST(Font, SetHandleTakesOverTheLogicalFont) {
  TLogFont lf;
  lf.lfHeight = -40;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.SetFaceName("Courier New");
  TFont font;
  font.SetColor(clRed);
  int changes = 0;
  // Attached after SetColor, so the one change counted is SetHandle's, although it replaces
  // height, name and style together.
  font.OnChange = [&](TFont*) { ++changes; };
  const HFONT h = TFontResource::Create(lf);
  font.SetHandle(h);
  EXPECT_EQ(font.Handle(), h);
  EXPECT_EQ(font.Height(), -40);
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic}));
  // A logical font has no colour, so the font keeps its own.
  EXPECT_EQ(font.Color(), clRed);
  EXPECT_EQ(changes, 1);
}

TEST(LogFont, PacksIntoTheFiftyByteLayout) {
  TLogFont lf;
  lf.lfHeight = -27;
  lf.lfEscapement = 1350;
  lf.lfWeight = FW_BOLD;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.SetFaceName("Times New Roman");
  const auto bytes = PackLogFont(lf);
  // Five two-byte numbers, eight single bytes and a 32-byte face name: 10 + 8 + 32 = 50, which
  // puts the name at offset 18.
  ASSERT_EQ(bytes.size(), 50u);
  EXPECT_EQ(bytes[0], 0xE5);  // -27, little-endian
  EXPECT_EQ(bytes[1], 0xFF);
  // 1350 is 0x0546, stored as 0x46 and then 0x05.
  EXPECT_EQ(bytes[4], 1350 & 0xFF);
  EXPECT_EQ(bytes[5], 1350 >> 8);
  EXPECT_EQ(bytes[8], FW_BOLD & 0xFF);
  EXPECT_EQ(bytes[14], OUT_TT_ONLY_PRECIS);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 18)), "Times New Roman");
  EXPECT_EQ(UnpackLogFont(bytes.data(), bytes.size()), lf);
}

TEST(LogFont, FaceNameIsCutToThirtyOneBytesOnACharacterBoundary) {
  TLogFont lf;
  // A plain cut at 31 bytes would keep 0xC3 without its second byte, so the whole character goes
  // and 30 bytes remain.
  lf.SetFaceName(std::string(30, 'a') + "\xC3\xA9" + "zzz");  // é straddles byte 31
  EXPECT_EQ(lf.FaceName(), std::string(30, 'a'));
  // With single-byte characters all 31 bytes are used, leaving the last of the 32 for the
  // terminator.
  lf.SetFaceName(std::string(40, 'b'));
  EXPECT_EQ(lf.FaceName(), std::string(31, 'b'));
}

TEST(Utf8, InvalidBytesDecodeAsReplacementCharacters) {
  const struct {
    std::string Text;
    std::u32string Expected;
  } cases[] = {
      {"A\xC3\xA9", U"A\u00E9"},
      {"\xFF", U"\uFFFD"},
      {"\xC3", U"\uFFFD"},                      // truncated
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},       // bad continuation
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
  };
  for (const auto& c : cases) {
    std::u32string got;
    // DecodeUtf8 moves pos itself, so it must consume at least one byte even on bad input or the
    // loop would not end. After the bad 0xE2 it goes on at the next byte, which is why 0x28 still
    // comes out as a parenthesis.
    for (std::size_t pos = 0; pos < c.Text.size();) got += DecodeUtf8(c.Text, pos);
    EXPECT_EQ(got, c.Expected);
  }
}

}  // namespace
}  // namespace host
