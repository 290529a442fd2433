// relief-render --batch: every job writes what the same command line writes; bad jobs are
// reported by their line while the others run; the progress shows on a terminal only; and
// a batch ended by a signal leaves every output whole and no temporary file behind.

#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "relief_render_folder_test.h"
#include "support/files.h"
#include "support/image.h"
#include "support/process.h"

namespace {

using test_support::Slurp;
using test_support::TRun;

class ReliefRenderBatch : public TReliefRenderFolderTest {
 protected:
  ReliefRenderBatch() : TReliefRenderFolderTest("relief-batch-test") {}
  // The lines of text, sorted: jobs that run at once report in any order.
  static std::vector<std::string> SortedLines(const std::string& text) {
    // getline drops the line ends and a final newline adds no empty entry, so the size is the
    // number of lines reported.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// A PDF's bytes without its creation date, which differs from one run to the next.
std::string WithoutDate(std::string pdf) {
  // Both sides of a comparison pass through here, so the same empty date stands in each and the
  // other bytes still count.
  return std::regex_replace(pdf, std::regex("/CreationDate \\(D:[0-9]+Z?\\)"), "/CreationDate ()");
}

// One batch runs all the jobs into batch/, then each command line runs by itself into cli/, and
// files of the same name are compared byte for byte, PDFs without their date.
TEST_F(ReliefRenderBatch, EveryJobWritesWhatItsCommandLineWrites) {
  Put("dialog.txt",
      "object Form1: TForm\n  Width = 220\n  Height = 90\n  object Label1: TReliefText\n    Left = 8\n    Top = 8\n"
      "    Width = 200\n    Height = 60\n    Caption = 'From a file'\n    EffectStyle = esFlying\n  end\nend\n");
  Put("caption.txt", "Two\nlines\n");
  ASSERT_EQ(system(("mkdir -p '" + Dir + "/batch' '" + Dir + "/cli'").c_str()), 0);
  const struct {
    const char* Job;          // with OUT for the folder of its outputs
    const char* CommandLine;  // the same, as options
    std::vector<std::string> Outputs;
  } cases[] = {
      {R"({"caption": "Hello", "set": {"ColourScheme": "csGold", "Angle": 30, "Font.Style": "[fsBold]"}, "output": "OUT/a.png"})",
       "--caption Hello --set ColourScheme=csGold --set Angle=30 --set 'Font.Style=[fsBold]' -o OUT/a.png",
       {"a.png"}},
      {R"({"caption": "Sunken", "style": "sunken", "size": 30, "font": "Liberation Serif:bold", "colour": "navy", "output": "OUT/b.png", "save-form": "OUT/b.txt", "dump-state": "OUT/b.json", "trace": "OUT/b.trace"})",
       "--caption Sunken --style sunken --size 30 --font 'Liberation Serif:bold' --colour navy -o OUT/b.png "
       "--save-form OUT/b.txt --dump-state=OUT/b.json --trace=OUT/b.trace",
       {"b.png", "b.txt", "b.json", "b.trace"}},
      {R"({"caption": "Clear", "set": {"Transparent": false, "Color": "#ffcc00"}, "background": "none", "margin": 4, "scale": 1.5, "output": "OUT/c.png"})",
       "--caption Clear --set Transparent=false --set 'Color=#ffcc00' --background none --margin 4 --scale 1.5 "
       "-o OUT/c.png",
       {"c.png"}},
      {R"({"caption": "Wide", "scheme": "steel", "angle": 135, "width": 300, "output": "OUT/d.svg"})",
       "--caption Wide --scheme steel --angle 135 --width 300 -o OUT/d.svg",
       {"d.svg"}},
      {R"({"caption-file": "caption.txt", "set": {"Font.Size": 14}, "output": "OUT/e.png"})",
       "--caption-file caption.txt --set Font.Size=14 -o OUT/e.png",
       {"e.png"}},
      {R"({"output": "OUT/f.png", "ticks": 3, "ppi": 144, "dump-state": "OUT/f.json"})",
       "--ticks 3 --ppi 144 -o OUT/f.png --dump-state=OUT/f.json",
       {"f.png", "f.json"}},
      {R"({"form": "dialog.txt", "output": "OUT/g.pdf", "trace": "OUT/g.trace"})",
       "dialog.txt -o OUT/g.pdf --trace=OUT/g.trace",
       {"g.pdf", "g.trace"}},
      {R"({"caption": "مرحبا 日本 😀", "output": "OUT/h.png"})", "--caption 'مرحبا 日本 😀' -o OUT/h.png", {"h.png"}},
  };
  std::string jobs = "# each job here, and its command line below\n";
  // The blank line after each job and the comment at the top must pass unnoticed: the run below is
  // expected to exit with 0 and print nothing.
  for (const auto& c : cases) jobs += std::regex_replace(c.Job, std::regex("OUT"), "batch") + "\n\n";
  Put("jobs.txt", jobs);
  // Eight jobs with quite different settings share one run, three at a time, so a setting that
  // leaked from one job into another would show as a difference below.
  const TRun batch = Run("--batch jobs.txt --jobs 3");
  ASSERT_EQ(batch.ExitCode, 0) << batch.Err;
  EXPECT_EQ(batch.Err, "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Job);
    const TRun one = Run(std::regex_replace(c.CommandLine, std::regex("OUT"), "cli"));
    ASSERT_EQ(one.ExitCode, 0) << one.Err;
    for (const std::string& name : c.Outputs) {
      const std::string fromBatch = Slurp(Dir + "/batch/" + name), fromCommand = Slurp(Dir + "/cli/" + name);
      // Without this, two empty results would count as equal.
      ASSERT_FALSE(fromCommand.empty()) << name;
      // EXPECT_TRUE on == instead of EXPECT_EQ keeps the bytes of whole pictures out of a failure
      // message.
      if (name.ends_with(".pdf"))
        EXPECT_TRUE(WithoutDate(fromBatch) == WithoutDate(fromCommand)) << name;
      else
        EXPECT_TRUE(fromBatch == fromCommand) << name;
    }
  }
}

// Thirteen bad jobs stand between fourteen good ones. The run must report each bad job once, under
// its line number in the jobs file, and still write good0.png to good13.png.
TEST_F(ReliefRenderBatch, BadJobsAreReportedByTheirLineAndTheOthersStillRun) {
  Put("broken.txt", "object Form1: TForm\n  Width 10\nend\n");
  const struct {
    const char* Job;
    const char* Message;  // what follows "jobs.txt:LINE: "; a trailing '*' matches any rest
  } bad[] = {
      {"not json", "not JSON: parse error at line 1, column 2: *"},
      {"[1, 2]", "a job is one JSON object, {\"caption\": ..., \"output\": ...}"},
      {R"({"caption": "A"})", "a job needs \"output\""},
      {R"({"caption": "A", "output": "x.png", "angel": 3})", "unknown key \"angel\"; did you mean 'angle'?"},
      {R"({"caption": "A", "output": "x.png", "angle": 400})", "--angle: expected a number from 0 to 359, got '400'"},
      {R"({"caption": "A", "output": "x.png", "set": {"Angle": [1]}})",
       "\"set\" \"Angle\": expected a string, a number, true or false, got array"},
      {R"({"caption": "A", "output": "x.png", "quiet": true})", "unknown key \"quiet\""},
      {R"({"caption": "A", "output": "-"})", "\"output\": a job does not write standard output"},
      {R"({"form": "-", "output": "x.png"})", "\"form\": a job does not read standard input"},
      {R"({"form": "missing.txt", "output": "x.png"})", "cannot read 'missing.txt': No such file or directory"},
      {R"({"form": "broken.txt", "output": "x.png"})", "broken.txt:2:9: *"},
      {R"({"caption": "A", "output": "nowhere/x.png"})", "nowhere/x.png: cannot write: No such file or directory"},
      {R"({"caption": "A", "output": "x.png", "margin": "wide"})",
       "--margin: expected a number from 0 to 10000, got 'wide'"},
  };
  // Each bad job between two good ones, blank lines and comments around: they count as lines.
  std::string jobs = "# good and bad\n";
  std::vector<std::string> expected;
  int line = 1, good = 0;
  for (const auto& b : bad) {
    jobs += R"({"caption": "Good", "output": "good)" + std::to_string(good++) + ".png\"}\n\n";
    line += 2;
    jobs += std::string(b.Job) + "\n";
    expected.push_back("jobs.txt:" + std::to_string(++line) + ": " + b.Message);
  }
  jobs += R"({"caption": "Good", "output": "good)" + std::to_string(good++) + ".png\"}\n";
  Put("jobs.txt", jobs);

