#pragma once
// relief-render's command line: the options, parsed as GNU tools parse them, checked as a
// whole, and the help that lists them.
//
// Parsing: -oFILE, -o FILE, --output FILE and --output=FILE are one thing; flags may be
// grouped (-qo FILE); an optional value is given only after '=' (--trace=FILE); "--" ends
// the options, and "-" alone is an operand (standard input). Numbers are plain decimal
// digits within a stated range; --scale also takes a decimal fraction (1.5).
//
// The option table (OptionTable) is the one place that knows every option: its names, its
// value, its help line, what kind of value completes it and how it changes TOptions. The
// help, the manual page, the shell completion and batch jobs all read it.

#include <host/core/color.h>
#include <host/graphics/font.h>
#include <host/output/form_render.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "label_settings.h"
#include "usage_error.h"

namespace relief_render {

// The path that names standard output (and, as FORM or --caption-file, standard input).
inline constexpr const char* kStandardOutput = "-";

struct TOptions {
  std::string FormPath;                // empty: the built-in form; "-": standard input
  std::optional<std::string> Caption;  // --caption: one label instead of a form
  std::string CaptionFile;             // --caption-file: the caption read from it; "-": standard input
  std::vector<TSetting> Sets;          // --set and its shortcuts, in the order given
  int Margin = 0;
  std::optional<host::TColor> Background = host::clBtnFace;  // none: transparent
  long Ticks = 0;
  int PixelsPerInch = host::kDefaultPixelsPerInch;
  double Scale = 1;
  std::optional<int> Width, Height;              // --width, --height: the picture scaled to one of them
  std::string ImagePath;                         // -o
  std::optional<host::TImageFormat> Format;      // --format
  host::TImageFormat ImageFormat = host::ifPng;  // -o's format, from its name or --format
  std::string SaveFormPath;
  std::optional<std::string> DumpStatePath;  // --dump-state: standard output unless =FILE
  std::optional<std::string> TracePath;      // --trace: likewise
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
  bool ListProperties = false;
  std::string BatchPath;  // --batch: the jobs file; "-": standard input
  int Jobs = 0;           // --jobs: jobs at once; 0: one for each core the program may run on

  // One label rather than a form: --caption or --caption-file.
  bool CaptionMode() const { return Caption || !CaptionFile.empty(); }
};

enum TArgument : std::uint8_t { argNone, argRequired, argOptional };

// What an option's value is, as completion offers it and the manual describes it.
enum TValueKind : std::uint8_t {
  vkNone,
  vkText,      // free text
  vkNumber,    // a whole number, or a decimal one for --scale
  vkFile,      // a file name, or - where the option says so
  vkColour,    // a colour (colour_text.h)
  vkChoice,    // one of Choices
  vkProperty,  // PROP=VALUE, a settable property (label_settings.h)
  vkFont,      // a font family, with :style suffixes
};

// The sections of the help and the manual, in order.
enum TOptionGroup : std::uint8_t { ogInput, ogLabel, ogPicture, ogForm, ogOutputs, ogBatch, ogGeneral };
std::string_view GroupTitle(TOptionGroup group);

struct TOptionSpec {
  char Short = 0;     // 0: none
  std::string Long;   // without the leading "--"
  std::string Alias;  // a second long name ("color"), or empty
  TArgument Argument = argNone;
  std::string Value;  // the value's placeholder in the help: FILE, N
  std::string Help;   // one line
  TOptionGroup Group = ogGeneral;
  TValueKind Kind = vkNone;
  std::vector<std::string> Choices;  // vkChoice: the values taken; vkColour: words taken besides colours
  bool CaptionOnly = false;          // meaningful only with --caption or --caption-file
  // What the option does to the options; value is empty and given false for a flag or an
  // optional value left out. Throws EUsage for a bad value.
  using TApply = std::function<void(TOptions&, const std::string& value, bool given)>;
  TApply Apply;

  // Builders for the rows of the table.
  TOptionSpec Also(std::string alias) && {
    Alias = std::move(alias);
    return std::move(*this);
  }
  TOptionSpec Taking(std::vector<std::string> choices) && {
    Choices = std::move(choices);
    return std::move(*this);
  }
  TOptionSpec ForCaption() && {
    CaptionOnly = true;
    return std::move(*this);
  }
};

// Every option, in the order the help lists them.
const std::vector<TOptionSpec>& OptionTable();
// The option of that long name or alias, or null.
const TOptionSpec* FindOption(std::string_view longName);

// Options gathered one by one, from a command line or anywhere else (a batch job names
// options by their long names), then checked as a whole.
class TOptionsBuilder {
 public:
  // A FORM operand.
  void Operand(const std::string& path);
  // Applies an option of the table. Throws EUsage for a bad value.
  void Apply(const TOptionSpec& spec, const std::string& value, bool given);
  // The options, checked as a whole: throws EUsage for anything wrong with them together,
  // including asking for nothing to be written. --help, --version and --list-properties
  // skip the checks.
  TOptions Finish();

 private:
  TOptions FOptions;
  bool FHaveForm = false;
  std::vector<std::string> FCaptionOnly;  // caption options given, by name
  std::vector<std::string> FGiven;        // every option given, by its long name
};

// Parses and checks argv. Throws EUsage for anything wrong with it.
TOptions ParseCommandLine(int argc, char** argv);

// The text --help prints: the usage line and every option.
std::string HelpText();
// How the help writes an option's names and value: "-o, --output FILE".
std::string OptionSynopsis(const TOptionSpec& spec);

}  // namespace relief_render
