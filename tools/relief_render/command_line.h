#pragma once
// relief-render's command line: the options, parsed as GNU tools parse them, checked as a
// whole, and the help that lists them.
//
// Parsing: -oFILE, -o FILE, --output FILE and --output=FILE are one thing; flags may be
// grouped (-qo FILE); an optional value is given only after '=' (--trace=FILE); "--" ends
// the options, and "-" alone is an operand (standard input). Numbers are plain decimal
// digits within a stated range.

#include <host/core/color.h>
#include <host/graphics/font.h>
#include <host/output/form_render.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace relief_render {

// A bad command line. Printed as one line: "relief-render: " what() " Try 'relief-render --help'."
struct EUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The path that names standard output.
inline constexpr const char* kStandardOutput = "-";

struct TOptions {
  std::string FormPath;                // empty: the built-in form; "-": standard input
  std::optional<std::string> Caption;  // --caption: one label instead of a form
  std::vector<std::string> Sets;       // --set, as given
  int Margin = 0;
  std::optional<host::TColor> Background = host::clBtnFace;  // none: transparent
  long Ticks = 0;
  int PixelsPerInch = host::kDefaultPixelsPerInch;
  int Scale = 1;
  std::string ImagePath;                         // -o
  std::optional<host::TImageFormat> Format;      // --format
  host::TImageFormat ImageFormat = host::ifPng;  // -o's format, from its name or --format
  std::string SaveFormPath;
  std::optional<std::string> DumpStatePath;  // --dump-state: standard output unless =FILE
  std::optional<std::string> TracePath;      // --trace: likewise
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
};

// Parses and checks argv. Throws EUsage for anything wrong with it, including a command
// line that asks for nothing to be written. --help and --version skip the checks of the
// whole.
TOptions ParseCommandLine(int argc, char** argv);

// The text --help prints: the usage line and every option.
std::string HelpText();

}  // namespace relief_render