  const TRun r = Run("--batch jobs.txt --jobs 4");
  EXPECT_EQ(r.ExitCode, 2);
  std::vector<std::string> lines = SortedLines(r.Err);
  std::sort(expected.begin(), expected.end());
  // Stops the test on a mismatch, as the loop indexes expected by the positions in lines.
  ASSERT_EQ(lines.size(), expected.size()) << r.Err;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& want = expected[i];
    // The '*' is cut from want and the line is cut to the same length; a line shorter than that
    // stays as it is and fails the comparison.
    if (want.ends_with('*'))
      EXPECT_EQ(lines[i].substr(0, want.size() - 1), want.substr(0, want.size() - 1));
    else
      EXPECT_EQ(lines[i], want);
  }
  for (int i = 0; i < good; ++i) {
    // Decoding shows that the picture is complete, which its name in the folder alone would not.
    const test_support::TSurface picture = test_support::LoadPng(Dir + "/good" + std::to_string(i) + ".png");
    EXPECT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS) << i;
  }
  EXPECT_EQ(Names().count("x.png"), 0u) << "no bad job wrote";
}

TEST_F(ReliefRenderBatch, StandardInputIsABatchToo) {
  const std::string jobs = Put("jobs.txt", "{\"caption\": \"In\", \"output\": \"in.png\"}\n{\"caption\": 1}\n");
  const TRun r = Run("--batch -", jobs);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Err, "<stdin>:2: a job needs \"output\"\n");
  EXPECT_EQ(Names().count("in.png"), 1u);
}

