// relief-render with captions in other scripts: pictures, the same picture from the
// description --save-form writes, PDF text that reads back in logical order, and the note
// for a character no installed font has.

#include <cairo.h>
#include <gtest/gtest.h>
#include <host/core/utf8.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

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

// The fallback faces found in one run are kept on disk for the next, and must never outlast
// what they were found with: after each change below, a run that finds its faces kept draws
// and notes exactly what a run with nothing kept does. The changes: a user's fonts.conf
// (absent at first) that prefers a sans face for the label's family, and its removal; a
// configuration of its own whose one font folder gains a CJK face; a kept file made garbage.
TEST_F(ReliefRenderScripts, KeptFallbackFacesFollowTheConfigurationAndTheFonts) {
  const std::string home = Dir + "/home", kept = Dir + "/kept", fonts = Dir + "/fonts";
  ASSERT_EQ(test_support::RunShell("mkdir -p '" + home + "' '" + fonts + "' && ln -s " +
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf '" + fonts + "/'")
                .ExitCode,
            0);
  test_support::WriteFile(Dir + "/own.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts +
                                                 "</dir>\n  <cachedir>" + Dir +
                                                 "/fc-cache</cachedir>\n</fontconfig>\n");
  const std::string prefersSans =
      "<?xml version=\"1.0\"?>\n<fontconfig>\n  <alias binding=\"strong\">\n    <family>Liberation Serif</family>\n"
      "    <prefer><family>Noto Sans CJK SC</family></prefer>\n  </alias>\n</fontconfig>\n";
  // A run of relief-render with the label's caption, keeping its faces in cache (a fresh
  // folder when empty), with the configuration of the step.
  int fresh = 0;
  std::string config;  // FONTCONFIG_FILE, or the system's when empty
  auto render = [&](const std::string& png, std::string cache) {
    if (cache.empty()) cache = Dir + "/fresh-" + std::to_string(++fresh);
    return test_support::RunShell("HOME='" + home + "' XDG_CACHE_HOME='" + cache + "' " +
                                      (config.empty() ? "" : "FONTCONFIG_FILE='" + config + "' ") + RELIEF_RENDER +
                                      " --caption '中文标签' -o " + png,
                                  {.Folder = Dir, .Stdin = "/dev/null", .Stdout = ""});
  };
  const struct {
    const char* Name;
    std::function<void()> Change;
    bool Ideographs;  // drawn from a CJK face, not as boxes
  } steps[] = {
      {"the system's configuration", [] {}, true},
      {"the user's fonts.conf appears",
       [&] {
         ASSERT_EQ(::mkdir((home + "/.config").c_str(), 0755), 0);
         ASSERT_EQ(::mkdir((home + "/.config/fontconfig").c_str(), 0755), 0);
         test_support::WriteFile(home + "/.config/fontconfig/fonts.conf", prefersSans);
       },
       true},
      {"the user's fonts.conf goes", [&] { ASSERT_EQ(::unlink((home + "/.config/fontconfig/fonts.conf").c_str()), 0); },
       true},
      {"a configuration with no CJK face", [&] { config = Dir + "/own.conf"; }, false},
      {"its font folder gains a CJK face",
       [&] {
         ASSERT_EQ(::symlink("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                             (fonts + "/NotoSansCJK-Regular.ttc").c_str()),
                   0);
       },
       true},
      {"the kept file is garbage",
       [&] {
         for (const std::string& name : test_support::FolderNames(kept + "/relief-text"))
           test_support::WriteFile(kept + "/relief-text/" + name, "relief-text fallback faces 1\nface \xff\n");
       },
       true},
  };
  std::vector<std::string> pictures;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    const std::string n = std::to_string(pictures.size());
    // Twice with the faces kept: the first may find them again, the second surely does.
    const TRun first = render("kept-a" + n + ".png", kept), second = render("kept-b" + n + ".png", kept);
    const TRun unkept = render("fresh" + n + ".png", "");
    ASSERT_EQ(unkept.ExitCode, 0) << unkept.Err;
    EXPECT_EQ(unkept.Err, step.Ideographs ? ""
                                          : "relief-text: no installed font has U+4E2D; drawn as a box\n"
                                            "relief-text: no installed font has U+6587; drawn as a box\n"
                                            "relief-text: no installed font has U+6807; drawn as a box\n"
                                            "relief-text: no installed font has U+7B7E; drawn as a box\n");
    for (const TRun* run : {&first, &second}) {
      EXPECT_EQ(run->ExitCode, 0);
      EXPECT_EQ(run->Err, unkept.Err);
    }
    pictures.push_back(Slurp(Dir + "/fresh" + n + ".png"));
    ASSERT_FALSE(pictures.back().empty());
    EXPECT_TRUE(Slurp(Dir + "/kept-a" + n + ".png") == pictures.back()) << "the first run with faces kept";
    EXPECT_TRUE(Slurp(Dir + "/kept-b" + n + ".png") == pictures.back()) << "the second run with faces kept";
    EXPECT_FALSE(test_support::FolderNames(kept + "/relief-text").empty()) << "faces are kept";
  }
  // Each change mattered: the sans face, then the serif again; boxes, then a CJK face.
  ASSERT_EQ(pictures.size(), 6u);
  EXPECT_TRUE(pictures[1] != pictures[0]);
  EXPECT_TRUE(pictures[2] == pictures[0]);
  EXPECT_TRUE(pictures[3] != pictures[4]);
  EXPECT_TRUE(pictures[5] == pictures[4]);
}

}  // namespace
