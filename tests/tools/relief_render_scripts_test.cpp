// relief-render with captions in other scripts: pictures, the same picture from the
// description --save-form writes, PDF text that reads back in logical order, and the note
// for a character no installed font has.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/core/utf8.h>

#include <string>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;
using test_support::TRun;

class ReliefRenderScripts : public test_support::TScratchFolderTest {
 protected:
  ReliefRenderScripts() : TScratchFolderTest("relief-render-scripts-test") {}
  TRun Run(const std::string& args) {
    return test_support::RunProgram(RELIEF_RENDER, args, {.Folder = Dir, .Stdin = "/dev/null", .Stdout = ""});
  }
  test_support::TSurface Png(const std::string& name) const { return test_support::LoadPng(Dir + "/" + name); }
};

// The captions of the table, as a shell word.
const struct {
  const char* Name;
  const char* Caption;
} kCaptions[] = {
    {"Chinese", "中文标签"},
    {"Arabic", "مرحبا بالعالم"},
    {"HebrewWithLatin", "שלום abc 123 עולם"},
    {"HebrewBrackets", "שלום (abc)"},
    {"Hindi", "हिन्दी क्षत्रिय"},
    {"Thai", "สวัสดีครับ"},
    {"Emoji", "OK \U0001F600\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"CombiningAccent", "Cafe\xCC\x81"},
};

// Each caption draws, in relief, with nothing on standard error, and the description
// --save-form writes for it draws the same picture as a form.
TEST_F(ReliefRenderScripts, CaptionsDrawTheSameAloneAndAsAForm) {
  for (const auto& c : kCaptions) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    const TRun caption = Run(std::string("--caption '") + c.Caption + "' --set EffectStyle=esSunken -o " + name +
                             ".png --save-form " + name + ".txt");
    ASSERT_EQ(caption.ExitCode, 0) << caption.Err;
    EXPECT_EQ(caption.Err, "");
    EXPECT_NE(Slurp(Dir + "/" + name + ".txt").find(c.Caption), std::string::npos) << "the caption as UTF-8";
    const TRun form = Run(name + ".txt -o " + name + "-form.png");
    ASSERT_EQ(form.ExitCode, 0) << form.Err;
    const test_support::TSurface alone = Png(name + ".png"), fromForm = Png(name + "-form.png");
    ASSERT_EQ(cairo_surface_status(alone.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(fromForm.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(alone.get()), cairo_image_surface_get_width(fromForm.get()));
    EXPECT_EQ(cairo_image_surface_get_height(alone.get()), cairo_image_surface_get_height(fromForm.get()));
    EXPECT_EQ(test_support::DifferingPixels(alone.get(), fromForm.get()), 0);
    // Something drawn over the background.
    const std::uint32_t background = test_support::RgbAt(alone.get(), 0, 0);
    EXPECT_GT(test_support::FindInk(alone.get(), [&](std::uint32_t p) { return (p & 0xFFFFFF) != background; }).Count,
              100);
  }
}

// Text as pdftotext reads it: the bidi controls it adds left out, blanks run together (or
// left out, unless spaced) and trimmed.
std::string Normalised(const std::string& utf8, bool spaced) {
  std::string out;
  bool blank = false;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = host::DecodeUtf8(utf8, pos);
    if ((c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
    if (c == U' ' || c == U'\n' || c == U'\f' || c == U'\t') {
      blank = !out.empty();
      continue;
    }
    if (blank && spaced) out += ' ';
    blank = false;
    host::AppendUtf8(out, c);
  }
  return out;
}

// A PDF carries each caption's text once, in the order it is written, whatever its
// script and direction: the face layer holds the text, the relief layers none. Read back by
// pdftotext, which rebuilds the order from the glyphs' places: upright and at a quarter
// turn, as it reads turned text only at right angles.
TEST_F(ReliefRenderScripts, PdfTextReadsBackOnceInLogicalOrder) {
  const struct {
    const char* Name;
    const char* Caption;
    bool Spaced;  // pdftotext keeps the spaces; it drops one where the direction changes
  } cases[] = {
      {"Chinese", "中文标签", true},
      {"Arabic", "مرحبا بالعالم", true},
      {"Hebrew", "שלום עולם", true},
      {"HebrewWithLatin", "שלום abc 123 עולם", false},
      {"Hindi", "हिन्दी क्षत्रिय", true},
      {"Thai", "สวัสดีครับ", true},
      {"Latin", "Raised text", true},
      // Drawn as é, read back as written, e + U+0301.
      {"CombiningAccent", "Cafe\xCC\x81", true},
  };
  // FIXME: cairo 1.16 writes colour glyphs into a PDF as images, without their text, so a
  // caption's emoji are not in its text. Brackets mirrored in right-to-left text carry their
  // logical characters, which pdftotext's own reordering of mixed text mirrors once more.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const char* angle : {"0", "90"}) {
      const TRun render =
          Run(std::string("--caption '") + c.Caption + "' --set DepthShadow=3 --set Angle=" + angle + " -o out.pdf");
      ASSERT_EQ(render.ExitCode, 0) << render.Err;
      const TRun text =
          test_support::RunShell("pdftotext -q out.pdf -", {.Folder = Dir, .Stdin = "/dev/null", .Stdout = ""});
      ASSERT_EQ(text.ExitCode, 0) << "pdftotext (poppler-utils) is needed: " << text.Err;
      EXPECT_EQ(Normalised(text.Out, c.Spaced), Normalised(c.Caption, c.Spaced)) << "at " << angle << " degrees";
    }
  }
  // The demonstration form: each label's caption once.
  const TRun render = Run("-o demo.pdf");
  ASSERT_EQ(render.ExitCode, 0) << render.Err;
  const TRun text =
      test_support::RunShell("pdftotext -q -raw demo.pdf -", {.Folder = Dir, .Stdin = "/dev/null", .Stdout = ""});
  const std::string all = " " + Normalised(text.Out, true) + " ";
  for (const char* caption : {"Windows", "Embossed", "Gold", "Steel", "Raised", "Sunken", "Shadow", "Flying"}) {
    const std::string word = std::string(" ") + caption + " ";
    const std::size_t first = all.find(word);
    EXPECT_NE(first, std::string::npos) << caption;
    EXPECT_EQ(all.find(word, first + 1), std::string::npos) << caption << " more than once";
  }
}

// A character that no installed font has is drawn as the font's missing-glyph box, and one
// note per character says so; -q leaves the notes out.
TEST_F(ReliefRenderScripts, ACharacterNoFontHasIsNotedOnceAndDrawnAsABox) {
  const TRun r = Run("--caption 'a\U0010FFFD\U0010FFFDb\U0010FFFD\U0010FFFE' -o box.png");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err,
            "relief-text: no installed font has U+10FFFD; drawn as a box\n"
            "relief-text: no installed font has U+10FFFE; drawn as a box\n");
  const TRun quiet = Run("-q --caption 'a\U0010FFFD' -o quiet.png");
  ASSERT_EQ(quiet.ExitCode, 0) << quiet.Err;
  EXPECT_EQ(quiet.Err, "");
  // The box is drawn: the caption has more ink than "ab" alone.
  const TRun plain = Run("--caption 'ab' -o ab.png");
  ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
  const auto ink = [&](const std::string& name) {
    const test_support::TSurface s = Png(name);
    return test_support::FindInk(s.get(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; }).Count;
  };
  EXPECT_GT(ink("box.png"), ink("ab.png"));
}

}  // namespace