TEST_F(ReliefRenderBatch, TheBatchTakesOnlyJobsAndQuiet) {
  // The ending of the messages about wrong options. A jobs file that cannot be opened, the last
  // case, is reported without it.
  const std::string kTry = ". Try 'relief-render --help'.\n";
  const struct {
    const char* Args;
    std::string Err;
  } cases[] = {
      {"--batch jobs.txt -o x.png",
       "relief-render: --output with --batch: give it in the jobs (--batch takes only --jobs and -q)" + kTry},
      {"form.txt --batch jobs.txt", "relief-render: FORM with --batch: give it in the jobs as \"form\"" + kTry},
      {"--caption A -o x.png --jobs 2", "relief-render: --jobs: only with --batch" + kTry},
      {"--batch jobs.txt --jobs 0", "relief-render: --jobs: expected a number from 1 to 64, got '0'" + kTry},
      {"--batch missing.txt", "relief-render: missing.txt: No such file or directory\n"},
  };
  // A job that could run, so the missing x.png at the end shows that the refused commands naming
  // this file ran nothing from it.
  Put("jobs.txt", "{\"caption\": \"A\", \"output\": \"x.png\"}\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRun r = Run(c.Args);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Err, c.Err);
  }
  EXPECT_EQ(Names().count("x.png"), 0u);
}

