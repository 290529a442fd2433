// relief-render: loads a form description without a window (the built-in demonstration
// form, a file, or standard input), or builds one relief-text caption, fires the timers,
// and writes the results: a picture, a description, the state, the drawing calls; or runs
// a batch of such jobs (batch.h).
// Exit codes: 0 on success, 2 for a bad command line, a bad form description, input that
// cannot be read or an output that cannot be written, 1 when the host fails otherwise (a
// timer that cannot be had). Each error is one line on standard error.

#include <demo/form1.h>
#include <host/core/message_text.h>
#include <host/core/notes.h>
#include <host/graphics/cairo_glyph_pages.h>
#include <host/streaming/form_lexer.h>
#include <relief_text/version.h>

#include <algorithm>
#include <csignal>

#include "batch.h"
#include "command_line.h"
#include "job.h"
#include "output.h"

namespace relief_render {
namespace {

// The most threads one picture is made on: past eight, a picture of the largest forms
// gains little more.
constexpr int kMostPictureThreads = 8;

int Run(const TOptions& o) {
  if (o.Help) {
    WriteOutput(kStandardOutput, HelpText());
    return 0;
  }
  if (o.Version) {
    WriteOutput(kStandardOutput, "relief-render " RELIEF_TEXT_VERSION_STRING "\n");
    return 0;
  }
  if (o.ListProperties) {
    WriteOutput(kStandardOutput, PropertyListText());
    return 0;
  }
  host::SetNotesSilenced(o.Quiet);
  if (!o.BatchPath.empty()) return RunBatch(o.BatchPath, o.Jobs, o.Quiet);
  // One job draws text on this thread alone, so cairo's glyph cache needs no thread held
  // in it, unless a large picture is painted in bands: the other threads then hold it.
  host::DrawTextOnThisThreadOnly();
  RunJob(o, TJobRun{std::min(kMostPictureThreads, CoresAvailable()), true});
  return 0;
}

}  // namespace
}  // namespace relief_render

int main(int argc, char** argv) {
  using namespace relief_render;
  // A file size limit makes a write fail (and the file be removed) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  demo::RegisterClasses();
  try {
    return Run(ParseCommandLine(argc, argv));
  } catch (const EUsage& e) {
    // A message that ends in a question ("did you mean ...?") takes no full stop.
    const std::string message = host::EscapeControls(e.what());
    std::fprintf(stderr, "relief-render: %s%s Try 'relief-render --help'.\n", message.c_str(),
                 message.ends_with('?') ? "" : ".");
    return 2;
  } catch (const EFailure& e) {
    std::fprintf(stderr, "relief-render: %s\n", host::EscapeControls(e.what()).c_str());
    return 2;
  } catch (const host::EFormError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "relief-render: %s\n", host::EscapeControls(e.what()).c_str());
    return 1;
  }
}