TEST_F(ReliefRenderBatch, ProgressShowsOnATerminalOnlyAndQuietSilencesIt) {
  Put("jobs.txt",
      "{\"caption\": \"A\", \"output\": \"a.png\"}\n{\"caption\": \"B\", \"output\": \"b.png\"}\n"
      "{\"caption\": \"C\"}\n");
  const std::string command = std::string("'") + RELIEF_RENDER + "' --batch jobs.txt --jobs 2";
  // script(1) runs the command on a terminal of its own and copies what it shows.
  const struct {
    const char* Name;
    std::string Command;
    bool Progress;
  } cases[] = {
      {"on a terminal", "script -qec \"" + command + "\" /dev/null", true},
      {"quiet on a terminal", "script -qec \"" + command + " -q\" /dev/null", false},
      {"into a file", command + " 2>&1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A terminal carries standard output and standard error together, and 2>&1 does the same for
    // the file case, so Out holds the reports in all three cases.
    const TRun r = test_support::RunShell(c.Command, {.Folder = Dir, .Stdin = "/dev/null", .Stdout = ""});
    EXPECT_NE(r.Out.find("jobs.txt:3: a job needs \"output\""), std::string::npos) << r.Out;
    // The third job has no output, hence 3/3 with 1 failed. Comparing with Progress checks both
    // that the count shows and that it stays away.
    EXPECT_EQ(r.Out.find("relief-render: 3/3 jobs, 1 failed") != std::string::npos, c.Progress) << r.Out;
    // A looser search that also finds counts from before the last job, so none may slip out where
    // progress is off.
    EXPECT_EQ(r.Out.find(" jobs, ") != std::string::npos, c.Progress) << r.Out;
  }
}

TEST_F(ReliefRenderBatch, ASignalLeavesEveryOutputWholeAndNoTemporaryFile) {
  // Jobs large enough that several are being written when the signal comes.
  std::string jobs;
  for (int i = 0; i < 40; ++i) jobs += "{\"output\": \"out/p" + std::to_string(i) + ".png\", \"scale\": 6}\n";
  Put("jobs.txt", jobs);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // The files of the SIGINT round would otherwise end the wait below at once in the SIGTERM
    // round.
    test_support::RemoveFolder(Dir + "/out");
    ASSERT_EQ(system(("mkdir -p '" + Dir + "/out'").c_str()), 0);
    // Forked here rather than run through RunShell, as the test needs the batch's own process id
    // to send the signal to.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // As a program started from a shell in the foreground: both signals at their defaults.
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      // The signal mask survives exec, so a signal blocked in the test program would stay blocked
      // in the batch and never end it.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // _exit skips the exit handlers and stdio buffers that fork copied from the test program.
      // The 127 then appears in the message of the WIFSIGNALED check.
      if (chdir(Dir.c_str()) != 0) _exit(127);
      execl(RELIEF_RENDER, RELIEF_RENDER, "--batch", "jobs.txt", "--jobs", "4", "-q", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Once the first pictures are written, the rest are under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline keeps a batch that writes nothing from hanging the test; the signal is sent
    // either way.
    while (test_support::FolderNames(Dir + "/out").size() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The batch must die of the signal itself, not catch it and exit with a code; a parent process
    // sees the difference in the status.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended before the signal; exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    const std::set<std::string> names = test_support::FolderNames(Dir + "/out");
    EXPECT_LT(names.size(), 40u) << "the batch was cut short";
    for (const std::string& name : names) {
      EXPECT_FALSE(name.starts_with(".")) << "a temporary file stayed: " << name;
      const test_support::TSurface picture = test_support::LoadPng(Dir + "/out/" + name);
      ASSERT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS) << name;
      // The form measures 379 by 254 at scale 1, so scale 6 gives 2274 by 1524.
      EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 379 * 6) << name;
      EXPECT_EQ(cairo_image_surface_get_height(picture.get()), 254 * 6) << name;
    }
  }
}

}  // namespace
